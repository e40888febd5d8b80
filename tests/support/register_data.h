// The hand-made register under tests/data/register: act folders dated in
// December 2015, December 2026 and at both ends of the two-digit-year
// window, undated, unmarked and broken ones. Tests that change it work on a copy.
#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "support/temp_dir.h"
#include "util/clock.h"

namespace kw::test {

inline std::string RegisterDataFolder() {
  return Sep(std::string(KW_TEST_DATA_DIR) + "/register/");
}

// Two-digit act dates are read around the current year: the register's
// tests run on 18 December 2026 whatever the machine's clock says.
class RegisterClock {
 public:
  RegisterClock() {
    SetClockForTesting([] { return DateTime{2026, 12, 18, 12, 0, 0}; });
  }
  ~RegisterClock() { SetClockForTesting({}); }
  RegisterClock(const RegisterClock&) = delete;
  RegisterClock& operator=(const RegisterClock&) = delete;
};

// Sets the modification time of a file or folder (a UTF-8 path) to `age`
// before now. Windows changes a folder's time only through its own call.
inline void SetAge(const std::string& path, std::chrono::seconds age) {
#ifdef _WIN32
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t;
  t.LowPart = now.dwLowDateTime;
  t.HighPart = now.dwHighDateTime;
  t.QuadPart -= static_cast<ULONGLONG>(age.count()) * 10000000ULL;
  FILETIME when{t.LowPart, t.HighPart};
  HANDLE h = CreateFileW(FsPath(path).wstring().c_str(), FILE_WRITE_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE || !SetFileTime(h, nullptr, nullptr, &when))
    throw std::runtime_error("cannot set the time of " + path);
  CloseHandle(h);
#else
  std::filesystem::last_write_time(FsPath(path),
                                   std::filesystem::file_time_type::clock::now() - age);
#endif
}

// Copies the register's Acts folder to `to` (a UTF-8 path) and dates every
// entry `age` back, so that nothing counts as just changed.
inline void CopyRegisterData(const std::string& to,
                             std::chrono::seconds age = std::chrono::hours(1)) {
  namespace fs = std::filesystem;
  fs::copy(FsPath(RegisterDataFolder() + "Acts"), FsPath(to), fs::copy_options::recursive);
  for (auto& e : fs::recursive_directory_iterator(FsPath(to))) SetAge(Utf8Name(e.path()), age);
  SetAge(to, age);
}

}  // namespace kw::test
