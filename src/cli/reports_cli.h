// actorder register, timesheet and works: the register and the reports of a
// period over the Acts folder of the program folder, as text, JSON or CSV.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kw {

bool IsReportCommand(const std::string& command);
// `args` are the command's arguments (UTF-8); returns the exit code.
int ReportCommand(const std::string& command, const std::vector<std::string>& args,
                  const std::string& program_folder, std::ostream& out, std::ostream& err);

}  // namespace kw
