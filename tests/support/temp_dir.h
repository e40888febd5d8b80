// A fresh folder per test, removed afterwards; paths end in the separator.
//
// The helpers here (ReadAll, WriteAll, FsPath) take UTF-8 paths on every
// system, as test sources are written; the program's own routines take
// Windows-1251 ones (W, U and DiskPath convert).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kw::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, ending in the platform's separator (ASCII name).
  const std::string& path() const { return path_; }
  // The folder followed by `rel`, each "/" in `rel` written as the platform's separator.
  std::string path(std::string_view rel) const;

 private:
  std::string path_;
};

// Each "/" written as the platform's separator ("\" on Windows).
std::string Sep(std::string_view path);

// Test sources are UTF-8; the program's text is Windows-1251.
std::string W(const char* utf8);
std::string W(const std::string& utf8);
std::string U(const std::string& cp1251);

// A UTF-8 path for std::filesystem, whatever the system's narrow encoding.
std::filesystem::path FsPath(const std::string& utf8);
// A file name as UTF-8.
std::string Utf8Name(const std::filesystem::path& p);
// A program (Windows-1251) path as the helpers take it: UTF-8, with a drive
// letter resolved through the drive map on POSIX.
std::string DiskPath(const std::string& program_path);

// A file's bytes ("" when missing) and a whole-file write for fixtures.
std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);

// A drive letter that does not exist (on POSIX: one outside the drive map).
char MissingDrive();
#ifdef _WIN32
// A drive whose root the tests may fill, named by KW_TEST_DRIVE (say, a
// "subst K: folder"); nullopt when none is given.
std::optional<char> ScratchDrive();
#endif

}  // namespace kw::test
