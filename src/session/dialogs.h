// The user's side of every command: message boxes, questions and choices.
// The window answers with Qt dialogs, tests with a scripted fake. All texts
// are Windows-1251.
#pragma once

#include <optional>
#include <string>

namespace kw {

// What to do with the open act-order when another program changed or removed
// its folder since this program read or saved it.
enum class DiskChoice {
  kNotNow,     // nothing written, the entry stays on screen (asked again at the next save)
  kKeepMine,   // saved over what is on disk (the folder made again when it went)
  kTakeDisk,   // the version on disk loaded, what was typed here dropped
  kSaveAsNew,  // saved as a new act-order, under a number asked for next
};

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
  // Save-file choice for a PDF file (asks before overwriting); nullopt on
  // Cancel, and where there is no one to ask.
  virtual std::optional<std::string> ChoosePdfFile() { return std::nullopt; }
  // The system's error sound.
  virtual void Beep() {}
  // `text` says what happened to the open act-order on disk; the answer is
  // what to do with the user's version. Where there is no one to ask,
  // nothing is written and nothing dropped.
  virtual DiskChoice ChangedOnDisk(const std::string& text) {
    (void)text;
    return DiskChoice::kNotNow;
  }
};

// The user who is never there: shows nothing and answers every question
// Cancel. Stand-ins (the command-line tool, tests, benchmarks) start from it
// and override what they need.
class CancellingDialogs : public Dialogs {
 public:
  void Message(const std::string&) override {}
  void ErrorMessage(const std::string&) override {}
  bool Confirm(const std::string&) override { return false; }
  std::optional<std::string> Input(const std::string&, const std::string&,
                                   const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseFolder(const std::string&) override { return std::nullopt; }
  std::optional<std::string> ChooseSaveFile() override { return std::nullopt; }
};

// Asks for a folder starting in `folder` (when it exists) and puts the
// choice, normalised, into `folder`; true when the chosen folder exists.
// A folder chosen that does not exist as the program names it (blanks at
// its ends, a "\" in a name on Linux) goes to `refused` when given.
bool ChooseDirectory(Dialogs& dialogs, std::string& folder, std::string* refused = nullptr);

}  // namespace kw
