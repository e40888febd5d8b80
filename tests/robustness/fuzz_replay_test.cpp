// The fuzz targets, run over the seed corpus and every kept regression input,
// so that a crash once found stays fixed in the ordinary test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>

#include "fuzz_target.h"
#include "support/temp_dir.h"

namespace kw::fuzz {
namespace {

std::map<std::string, TargetFn>& Registry() {
  static std::map<std::string, TargetFn> targets;
  return targets;
}

struct Broken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

bool RegisterTarget(const char* name, TargetFn fn) {
  Registry()[name] = fn;
  return true;
}

// Stops the input at the first broken invariant, as the fuzzer would.
[[noreturn]] void Fail(const char* condition, const char* file, int line) {
  throw Broken(std::string(file) + ":" + std::to_string(line) + ": " + condition);
}

namespace {

class FuzzReplayTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FuzzReplayTest, SeedsAndKeptInputsPass) {
  namespace fs = std::filesystem;
  const std::string name = GetParam();
  ASSERT_EQ(Registry().count(name), 1u) << "no fuzz target " << name;
  const TargetFn target = Registry()[name];
  int inputs = 0;
  for (const char* kind : {"corpus", "regressions"}) {
    const fs::path folder = fs::path(KW_FUZZ_DIR) / kind / name;
    if (!fs::is_directory(folder)) continue;
    for (const auto& e : fs::directory_iterator(folder)) {
      if (!e.is_regular_file() || e.path().filename().string().front() == '.') continue;
      const std::string bytes = kw::test::ReadAll(e.path().string());
      SCOPED_TRACE(e.path().string());
      try {
        target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      } catch (const Broken& b) {
        ADD_FAILURE() << "invariant broken: " << b.what();
      }
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << "every target has seeds under fuzz/corpus/" << name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest,
                         ::testing::Values("ini", "table", "lists", "form", "dates", "reports"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace kw::fuzz
