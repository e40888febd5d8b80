// Without Qt there is no window to start.
#include "window_startup.h"

namespace kw::bench {

bool WindowModeAvailable(const std::string&) {
  return false;
}
int WindowStartupChild(const std::string&, const std::string&) {
  return 2;
}

}  // namespace kw::bench
