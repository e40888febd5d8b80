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

// Courier New, or the system's fixed-pitch font where it is missing.
QFont FixedPitchFont(int pixel_size);

}  // namespace kw::app
