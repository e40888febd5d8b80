#include "app/font_chooser.h"

#include <QFontDialog>
#include <QFontInfo>

#include "app/text.h"

namespace kw::app {

std::optional<ChosenFont> QtFontChooser::Choose(const QFont& initial, QWidget* parent) {
  bool ok = false;
  const QFont font = QFontDialog::getFont(
      &ok, initial, parent, QString::fromUtf8("Шрифт для печати"), QFontDialog::MonospacedFonts);
  if (!ok) return std::nullopt;
  return ChosenFont{font, std::nullopt};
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
