/*
 * Starts programs and documents in a maximised window and tells the user when a start fails.
 */
#include "session/launcher.h"

namespace kw {

Outcome SystemLauncher::Run(const std::string& program, const std::vector<std::string>& args) {
  return RunCommand(program, args, kShowMaximized);
}

Outcome SystemLauncher::Open(const std::string& path) {
  return OpenDocument(path, kShowMaximized);
}

bool ShowOutcome(Dialogs& dialogs, const Outcome& outcome) {
  if (outcome.ok) return true;
  // The outcome itself picks the box; the beep goes only with the error box.
  if (outcome.error_box) {
    dialogs.Beep();
    dialogs.ErrorMessage(outcome.text);
  } else {
    dialogs.Message(outcome.text);
  }
  return false;
}

}  // namespace kw
