// A keystroke of the register page's text filter, in a fresh process with
// the program's own widgets (when the window is built into kw_bench).
#pragma once

#include <string>

namespace kw::bench {

bool RegisterWindowAvailable();
// Shows the register page over `acts_folder`, types into its filter and
// prints "<median nanoseconds per keystroke> <peak KiB>"; exit status 0 when done.
int RegisterFilterChild(const std::string& acts_folder);

}  // namespace kw::bench
