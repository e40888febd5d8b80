// Runs actorder as a separate process, as people and scripts run it.
#pragma once

#include <string>
#include <vector>

namespace kw::test {

struct RunResult {
  int code = -1;
  std::string out;  // standard output and error together
};

// Arguments in UTF-8; started in `cwd` when given.
RunResult Actorder(const std::vector<std::string>& args, const std::string& cwd = {});

#ifndef _WIN32
// One argument quoted for the shell.
std::string Quote(const std::string& s);
#endif

}  // namespace kw::test
