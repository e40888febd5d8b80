#include "app/font_chooser.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QScreen>
#include <QWidget>

#include "app/page_memo.h"
#include "app/qt_dialogs.h"
#include "app/text.h"

#ifdef Q_OS_WIN
#include <algorithm>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// after windows.h, which it needs
#include <commdlg.h>
#endif

namespace kw::app {

QFont FontForDialog(const QFont& font, qreal dpi) {
  // The dialog lists the families and styles the system has and sizes in
  // whole points: it is given the family and style name the system actually
  // chose for the font (a missing Courier New is another face, whose regular
  // style may be called "Book"), else it would preselect some other style.
  const QFontInfo info(font);
  QFont offered(info.family());
  offered.setStyleName(info.styleName());
  const qreal points =
      font.pixelSize() > 0 ? font.pixelSize() * 72.0 / dpi : QFontInfo(font).pointSizeF();
  offered.setPointSize(qMax(1, qRound(points)));
  offered.setUnderline(font.underline());
  offered.setStrikeOut(font.strikeOut());
  return offered;
}

bool SameFontChoice(const QFont& a, const QFont& b) {
  return a.family() == b.family() &&
         QFontDatabase::styleString(a) == QFontDatabase::styleString(b) &&
         a.pointSize() == b.pointSize() && a.underline() == b.underline() &&
         a.strikeOut() == b.strikeOut();
}

#ifndef Q_OS_WIN

std::optional<ChosenFont> QtFontChooser::Choose(const QFont& initial, QWidget* parent) {
  const QScreen* screen = parent ? parent->screen() : nullptr;
  const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  // Opened on the face the form really prints with: given a missing or
  // proportional one (Qt's stand-in for a missing family) the dialog would
  // list it too.
  const QFont used = EnsureFixedPitch(initial).font;
  const QFont offered = FontForDialog(used, dpi);
  QFontDialog dialog(parent);
  dialog.setWindowTitle(QString::fromUtf8("Шрифт для печати"));
  // The desktop's own font dialog (GTK's) lists every family whatever the
  // options say: Qt's is the one that keeps to fixed-pitch ones.
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  dialog.setOption(QFontDialog::MonospacedFonts);
  // Qt fills the family list when the font is set, not when the options
  // change: set after them, or every family is listed.
  dialog.setCurrentFont(offered);
  if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
  const QFont chosen = dialog.selectedFont();
  // OK without a change keeps the font exactly as it was, pixel height and all.
  if (SameFontChoice(chosen, offered)) return ChosenFont{used, std::nullopt};
  return ChosenFont{chosen, std::nullopt};
}

#else

namespace {

FontDialogHook test_hook = nullptr;

UINT_PTR CALLBACK HookProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG && test_hook) test_hook(dialog);
  return 0;  // the dialog's own handling goes on
}

// Qt's pixels are device-independent; the dialog's are the screen's.
LOGFONTW LogFontOf(const QFont& font, qreal ratio) {
  LOGFONTW lf = {};
  const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
  lf.lfHeight = -qRound(pixels * ratio);
  lf.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = font.italic();
  lf.lfUnderline = font.underline();
  lf.lfStrikeOut = font.strikeOut();
  lf.lfCharSet = RUSSIAN_CHARSET;
  lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  const std::wstring face = font.family().toStdWString();
  std::copy_n(face.c_str(), std::min<size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
  return lf;
}

QFont FontOf(const LOGFONTW& lf, qreal ratio) {
  QFont font(QString::fromWCharArray(lf.lfFaceName));
  font.setStyleHint(QFont::TypeWriter);
  // A positive height is the cell's, a negative one the characters' alone;
  // the printing font has always been given by the latter.
  font.setPixelSize(std::max(1, qRound(std::abs(lf.lfHeight) / ratio)));
  font.setBold(lf.lfWeight >= FW_SEMIBOLD);
  font.setItalic(lf.lfItalic);
  font.setUnderline(lf.lfUnderline);
  font.setStrikeOut(lf.lfStrikeOut);
  return font;
}

}  // namespace

void SetFontDialogHookForTesting(FontDialogHook hook) {
  test_hook = hook;
}

std::optional<ChosenFont> QtFontChooser::Choose(const QFont& initial, QWidget* parent) {
  QWidget* owner = parent ? parent->window() : nullptr;
  const qreal ratio = owner ? owner->devicePixelRatioF() : 1.0;
  // The face the form really prints with: given a family it does not have
  // (Courier New in a fresh Wine prefix) the dialog opens on another face at
  // size 6.
  LOGFONTW lf = LogFontOf(EnsureFixedPitch(initial).font, ratio);
  CHOOSEFONTW cf = {};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr;
  cf.lpLogFont = &lf;
  cf.Flags =
      CF_SCREENFONTS | CF_FIXEDPITCHONLY | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
  cf.lpfnHook = HookProc;
  const QColor start = color_.value_or(QColor::fromRgb(static_cast<QRgb>(0)));
  cf.rgbColors =
      color_ ? RGB(start.red(), start.green(), start.blue()) : GetSysColor(COLOR_WINDOWTEXT);
  if (!ChooseFontW(&cf)) return std::nullopt;
  const QColor chosen(GetRValue(cf.rgbColors), GetGValue(cf.rgbColors), GetBValue(cf.rgbColors));
  // The window-text colour the dialog started from is no choice of the user's.
  std::optional<QColor> color;
  if (color_ || cf.rgbColors != GetSysColor(COLOR_WINDOWTEXT)) color = color_ = chosen;
  return ChosenFont{FontOf(lf, ratio), color};
}

#endif

kw::FontDescription DescribeFont(const QFont& font, std::optional<QColor> color, int dpi) {
  kw::FontDescription d;
  d.name = ToCp1251(font.family());
  d.charset = 204;
  if (color)
    d.color =
        static_cast<std::int32_t>(color->red() | (color->green() << 8) | (color->blue() << 16));
  if (font.pixelSize() > 0) {
    d.height = -font.pixelSize();
    d.size = qRound(font.pixelSize() * 72.0 / dpi);
  } else {
    d.size = qRound(font.pointSizeF());
    d.height = -qRound(d.size * dpi / 72.0);
  }
  d.pitch = QFontInfo(font).fixedPitch() ? kw::FontPitch::kFixed : kw::FontPitch::kDefault;
  d.bold = font.bold();
  d.italic = font.italic();
  d.underline = font.underline();
  d.strikeout = font.strikeOut();
  return d;
}

}  // namespace kw::app
