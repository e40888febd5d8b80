// The hand-made register under tests/data/register: act folders dated in
// December 2015 and around the two-digit-year turn, undated, unmarked and
// broken ones. Tests that change it work on a copy.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace kw::test {

inline std::string RegisterDataFolder() { return Sep(std::string(KW_TEST_DATA_DIR) + "/register/"); }

// Copies the register's Acts folder to `to` (a UTF-8 path) and dates every
// entry `age` back, so that nothing counts as just changed.
inline void CopyRegisterData(const std::string& to,
                             std::chrono::seconds age = std::chrono::hours(1)) {
  namespace fs = std::filesystem;
  fs::copy(FsPath(RegisterDataFolder() + "Acts"), FsPath(to), fs::copy_options::recursive);
  const auto when = fs::file_time_type::clock::now() - age;
  for (auto& e : fs::recursive_directory_iterator(FsPath(to))) fs::last_write_time(e.path(), when);
  fs::last_write_time(FsPath(to), when);
}

}  // namespace kw::test
