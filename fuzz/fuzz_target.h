// What every fuzz target shares. A target is written once with
// KW_FUZZ_TARGET(name) and builds two ways: as a libFuzzer binary (clang,
// -fsanitize=fuzzer) and, with KW_FUZZ_REPLAY, into the robustness tests,
// which feed it the kept regressions and the seed corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace kw::fuzz {

using TargetFn = void (*)(const std::uint8_t* data, std::size_t size);

#ifdef KW_FUZZ_REPLAY
// Both defined by the replaying test; Fail throws, so the input stops there.
bool RegisterTarget(const char* name, TargetFn fn);
[[noreturn]] void Fail(const char* condition, const char* file, int line);
#else
[[noreturn]] inline void Fail(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  std::abort();
}
#endif

// The input cut at every 0x1F byte (the ASCII unit separator, which no file
// of the program holds) into at least `count` parts; missing parts are empty.
inline std::vector<std::string> Parts(const std::uint8_t* data, std::size_t size,
                                      std::size_t count) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0x1F)
      parts.emplace_back();
    else
      parts.back() += static_cast<char>(data[i]);
  }
  if (parts.size() < count) parts.resize(count);
  return parts;
}

// A byte of the input that steers the run (0 when the input is too short).
inline unsigned Control(const std::string& part, std::size_t i) {
  return i < part.size() ? static_cast<unsigned char>(part[i]) : 0u;
}

}  // namespace kw::fuzz

#define KW_FUZZ_CHECK(condition)                                        \
  do {                                                                  \
    if (!(condition)) ::kw::fuzz::Fail(#condition, __FILE__, __LINE__); \
  } while (0)

#ifdef KW_FUZZ_REPLAY
#define KW_FUZZ_TARGET(name)                                             \
  static void KwFuzz_##name(const std::uint8_t* data, std::size_t size); \
  [[maybe_unused]] static const bool kw_fuzz_registered_##name =         \
      ::kw::fuzz::RegisterTarget(#name, KwFuzz_##name);                  \
  static void KwFuzz_##name(const std::uint8_t* data, std::size_t size)
#else
#define KW_FUZZ_TARGET(name)                                                          \
  static void KwFuzz_##name(const std::uint8_t* data, std::size_t size);              \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    KwFuzz_##name(data, size);                                                        \
    return 0;                                                                         \
  }                                                                                   \
  static void KwFuzz_##name(const std::uint8_t* data, std::size_t size)
#endif
