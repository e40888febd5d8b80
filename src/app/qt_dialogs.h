// The program's message boxes, questions and choices as Qt dialogs.
#pragma once

#include <QString>

#include "session/dialogs.h"

class QWidget;

namespace kw::app {

class QtDialogs : public kw::Dialogs {
 public:
  void Message(const std::string& text) override;
  void ErrorMessage(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  std::optional<std::string> Input(const std::string& caption, const std::string& prompt,
                                   const std::string& preset) override;
  std::optional<std::string> ChooseFolder(const std::string& start) override;
  std::optional<std::string> ChooseSaveFile() override;
  void Beep() override;

 private:
  // The active window of the program, so a box opened by a command stays above it.
  static QWidget* Parent();
  // A folder or file the user chose that Windows-1251 cannot name: told and refused.
  std::optional<std::string> FromChosenPath(const QString& path);
};

}  // namespace kw::app
