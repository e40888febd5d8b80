// Start-up of a window in a fresh process, timed and weighed from inside it.
#pragma once

#include <string>

namespace kw::bench {

// Modes this build can run: "bare" (a maximised QMainWindow with a
// QTabWidget, shown), "bare+core" (the same window plus the core start-up on
// `program_folder`) and, when the program's window is built in, "window".
bool WindowModeAvailable(const std::string& mode);

// Runs one start-up and prints "<nanoseconds> <peak KiB>" on stdout. Exit
// status 0 when the start-up went through.
int WindowStartupChild(const std::string& mode, const std::string& program_folder);

}  // namespace kw::bench
