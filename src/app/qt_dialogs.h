// The program's message boxes, questions and choices as Qt dialogs.
#pragma once

#include <QFont>
#include <QString>

#include "session/dialogs.h"

class QDialog;
class QWidget;

namespace kw::app {

// Runs a dialog and gives the window it stood over its activation back when
// it closes; without a window manager to do it, the keyboard would go nowhere.
int RunModal(QDialog& dialog);

// `text` broken into lines no wider than `width` in `font`: at blanks where
// it can, anywhere inside a word (a long path) where it must.
QString WrapToWidth(const QString& text, const QFont& font, qreal width);

// What a title bar needs beside its caption: the icon and the frame's buttons.
inline constexpr int kTitleBarButtonsWidth = 110;

class QtDialogs : public kw::Dialogs {
 public:
  void Message(const std::string& text) override;
  void ErrorMessage(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  std::optional<std::string> Input(const std::string& caption, const std::string& prompt,
                                   const std::string& preset) override;
  std::optional<std::string> ChooseFolder(const std::string& start) override;
  std::optional<std::string> ChooseSaveFile() override;
  std::optional<std::string> ChoosePdfFile() override;
  void Beep() override;
  // Three buttons and no way out without a choice: nothing typed is dropped
  // unless the user takes the version on disk.
  DiskChoice ChangedOnDisk(const std::string& text) override;

 private:
  // The active window of the program, so a box opened by a command stays above it.
  static QWidget* Parent();
  // A folder or file the user chose that Windows-1251 cannot name: told and refused.
  std::optional<std::string> FromChosenPath(const QString& path);
  // A save dialog with `filters` whose name gets `suffix` when it has none.
  std::optional<std::string> ChooseFileToWrite(const QString& filters, const QString& suffix);
};

}  // namespace kw::app
