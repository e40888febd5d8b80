/*
 * Turns Windows-1251 paths into forms the operating system takes, and its names back into
 * Windows-1251, with one set of functions for POSIX and another for Windows. On POSIX a path goes
 * through NativePath, which asks DriveFolder for the folder behind "X:", turns "\" into "/" and
 * converts to UTF-8. On Windows, calls such as the folder listing take the UTF-16 text from
 * WidePath, and names return through NarrowName. The drive map is the shared state: SetDriveMap
 * replaces it under a mutex, and it has to be set before POSIX paths with a drive letter can
 * resolve. ListDir and the executable path functions build on these conversions.
 */
#include "util/platform.h"

#include <mutex>

#ifdef _WIN32
#include <windows.h>

#include <cwchar>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "util/cp1251.h"
#include "util/strings.h"

namespace kw {

namespace {

// Guards g_drive_map, which one thread may replace while others resolve paths.
std::mutex g_drive_mutex;
DriveMap g_drive_map;

// Plain ranges, independent of the locale, so a Russian letter's byte before ":" is not taken for
// a drive.
bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

#ifndef _WIN32

}  // namespace

// Bypasses NativePath, so it neither needs the drive map nor takes its mutex; a prefix such as
// "C:" stays an ordinary part of the name.
std::optional<std::string> ReadFileUnmapped(const std::string& cp1251_path) {
  std::string p = cp1251_path;
  for (char& c : p)
    if (c == '\\') c = '/';
  int fd = ::open(Cp1251ToUtf8(p).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal can interrupt the read before any byte arrives; that is a retry, not a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      // A read that fails midway drops the bytes gathered so far, so a caller never takes a
      // partial file for a whole one.
      if (n < 0) return std::nullopt;
      return out;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
}

namespace {

std::string ExecutablePathNative() {
  std::string buf(4096, '\0');
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    // readlink cuts a long path silently and writes no terminator. A result that fills the buffer
    // may therefore be cut, and only a shorter one is accepted; otherwise the buffer doubles from
    // 4096 to 8192 and so on.
    if (static_cast<std::size_t>(n) < buf.size()) {
      buf.resize(static_cast<std::size_t>(n));
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

// An unrepresentable program path cannot be fixed here; pass its bytes on
// rather than lose the program folder altogether.
std::string FromNativeOrRaw(const std::string& native) {
  auto r = FromNativeName(native);
  return r ? *r : native;
}

#else

std::string ExecutablePathWin() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    // On success the count leaves out the terminator and is below the buffer size; a cut path
    // returns the full size, so the loop tries again with twice the room.
    if (n < buf.size()) {
      buf.resize(n);
      auto r = NarrowName(buf.c_str());
      return r ? *r : std::string();
    }
    buf.resize(buf.size() * 2);
  }
}

#endif

// "*" and "?" over bytes, letters compared upper-cased.
bool GlobMatch(std::string_view p, std::string_view n) {
  std::size_t pi = 0, ni = 0;
  // The last "*" seen and the place in the name where its match currently ends; this is enough to
  // back up without recursion.
  std::size_t star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (pi < p.size() && (p[pi] == '?' || UpperChar(p[pi]) == UpperChar(n[ni]))) {
      ++pi;
      ++ni;
    } else if (star != std::string_view::npos) {
      // Let the last "*" swallow one more character and retry what follows it. For "*ab" against
      // "aab", "b" fails on the second "a", so the star takes the first "a" and "ab" then matches
      // the rest.
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool IsDirSep(char c) {
  return c == '\\' || (kPosix && c == '/');
}

void SetDriveMap(DriveMap map) {
  std::lock_guard<std::mutex> lock(g_drive_mutex);
  g_drive_map = std::move(map);
}

#ifndef _WIN32

std::optional<std::string> DriveFolder(char letter) {
  if (!IsAsciiLetter(letter)) return std::nullopt;
  DriveMap map;
  {
    std::lock_guard<std::mutex> lock(g_drive_mutex);
    // Copy the map under the lock and call it after release: the mutex is not recursive, so a map
    // that itself resolves a drive path would otherwise deadlock.
    map = g_drive_map;
  }
  if (!map) return std::nullopt;
  return map(letter);
}

std::optional<std::string> NativePath(std::string_view path) {
  std::string p(path);
  if (p.size() >= 2 && IsAsciiLetter(p[0]) && p[1] == ':') {
    auto folder = DriveFolder(p[0]);
    if (!folder) return std::nullopt;
    // Trailing separators go so that the join has exactly one: "/mnt/c/" with "C:\a" gives
    // "/mnt/c/a". A drive mapped to "/" leaves an empty base, which is why a bare "C:" is put back
    // to "/" below.
    std::string base = *folder;
    while (!base.empty() && IsDirSep(base.back())) base.pop_back();
    std::string rest = p.substr(2);
    if (rest.empty()) {
      p = base.empty() ? std::string("/") : base;
    } else {
      // "C:a" is taken from the top of the mapped folder, as no current folder is kept per drive.
      if (!IsDirSep(rest.front())) rest.insert(rest.begin(), '/');
      p = base + rest;
    }
  }
  for (char& c : p)
    if (c == '\\') c = '/';
  // The mapped folder is converted together with the rest, so the drive map must return
  // Windows-1251 text.
  return Cp1251ToUtf8(p);
}

std::optional<std::string> FromNativeName(std::string_view native) {
  return Utf8ToCp1251(native);
}

std::vector<DirEntry> ListDir(std::string_view folder, bool* unreadable) {
  std::vector<DirEntry> out;
  if (unreadable) *unreadable = false;
  auto native = NativePath(folder.empty() ? std::string_view(".") : folder);
  if (!native) return out;
  DIR* dir = ::opendir(native->c_str());
  if (!dir) {
    // A missing folder or a path that is not a folder counts as absent; other errors mean it could
    // not be listed.
    if (unreadable) *unreadable = errno != ENOENT && errno != ENOTDIR;
    return out;
  }
  int dfd = ::dirfd(dir);
  while (dirent* e = ::readdir(dir)) {
    std::string_view raw(e->d_name);
    if (raw == "." || raw == "..") continue;
    auto name = FromNativeName(raw);
    if (!name) continue;
    bool is_dir = false;
    bool is_link = false;
    // Some file systems report no entry type; such entries stay DT_UNKNOWN and are looked up with
    // fstatat below.
    unsigned char type = DT_UNKNOWN;
#ifdef _DIRENT_HAVE_D_TYPE
    type = e->d_type;
#endif
    if (type == DT_DIR) {
      is_dir = true;
    } else if (type == DT_UNKNOWN || type == DT_LNK) {
      // Links count as what they point to, as a Windows junction would.
      struct stat st;
      if (type == DT_LNK)
        is_link = true;
      else if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        is_link = true;
      // This call follows the link, so a broken one fails here and is skipped.
      if (::fstatat(dfd, e->d_name, &st, 0) != 0) continue;
      if (S_ISDIR(st.st_mode))
        is_dir = true;
      else if (!S_ISREG(st.st_mode))
        continue;
    } else if (type != DT_REG) {
      continue;  // devices, pipes and sockets are nothing the program can use
    }
    DirEntry entry;
    entry.name = std::move(*name);
    entry.is_dir = is_dir;
    entry.is_link = is_link;
    entry.hidden = !entry.name.empty() && entry.name.front() == '.';
    out.push_back(std::move(entry));
  }
  ::closedir(dir);
  return out;
}

bool ExecutableFolderFitsCp1251() {
  std::string p = ExecutablePathNative();
  auto slash = p.rfind('/');
  return slash != std::string::npos && FromNativeName(p.substr(0, slash + 1)).has_value();
}

std::string ExecutableFolder() {
  std::string p = ExecutablePathNative();
  auto slash = p.rfind('/');
  if (slash == std::string::npos) return {};
  return FromNativeOrRaw(p.substr(0, slash + 1));
}

std::string ExecutableFileName() {
  std::string p = ExecutablePathNative();
  auto slash = p.rfind('/');
  return FromNativeOrRaw(slash == std::string::npos ? p : p.substr(slash + 1));
}

#else  // _WIN32

std::optional<std::string> DriveFolder(char letter) {
  if (!IsAsciiLetter(letter)) return std::nullopt;
  std::string root{letter, ':', '\\'};
  // A letter with no drive behind it is refused here, which makes NativePath return nullopt too.
  if (GetDriveTypeA(root.c_str()) == DRIVE_NO_ROOT_DIR) return std::nullopt;
  return root;
}

// The system calls take WidePath; this form is for people and tools (the
// terminal, test fixtures), so it is UTF-8 here as on POSIX.
std::optional<std::string> NativePath(std::string_view path) {
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':' && !DriveFolder(path[0]))
    return std::nullopt;
  return Cp1251ToUtf8(path);
}

std::optional<std::string> FromNativeName(std::string_view native) {
  return std::string(native);
}

std::wstring WidePath(std::string_view path) {
  // MultiByteToWideChar treats a zero length as an error, so empty text is answered first.
  if (path.empty()) return {};
  int n = MultiByteToWideChar(1251, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(1251, 0, path.data(), static_cast<int>(path.size()), out.data(), n);
  return out;
}

std::optional<std::string> NarrowName(const wchar_t* wide) {
  int len = static_cast<int>(wcslen(wide));
  if (len == 0) return std::string();
  BOOL used_default = FALSE;
  // Without WC_NO_BEST_FIT_CHARS a character outside Windows-1251 could become a look-alike, and
  // the resulting name would no longer lead back to the file.
  int n = WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, wide, len, nullptr, 0, nullptr,
                              &used_default);
  if (n <= 0 || used_default) return std::nullopt;
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, wide, len, out.data(), n, nullptr, &used_default);
  return out;
}

std::vector<DirEntry> ListDir(std::string_view folder, bool* unreadable) {
  std::vector<DirEntry> out;
  if (unreadable) *unreadable = false;
  std::string mask(folder);
  // "C:" becomes "C:*", the current folder of that drive; a "\" added there would list its root
  // instead. Empty text becomes "*", the current folder.
  if (!mask.empty() && !IsDirSep(mask.back()) && mask.back() != ':') mask += '\\';
  mask += '*';
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(WidePath(mask).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (unreadable)
      *unreadable = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND &&
                    error != ERROR_DIRECTORY;
    return out;
  }
  do {
    std::wstring_view raw(fd.cFileName);
    if (raw == L"." || raw == L"..") continue;
    auto name = NarrowName(fd.cFileName);
    if (!name) continue;
    DirEntry entry;
    entry.name = std::move(*name);
    entry.is_dir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.hidden = (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    entry.system = (fd.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    entry.is_link = (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    out.push_back(std::move(entry));
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return out;
}

bool ExecutableFolderFitsCp1251() {
  // ExecutablePathWin returns empty text when the path does not convert, which is what this tests.
  return !ExecutablePathWin().empty();
}

std::string ExecutableFolder() {
  std::string p = ExecutablePathWin();
  auto sep = p.find_last_of("\\/");
  return sep == std::string::npos ? std::string() : p.substr(0, sep + 1);
}

std::string ExecutableFileName() {
  std::string p = ExecutablePathWin();
  auto sep = p.find_last_of("\\/");
  return sep == std::string::npos ? p : p.substr(sep + 1);
}

#endif

// The pattern is tried as written first. For "*.*" against "readme" that fails for want of a
// point, so the ".*" is cut off and "*" matches; "a.b" never reaches the second try.
bool MatchMask(std::string_view pattern, std::string_view name) {
  if (GlobMatch(pattern, name)) return true;
  // Windows lets "*.*" (and any "x.*") match a name without a point.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

}  // namespace kw
