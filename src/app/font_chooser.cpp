#include "app/font_chooser.h"

#include <QFontDialog>

namespace kw::app {

std::optional<ChosenFont> QtFontChooser::Choose(const QFont& initial, QWidget* parent) {
  bool ok = false;
  const QFont font = QFontDialog::getFont(
      &ok, initial, parent, QString::fromUtf8("Шрифт для печати"), QFontDialog::MonospacedFonts);
  if (!ok) return std::nullopt;
  return ChosenFont{font, std::nullopt};
}

}  // namespace kw::app
