// The actorder command: act-orders handled in bulk from a terminal, with
// the same core as the window. Arguments and output are UTF-8.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kw {

int ActorderMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kw
