// A fresh folder per test, removed afterwards; paths end in the separator.
#pragma once

#include <string>

namespace kw::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, ending in the separator (UTF-8 on disk; ASCII name).
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Test sources are UTF-8; the program's text is Windows-1251.
std::string W(const char* utf8);
std::string W(const std::string& utf8);
std::string U(const std::string& cp1251);

// A file's bytes ("" when missing) and a whole-file write for fixtures.
std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);

}  // namespace kw::test
