// The user's side of every command: message boxes, questions and choices.
// The window answers with Qt dialogs, tests with a scripted fake. All texts
// are Windows-1251.
#pragma once

#include <optional>
#include <string>

namespace kw {

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A plain modal message box with OK.
  virtual void Message(const std::string& text) = 0;
  // The platform's error box with OK (failed writes, failed program starts).
  virtual void ErrorMessage(const std::string& text) = 0;
  // OK/Cancel; true only for OK.
  virtual bool Confirm(const std::string& text) = 0;
  // One-line input; nullopt on Cancel.
  virtual std::optional<std::string> Input(const std::string& caption, const std::string& prompt,
                                           const std::string& preset) = 0;
  // Folder choice starting in `start` (may be empty); nullopt on Cancel.
  virtual std::optional<std::string> ChooseFolder(const std::string& start) = 0;
  // Save-file choice for text files (asks before overwriting); nullopt on Cancel.
  virtual std::optional<std::string> ChooseSaveFile() = 0;
  // The system's error sound.
  virtual void Beep() {}
};

// Asks for a folder starting in `folder` (when it exists) and puts the
// choice, normalised, into `folder`; true when the chosen folder exists.
bool ChooseDirectory(Dialogs& dialogs, std::string& folder);

}  // namespace kw
