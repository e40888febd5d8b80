// Every test program starts with a home of its own in the build tree: what
// Qt, fontconfig or a started program keeps in the user's home (file dialog
// history, caches) lands there, never in the real one.
#ifndef _WIN32
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct TestHome {
  TestHome() {
    const std::string home = KW_TEST_HOME;
    std::error_code ignored;
    std::filesystem::create_directories(home, ignored);
    ::setenv("HOME", home.c_str(), 1);
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
      ::unsetenv(var);
  }
};

const TestHome test_home;

}  // namespace
#endif
