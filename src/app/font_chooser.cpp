#include "app/font_chooser.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QScreen>
#include <QWidget>

#include "app/qt_dialogs.h"
#include "app/text.h"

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

std::optional<ChosenFont> QtFontChooser::Choose(const QFont& initial, QWidget* parent) {
  const QScreen* screen = parent ? parent->screen() : nullptr;
  const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  const QFont offered = FontForDialog(initial, dpi);
  QFontDialog dialog(offered, parent);
  dialog.setWindowTitle(QString::fromUtf8("Шрифт для печати"));
  dialog.setOption(QFontDialog::MonospacedFonts);
  if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
  const QFont chosen = dialog.selectedFont();
  // OK without a change keeps the font exactly as it was, pixel height and all.
  if (SameFontChoice(chosen, offered)) return ChosenFont{initial, std::nullopt};
  return ChosenFont{chosen, std::nullopt};
}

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
