// Reaching outside the program: the single-instance guard, opening a document
// with its associated program, starting another program.
#pragma once

#include <string>
#include <vector>

#include "util/dialogs.h"

namespace kw {

// Windows show-window value for a maximised window.
inline constexpr int kShowMaximized = 3;

// `dialogs` null: report failure only by the result.
bool CheckSingleInstance(Dialogs* dialogs);
// Same, with an explicit guard name (tests).
bool CheckSingleInstanceNamed(Dialogs* dialogs, const std::string& exe_file_name);

bool OpenDocument(Dialogs* dialogs, const std::string& path, int show_mode);

// Starts `program` with `args` without a shell and without waiting. The
// message on failure shows the command line as program and arguments joined by blanks.
bool RunCommand(Dialogs* dialogs, const std::string& program, const std::vector<std::string>& args,
                int show_mode);

}  // namespace kw
