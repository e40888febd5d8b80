#include "support/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "util/cp1251.h"

namespace kw::test {

TempDir::TempDir() {
  namespace fs = std::filesystem;
  static int counter = 0;
  fs::path base = fs::temp_directory_path();
  for (int i = 0; i < 1000; ++i) {
    fs::path p = base / ("kwtest-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      path_ = p.string() + "/";
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string W(const char* utf8) { return W(std::string(utf8)); }

std::string W(const std::string& utf8) {
  auto r = Utf8ToCp1251(utf8);
  if (!r) throw std::runtime_error("test text not representable in Windows-1251");
  return *r;
}

std::string U(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace kw::test
