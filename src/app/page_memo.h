// An output page as an editable fixed-pitch text without wrapping that takes
// only what Windows-1251 can hold, so a hand edit is saved as it was typed.
#pragma once

#include <QPlainTextEdit>

namespace kw::app {

class PageMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit PageMemo(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
};

// The form is fixed-pitch text: a font for it is taken as given only when
// the system draws it with the family asked for and every character as wide
// as the next. Otherwise an installed fixed-pitch family of the same size and
// style is used (Qt's own fallback may be proportional: on a Windows without
// Courier New it is Courier New again, drawn by a proportional face).
struct FixedFontChoice {
  QFont font;
  // Empty when the font was used as given, else what the status bar says.
  QString note;
};
FixedFontChoice EnsureFixedPitch(const QFont& font);
// True when the system draws `font` with every character equally wide.
bool DrawsFixedPitch(const QFont& font);

// Courier New, or an installed fixed-pitch family where it is missing.
QFont FixedPitchFont(int pixel_size);

}  // namespace kw::app
