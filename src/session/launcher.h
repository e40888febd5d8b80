// How the session reaches other programs: the text viewer and the print
// relay. The system's launcher starts them for real; a test may stand in.
#pragma once

#include <string>
#include <vector>

#include "session/dialogs.h"
#include "util/process.h"

namespace kw {

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts `program` in the current folder without waiting.
  virtual Outcome Run(const std::string& program, const std::vector<std::string>& args) = 0;
  // Opens a document with the program the system associates with it.
  virtual Outcome Open(const std::string& path) = 0;
};

// Both in a maximised window.
class SystemLauncher : public Launcher {
 public:
  Outcome Run(const std::string& program, const std::vector<std::string>& args) override;
  Outcome Open(const std::string& path) override;
};

// A failure shown as the user is told it; nothing for a success. True for a success.
bool ShowOutcome(Dialogs& dialogs, const Outcome& outcome);

}  // namespace kw
