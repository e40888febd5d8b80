// The printing font's dialog, replaceable so the font command can be driven
// without a user.
#pragma once

#include <QColor>
#include <QFont>
#include <optional>

#include "model/settings.h"

class QWidget;

namespace kw::app {

struct ChosenFont {
  QFont font;
  std::optional<QColor> color;  // empty: the colour stays as it was
};

class FontChooser {
 public:
  virtual ~FontChooser() = default;
  // nullopt on Cancel.
  virtual std::optional<ChosenFont> Choose(const QFont& initial, QWidget* parent) = 0;
};

// Offers fixed-pitch fonts only and opens on the face and size the form
// really prints with (EnsureFixedPitch of the font given). On Windows it is
// the system's own font dialog with its effects box (underline, strike-out,
// colour); elsewhere Qt's font dialog, never the desktop's, which has no
// colour choice, so the colour always stays.
class QtFontChooser : public FontChooser {
 public:
  std::optional<ChosenFont> Choose(const QFont& initial, QWidget* parent) override;

 private:
  std::optional<QColor> color_;  // the colour last chosen in this run
};

#ifdef Q_OS_WIN
// Called with the system dialog's window handle when it opens, so tests can
// answer it; null in the program.
using FontDialogHook = void (*)(void* dialog);
void SetFontDialogHookForTesting(FontDialogHook hook);
#endif

// How the settings file records `font`: `color` when the user chose one (else
// the window text colour), sizes at `dpi` dots per inch.
kw::FontDescription DescribeFont(const QFont& font, std::optional<QColor> color, int dpi);
// `font` as the font dialog can show it: the family and style the system
// found for it, its size in whole points (`dpi` turns a pixel height into points).
QFont FontForDialog(const QFont& font, qreal dpi);
// True when the dialog's answer `a` names the same face, style, size and effects as `b`.
bool SameFontChoice(const QFont& a, const QFont& b);

}  // namespace kw::app
