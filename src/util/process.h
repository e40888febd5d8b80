// Reaching outside the program: the single-instance guard, opening a document
// with its associated program, starting another program.
#pragma once

#include <string>
#include <vector>

namespace kw {

// Windows show-window value for a maximised window.
inline constexpr int kShowMaximized = 3;

// How a start, an open or the guard went: true, or false with what the user
// is to be told (Windows-1251) and how.
struct Outcome {
  bool ok = true;
  std::string text;
  bool error_box = false;  // the platform's error box with the error sound; else a plain message
  explicit operator bool() const { return ok; }
};

// The guard against a second copy, named after the executable.
Outcome CheckSingleInstance();
// Same, with an explicit guard name (tests).
Outcome CheckSingleInstanceNamed(const std::string& exe_file_name);

// Opens a document with the program the desktop associates with it; on
// Windows a file type without one opens in Notepad.
Outcome OpenDocument(const std::string& path, int show_mode);

// Starts `program` with `args` without a shell and without waiting. The
// message on failure shows the command line as program and arguments joined by blanks.
Outcome RunCommand(const std::string& program, const std::vector<std::string>& args, int show_mode);

}  // namespace kw
