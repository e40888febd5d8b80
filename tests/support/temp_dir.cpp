/*
 * Gives tests a scratch folder and the path and text conversions around it. Paths travel as UTF-8
 * strings, become std::filesystem paths through FsPath just before a file call and come back
 * through Utf8Name. Program text crosses between encodings in W and U, and DiskPath joins the two
 * sides so that ReadAll can open a path the program returned.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "util/cp1251.h"
#include "util/platform.h"

namespace kw::test {

namespace {

unsigned long ProcessId() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(::getpid());
#endif
}

}  // namespace

TempDir::TempDir() {
  namespace fs = std::filesystem;
  static int counter = 0;
  fs::path base = fs::temp_directory_path();
  // create_directory returns false for a folder that already exists, such as one left by an
  // earlier process with the same id, so the next number is tried. The static counter keeps the
  // names of one process apart.
  for (int i = 0; i < 1000; ++i) {
    fs::path p = base / ("kwtest-" + std::to_string(ProcessId()) + "-" + std::to_string(++counter));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      path_ = Utf8Name(p);
      if (path_.back() != kDirSep) path_ += kDirSep;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // Without the owner's rights on the folder, remove_all could not list or delete its entries.
  // Both calls report through ec, since a destructor must not throw.
  std::filesystem::permissions(FsPath(path_), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(FsPath(path_), ec);
}

std::string TempDir::path(std::string_view rel) const {
  return path_ + Sep(rel);
}

std::string Sep(std::string_view path) {
  std::string s(path);
  for (char& c : s)
    if (c == '/') c = kDirSep;
  return s;
}

std::string W(const char* utf8) {
  return W(std::string(utf8));
}

std::string W(const std::string& utf8) {
  auto r = Utf8ToCp1251(utf8);
  if (!r) throw std::runtime_error("test text not representable in Windows-1251");
  return *r;
}

std::string U(const std::string& cp1251) {
  return Cp1251ToUtf8(cp1251);
}

std::filesystem::path FsPath(const std::string& utf8) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Name(const std::filesystem::path& p) {
  std::u8string s = p.u8string();
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

std::string DiskPath(const std::string& program_path) {
#ifdef _WIN32
  return U(program_path);
#else
  return NativePath(program_path).value_or("");
#endif
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(FsPath(path).parent_path());
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  out << bytes;
}

char MissingDrive() {
#ifdef _WIN32
  const DWORD drives = GetLogicalDrives();
  // Bit 0 of the mask is drive A, so Q is bit 16 and Y is bit 24.
  for (char c = 'Q'; c <= 'Y'; ++c)
    if (!(drives & (1u << (c - 'A')))) return c;
  throw std::runtime_error("every drive letter from Q to Y is taken");
#else
  return 'Q';
#endif
}

#ifdef _WIN32
std::optional<char> ScratchDrive() {
  const char* v = std::getenv("KW_TEST_DRIVE");
  if (!v || !*v) return std::nullopt;
  // Only the first character counts: "k:" gives K.
  char c = v[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c < 'A' || c > 'Z') return std::nullopt;
  return c;
}
#endif

}  // namespace kw::test
