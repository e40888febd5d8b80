#include "util/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#endif

#include "util/cp1251_table.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

namespace {

std::mutex g_fault_mutex;
std::function<bool(std::string_view)> g_write_fault;

bool WriteFaultFor(std::string_view path) {
  std::function<bool(std::string_view)> hook;
  {
    std::lock_guard<std::mutex> lock(g_fault_mutex);
    hook = g_write_fault;
  }
  return hook && hook(path);
}

#ifdef _WIN32
constexpr int kErrNoSpace = ERROR_DISK_FULL;
constexpr int kErrNotFound = ERROR_PATH_NOT_FOUND;

std::string SystemErrorText(int err) {
  return "system error " + std::to_string(err);
}
#else
constexpr int kErrNoSpace = ENOSPC;
constexpr int kErrNotFound = ENOENT;

// The messages are Windows-1251; the system's own words are kept to ASCII so
// that a translated locale cannot bring foreign bytes into them.
std::string SystemErrorText(int err) {
  const char* text = nullptr;
#if defined(__GLIBC__)
  text = ::strerrordesc_np(err);
#endif
  std::string out = text ? text : "error " + std::to_string(err);
  for (char& c : out) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x80) c = '?';
  }
  return out;
}
#endif

std::string WriteErrorText(std::string_view path, int err) {
  return std::string("Ошибка записи файла: "_w) + std::string(path) + " (" + SystemErrorText(err) +
         ")";
}

std::string ReadErrorText(std::string_view path, int err) {
  return UnreadableFileText(path) + " (" + SystemErrorText(err) + ")";
}

struct ReadOutcome {
  bool opened = false;
  int error = 0;           // a failure after the file was opened
  bool too_large = false;  // stopped at the limit the caller gave
};

// The text up to and including the last separator ("" when there is none).
std::string FolderOf(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsDirSep(path[i - 1])) return std::string(path.substr(0, i));
  return {};
}

// A stamp of the given size and time, `recent` as against the clock now.
FileStamp StampWith(std::int64_t size, std::int64_t modified_ns);

#ifndef _WIN32

// `limit` (when not negative): a file larger than that is not read.
// `stamp` (when given): the file's stamp as it was opened.
ReadOutcome ReadWhole(std::string_view path, std::string& out, std::int64_t limit = -1,
                      FileStamp* stamp = nullptr) {
  ReadOutcome r;
  auto native = NativePath(path);
  if (!native) return r;
  // O_NONBLOCK so that a pipe of that name cannot hang the program; only
  // plain files are read, and for them the flag changes nothing.
  int fd = ::open(native->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return r;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return r;
  }
  r.opened = true;
  if (stamp)
    *stamp =
        StampWith(static_cast<std::int64_t>(st.st_size),
                  static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
  out.clear();
  if (limit >= 0 && st.st_size > limit) {
    ::close(fd);
    r.too_large = true;
    return r;
  }
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) r.error = errno;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    if (limit >= 0 && static_cast<std::int64_t>(out.size()) > limit) {  // it grew meanwhile
      r.too_large = true;
      out.clear();
      break;
    }
  }
  ::close(fd);
  return r;
}

bool StatNative(std::string_view path, struct stat& st) {
  auto native = NativePath(path);
  return native && ::stat(native->c_str(), &st) == 0;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int ProcessId() {
  return static_cast<int>(::getpid());
}

// 0 when `path` is missing or a plain file the program may replace, with its
// permission bits in `mode` (-1 when missing). The mode decides, not access():
// root may write anything, but a file the user made read-only stays so.
int ReplaceableFile(const std::string& path, int* mode) {
  *mode = -1;
  auto native = NativePath(path);
  if (!native) return kErrNotFound;
  struct stat st;
  if (::stat(native->c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if ((st.st_mode & 0222) == 0) return EACCES;
  if (::access(native->c_str(), W_OK) != 0) return errno;
  *mode = static_cast<int>(st.st_mode & 07777);
  return 0;
}

// Writes a file that must not exist yet and flushes it to disk. 0 or the
// error; a file that failed is removed again (EEXIST leaves the other alone).
int WriteSyncedFile(const std::string& path, std::string_view bytes, std::string_view fault_target,
                    int mode) {
  auto native = NativePath(path);
  if (!native) return kErrNotFound;
  int fd = ::open(native->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  if (mode >= 0) (void)::fchmod(fd, static_cast<mode_t>(mode));
  int err = WriteAll(fd, bytes);
  if (err == 0 && WriteFaultFor(fault_target)) err = kErrNoSpace;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) ::unlink(native->c_str());
  return err;
}

int RenameOver(const std::string& from, const std::string& to) {
  auto a = NativePath(from), b = NativePath(to);
  if (!a || !b) return kErrNotFound;
  return ::rename(a->c_str(), b->c_str()) == 0 ? 0 : errno;
}

// A rename that never replaces what is there (a plain rename would replace an empty folder).
int RenameNew(const std::string& from, const std::string& to) {
  auto a = NativePath(from), b = NativePath(to);
  if (!a || !b) return kErrNotFound;
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, a->c_str(), AT_FDCWD, b->c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  struct stat st;
  if (::lstat(b->c_str(), &st) == 0) return EEXIST;
  return ::rename(a->c_str(), b->c_str()) == 0 ? 0 : errno;
}

// Flushes a folder's entries (new names, renames) to disk.
int SyncFolder(const std::string& folder) {
  auto native = NativePath(folder.empty() ? std::string(".") : folder);
  if (!native) return kErrNotFound;
  int fd = ::open(native->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  // Some file systems have nothing to flush for a folder and say so.
  return err == EINVAL || err == EROFS ? 0 : err;
}

int RemoveOneFile(const std::string& path) {
  auto native = NativePath(path);
  if (!native) return kErrNotFound;
  return ::unlink(native->c_str()) == 0 ? 0 : errno;
}

int RemoveOneDir(const std::string& path) {
  auto native = NativePath(path);
  if (!native) return kErrNotFound;
  return ::rmdir(native->c_str()) == 0 ? 0 : errno;
}

int MakeOneDirErr(const std::string& path) {
  auto native = NativePath(path);
  if (!native) return kErrNotFound;
  return ::mkdir(native->c_str(), 0777) == 0 ? 0 : errno;
}

constexpr int kErrExists = EEXIST;

#else

// FILETIME counts 100 ns steps from 1601.
std::int64_t FileTimeNs(FILETIME t) {
  constexpr std::int64_t kFrom1601 = 116444736000000000;
  return ((static_cast<std::int64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) - kFrom1601) * 100;
}

ReadOutcome ReadWhole(std::string_view path, std::string& out, std::int64_t limit = -1,
                      FileStamp* stamp = nullptr) {
  ReadOutcome r;
  HANDLE h = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return r;
  r.opened = true;
  BY_HANDLE_FILE_INFORMATION info;
  if (stamp && GetFileInformationByHandle(h, &info))
    *stamp = StampWith(static_cast<std::int64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow,
                       FileTimeNs(info.ftLastWriteTime));
  out.clear();
  char buf[16384];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) {
      r.error = static_cast<int>(GetLastError());
      break;
    }
    if (n == 0) break;
    out.append(buf, n);
    if (limit >= 0 && static_cast<std::int64_t>(out.size()) > limit) {
      r.too_large = true;
      out.clear();
      break;
    }
  }
  CloseHandle(h);
  return r;
}

DWORD Attributes(std::string_view path) {
  return GetFileAttributesW(WidePath(path).c_str());
}

int ProcessId() {
  return static_cast<int>(GetCurrentProcessId());
}

// In pieces: one WriteFile call takes at most a DWORD of bytes.
int WriteAll(HANDLE h, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    DWORD done = 0;
    if (!WriteFile(h, bytes.data(), chunk, &done, nullptr) || done == 0)
      return static_cast<int>(GetLastError());
    bytes.remove_prefix(done);
  }
  return 0;
}

int ReplaceableFile(const std::string& path, int* mode) {
  *mode = -1;
  DWORD a = Attributes(path);
  if (a == INVALID_FILE_ATTRIBUTES) return 0;
  if (a & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
  // Not every file system refuses to rename over a read-only file.
  if (a & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
  return 0;
}

int WriteSyncedFile(const std::string& path, std::string_view bytes, std::string_view fault_target,
                    int) {
  const std::wstring wide = WidePath(path);
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    return static_cast<int>(e == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : e);
  }
  int err = WriteAll(h, bytes);
  if (err == 0 && WriteFaultFor(fault_target)) err = kErrNoSpace;
  if (err == 0 && !FlushFileBuffers(h)) err = static_cast<int>(GetLastError());
  if (!CloseHandle(h) && err == 0) err = static_cast<int>(GetLastError());
  if (err != 0) DeleteFileW(wide.c_str());
  return err;
}

int RenameOver(const std::string& from, const std::string& to) {
  return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : static_cast<int>(GetLastError());
}

int RenameNew(const std::string& from, const std::string& to) {
  return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_WRITE_THROUGH)
             ? 0
             : static_cast<int>(GetLastError());
}

// A folder's entries reach the disk with the files' own flushes there.
int SyncFolder(const std::string&) {
  return 0;
}

int RemoveOneFile(const std::string& path) {
  return DeleteFileW(WidePath(path).c_str()) ? 0 : static_cast<int>(GetLastError());
}

int RemoveOneDir(const std::string& path) {
  return RemoveDirectoryW(WidePath(path).c_str()) ? 0 : static_cast<int>(GetLastError());
}

int MakeOneDirErr(const std::string& path) {
  if (CreateDirectoryW(WidePath(path).c_str(), nullptr)) return 0;
  const DWORD e = GetLastError();
  return static_cast<int>(e == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : e);
}

constexpr int kErrExists = ERROR_ALREADY_EXISTS;

#endif

// The folder part of a mask and the pattern after it.
std::pair<std::string, std::string> SplitMask(std::string_view mask) {
  std::string folder = FolderOf(mask);
  return {folder, std::string(mask.substr(folder.size()))};
}

// Entries of `folder` matching `pattern`, as the system's file search finds them.
std::vector<DirEntry> ListMatching(const std::string& folder, const std::string& pattern) {
#ifdef _WIN32
  std::vector<DirEntry> out;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(WidePath(folder + pattern).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    auto name = NarrowName(fd.cFileName);
    if (!name || *name == "." || *name == "..") continue;
    DirEntry e;
    e.name = std::move(*name);
    e.is_dir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    e.hidden = (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    e.system = (fd.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    out.push_back(std::move(e));
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return out;
#else
  std::vector<DirEntry> all = ListDir(folder);
  std::vector<DirEntry> out;
  for (auto& e : all)
    if (MatchMask(pattern, e.name)) out.push_back(std::move(e));
  return out;
#endif
}

}  // namespace

std::string UnreadableFileText(std::string_view path) {
  return std::string("Ошибка чтения файла: "_w) + std::string(path);
}

// FAT keeps modification times in 2-second steps.
constexpr std::int64_t kRecentNs = 2'000'000'000;

namespace {

FileStamp StampWith(std::int64_t size, std::int64_t modified_ns) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.size = size;
  stamp.modified_ns = modified_ns;
#ifdef _WIN32
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  stamp.recent = FileTimeNs(now) - modified_ns < kRecentNs;
#else
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  stamp.recent =
      static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec - modified_ns < kRecentNs;
#endif
  return stamp;
}

}  // namespace

bool SameStamp(const FileStamp& a, const FileStamp& b) {
  return a.exists == b.exists && a.size == b.size && a.modified_ns == b.modified_ns;
}

void SetWriteFaultForTesting(std::function<bool(std::string_view)> hook) {
  std::lock_guard<std::mutex> lock(g_fault_mutex);
  g_write_fault = std::move(hook);
}

#ifndef _WIN32

bool FileExists(std::string_view path) {
  struct stat st;
  return StatNative(path, st) && !S_ISDIR(st.st_mode);
}

bool DirExists(std::string_view path) {
  struct stat st;
  return StatNative(path, st) && S_ISDIR(st.st_mode);
}

FileStamp StampOf(std::string_view path) {
  struct stat st;
  if (!StatNative(path, st)) return FileStamp();
  FileStamp stamp =
      StampWith(static_cast<std::int64_t>(st.st_size),
                static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
  stamp.links = static_cast<std::int64_t>(st.st_nlink);
  return stamp;
}

void WriteFileAtomic(std::string_view path, std::string_view bytes) {
  auto native = NativePath(path);
  if (!native) throw IoError(WriteErrorText(path, kErrNotFound));
  auto slash = native->rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : native->substr(0, slash + 1);
  std::string base = slash == std::string::npos ? *native : native->substr(slash + 1);
  if (base.empty()) throw IoError(WriteErrorText(path, EISDIR));

  // A rename would replace a file the user made read-only; refuse it as Windows does.
  int old_mode = -1;
  if (int refused = ReplaceableFile(std::string(path), &old_mode))
    throw IoError(WriteErrorText(path, refused));

  // A scratch name, which folder listings, copies and loads pass over.
  static std::atomic<unsigned> counter{0};
  std::string stem = dir + ".~ " + base.substr(0, 200) + "." + std::to_string(::getpid());
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    unsigned n = counter.fetch_add(1);
    temp = stem + (n == 0 ? std::string() : "." + std::to_string(n)) + ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) throw IoError(WriteErrorText(path, errno));
  }
  if (fd < 0) throw IoError(WriteErrorText(path, EEXIST));

  if (old_mode >= 0) (void)::fchmod(fd, static_cast<mode_t>(old_mode));
  int err = WriteAll(fd, bytes);
  if (err == 0 && WriteFaultFor(path)) err = kErrNoSpace;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), native->c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    throw IoError(WriteErrorText(path, err));
  }
}

int DeleteFilesByMask(std::string_view mask) {
  auto [folder, pattern] = SplitMask(mask);
  int count = 0;
  for (const auto& e : ListMatching(folder, pattern)) {
    if (e.is_dir) continue;
    auto native = NativePath(folder + e.name);
    if (native && ::unlink(native->c_str()) == 0) ++count;
  }
  return count;
}

static bool MakeOneDir(const std::string& path) {
  auto native = NativePath(path);
  return native && ::mkdir(native->c_str(), 0777) == 0;
}

bool DeleteDir(std::string_view path) {
  std::string p = TrimCopy(path);
  if (p.empty()) return false;
  if (p.size() > 1 && IsDirSep(p.back())) p.pop_back();
  auto native = NativePath(p);
  return native && ::rmdir(native->c_str()) == 0;
}

bool ChangeDir(std::string_view path) {
  std::string p = TrimCopy(path);
  if (p.empty()) return false;
  if (p.size() > 1 && IsDirSep(p.back())) p.pop_back();
  auto native = NativePath(p);
  return native && ::chdir(native->c_str()) == 0;
}

std::string CurrentDir() {
  std::string buf(4096, '\0');
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::strlen(buf.c_str()));
  auto cp = FromNativeName(buf);
  std::string out = cp ? *cp : buf;
  if (out.empty() || !IsDirSep(out.back())) out += kDirSep;
  return out;
}

bool IsDriveWritable(std::string_view drive) {
  std::string text = TrimCopy(drive);
  if (text.empty()) return false;
  std::string probe = UniqueFileName(std::string(1, text.front()) + ":\\~!789.~~~");
  auto native = NativePath(probe);
  if (!native) return false;
  int fd = ::open(native->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(native->c_str());
  return true;
}

#else  // _WIN32

bool FileExists(std::string_view path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirExists(std::string_view path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

FileStamp StampOf(std::string_view path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data))
    return FileStamp();
  return StampWith(static_cast<std::int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow,
                   FileTimeNs(data.ftLastWriteTime));
}

void WriteFileAtomic(std::string_view path, std::string_view bytes) {
  // The system takes "/" as a separator too; the temporary file must land
  // in the same folder as the target for the rename to replace it.
  auto sep = path.find_last_of("\\/");
  std::string folder(path.substr(0, sep == std::string_view::npos ? 0 : sep + 1));
  std::string base(path.substr(folder.size()));
  if (base.empty()) throw IoError(WriteErrorText(path, ERROR_INVALID_NAME));
  // Not every file system refuses to rename over a read-only file; refuse it
  // here, as a write in place would be refused.
  DWORD old = Attributes(path);
  if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY))
    throw IoError(WriteErrorText(path, ERROR_ACCESS_DENIED));
  static std::atomic<unsigned> counter{0};
  std::string stem = folder + ".~ " + base + "." + std::to_string(GetCurrentProcessId());
  std::wstring temp;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
    unsigned n = counter.fetch_add(1);
    temp = WidePath(stem + (n == 0 ? std::string() : "." + std::to_string(n)) + ".tmp");
    // Hidden, so that a crash leftover is passed over by the mask copy and the
    // folder list, as the leading "." does on POSIX.
    h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN,
                    nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
      throw IoError(WriteErrorText(path, static_cast<int>(GetLastError())));
  }
  if (h == INVALID_HANDLE_VALUE) throw IoError(WriteErrorText(path, ERROR_FILE_EXISTS));
  int err = WriteAll(h, bytes);
  if (err == 0 && WriteFaultFor(path)) err = kErrNoSpace;
  if (!CloseHandle(h) && err == 0) err = static_cast<int>(GetLastError());
  if (err == 0 && !SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL))
    err = static_cast<int>(GetLastError());
  if (err == 0 && !MoveFileExW(temp.c_str(), WidePath(path).c_str(), MOVEFILE_REPLACE_EXISTING))
    err = static_cast<int>(GetLastError());
  if (err != 0) {
    DeleteFileW(temp.c_str());
    throw IoError(WriteErrorText(path, err));
  }
}

int DeleteFilesByMask(std::string_view mask) {
  auto [folder, pattern] = SplitMask(mask);
  int count = 0;
  for (const auto& e : ListMatching(folder, pattern)) {
    if (e.is_dir) continue;
    if (DeleteFileW(WidePath(folder + e.name).c_str())) ++count;
  }
  return count;
}

static bool MakeOneDir(const std::string& path) {
  return CreateDirectoryW(WidePath(path).c_str(), nullptr) != 0;
}

// "C:\" keeps its "\": "C:" alone names the drive's current folder, not its root.
static void DropTrailingSep(std::string& p) {
  if (!p.empty() && IsDirSep(p.back()) && !(p.size() == 3 && p[1] == ':')) p.pop_back();
}

bool DeleteDir(std::string_view path) {
  std::string p = TrimCopy(path);
  if (p.empty()) return false;
  DropTrailingSep(p);
  return !p.empty() && RemoveDirectoryW(WidePath(p).c_str()) != 0;
}

bool ChangeDir(std::string_view path) {
  std::string p = TrimCopy(path);
  if (p.empty()) return false;
  DropTrailingSep(p);
  return !p.empty() && SetCurrentDirectoryW(WidePath(p).c_str()) != 0;
}

std::string CurrentDir() {
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring buf(n, L'\0');
  n = GetCurrentDirectoryW(n, buf.data());
  buf.resize(n);
  auto cp = NarrowName(buf.c_str());
  std::string out = cp ? *cp : std::string();
  if (!out.empty() && !IsDirSep(out.back())) out += kDirSep;
  return out;
}

bool IsDriveWritable(std::string_view drive) {
  std::string text = TrimCopy(drive);
  if (text.empty()) return false;
  std::wstring probe = WidePath(UniqueFileName(std::string(1, text.front()) + ":\\~!789.~~~"));
  UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS);  // no "insert a disk" box
  HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  SetErrorMode(old_mode);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  DeleteFileW(probe.c_str());
  return true;
}

#endif

std::string TooLargeText(std::string_view path) {
  return std::string("Файл больше 64 МБ, программа его не читает и не пишет: "_w) +
         std::string(path);
}

std::optional<std::string> ReadFileLimited(std::string_view path) {
  std::string out;
  ReadOutcome r = ReadWhole(path, out, kMaxFileBytes);
  if (r.too_large) throw FileTooLarge(TooLargeText(path));
  if (!r.opened || r.error != 0) return std::nullopt;
  return out;
}

std::optional<std::vector<std::string>> ReadLinesLimited(std::string_view path) {
  auto bytes = ReadFileLimited(path);
  if (!bytes) return std::nullopt;
  return SplitLines(*bytes);
}

void RefuseOverLimit(std::string_view path) {
  const FileStamp stamp = StampOf(path);
  if (stamp.exists && stamp.size > kMaxFileBytes) throw FileTooLarge(TooLargeText(path));
}

std::optional<std::string> ReadFileBytes(std::string_view path) {
  std::string out;
  ReadOutcome r = ReadWhole(path, out);
  if (!r.opened || r.error != 0) return std::nullopt;
  return out;
}

std::optional<std::string> ReadFileStamped(std::string_view path, FileStamp& stamp) {
  std::string out;
  stamp = FileStamp();
  ReadOutcome r = ReadWhole(path, out, kMaxFileBytes, &stamp);
  if (!r.opened || r.error != 0 || r.too_large) return std::nullopt;
  return out;
}

std::optional<std::vector<std::string>> ReadLinesFile(std::string_view path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return SplitLines(*bytes);
}

void WriteLinesFile(std::string_view path, const std::vector<std::string>& lines) {
  WriteFileAtomic(path, JoinLinesCrLf(lines));
}

bool CopyOneFile(std::string_view source, std::string_view target) {
  std::string from = TrimCopy(source);
  std::string to = TrimCopy(target);
  if (UpperCopy(from) == UpperCopy(to)) return false;
  // Files here are small: read whole, then replace the target in one step.
  std::string bytes;
  ReadOutcome r = ReadWhole(from, bytes);
  if (!r.opened) return false;
  if (r.error != 0) throw IoError(ReadErrorText(from, r.error));
  WriteFileAtomic(to, bytes);
  return true;
}

std::vector<std::string> FilesByMask(std::string_view mask) {
  auto [folder, pattern] = SplitMask(mask);
  std::vector<std::string> names;
  for (auto& e : ListMatching(folder, pattern))
    if (!e.is_dir && !e.hidden && !e.system && !IsScratchName(e.name))
      names.push_back(std::move(e.name));
  return names;
}

int CopyFilesByMask(std::string_view mask, std::string_view target) {
  const std::string folder = FolderOf(mask);
  std::string target_folder = FolderOf(target);
  int count = 0;
  for (const std::string& name : FilesByMask(mask))
    if (CopyOneFile(folder + name, target_folder + name)) ++count;
  return count;
}

void MakePath(std::string_view path) {
  std::string so_far;
  std::size_t i = 0;
  bool join = false;
  // On POSIX a leading separator is the root, not an empty component.
  if (kPosix && !path.empty() && IsDirSep(path.front())) {
    so_far = std::string(1, kDirSep);
    i = 1;
  }
  for (;;) {
    std::size_t j = i;
    while (j < path.size() && !IsDirSep(path[j])) ++j;
    std::string_view part = path.substr(i, j - i);
    if (part.empty()) return;
    if (join) so_far += kDirSep;
    so_far += part;
    join = true;
    // "C:" and "C:\" are never created; failures (folder exists) are passed over.
    if (so_far.size() > 3) MakeOneDir(so_far);
    if (j >= path.size()) return;
    i = j + 1;
  }
}

std::string CleanPathCopy(std::string_view text) {
  std::string s = TrimCopy(text);
  if (s.empty()) return s;
  // "/" is a separator on POSIX, so it is replaced before the final separator goes on.
  ReplaceChars(true, CharSet(" */?"), '_', s);
  if (!IsDirSep(s.back())) s += kDirSep;
  return s;
}

void NormalizeDirPath(std::string& path) {
  TrimBlanks(path);
  if (path.empty()) return;
  if (!IsDirSep(path.back())) path += kDirSep;
  // POSIX file names are case-sensitive; upper-casing would name another folder.
  if (!kPosix) MakeUpper(path);
}

std::string NormalizeDirPathCopy(std::string_view path) {
  std::string s(path);
  NormalizeDirPath(s);
  return s;
}

std::string UniqueFileName(std::string_view name) {
  std::string n(name);
  if (!FileExists(n)) return n;
  std::size_t name_start = 0;
  for (std::size_t i = n.size(); i > 0; --i) {
    if (IsDirSep(n[i - 1]) || n[i - 1] == ':') {
      name_start = i;
      break;
    }
  }
  std::size_t dot = n.rfind('.');
  if (dot == std::string::npos || dot < name_start) dot = n.size();
  std::string base = n.substr(0, dot);
  std::string ext = n.substr(dot);
  for (int k = 1; k <= 999998; ++k) {
    std::string candidate = base + "-" + std::to_string(k) + ext;
    if (!FileExists(candidate)) return candidate;
  }
  return n;
}

std::vector<std::string> ListSubfolders(
    std::string_view folder, const std::function<bool(const std::string&)>& keep_hidden) {
  return SubfoldersOf(ListDir(folder), keep_hidden);
}

std::vector<std::string> SubfoldersOf(std::vector<DirEntry> entries,
                                      const std::function<bool(const std::string&)>& keep_hidden) {
  std::vector<std::string> names;
  for (auto& e : entries) {
    if (!e.is_dir || IsScratchName(e.name)) continue;
    if ((e.hidden || e.system) && !(keep_hidden && keep_hidden(e.name))) continue;
    names.push_back(std::move(e.name));
  }
  // Without regard to letter case, then byte order. An Acts folder may hold
  // thousands: each name is upper-cased once, and small records are sorted
  // rather than the strings, most of them told apart by their first bytes.
  struct Keyed {
    std::uint64_t head;  // the first 8 bytes of the upper-cased name, big-endian
    std::uint32_t index;
  };
  std::vector<std::string> keys;
  std::vector<Keyed> order;
  keys.reserve(names.size());
  order.reserve(names.size());
  for (const std::string& n : names) {
    keys.push_back(UpperCopy(n));
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i)
      head = (head << 8) | (i < n.size() ? static_cast<unsigned char>(keys.back()[i]) : 0u);
    order.push_back({head, static_cast<std::uint32_t>(order.size())});
  }
  std::sort(order.begin(), order.end(), [&](const Keyed& a, const Keyed& b) {
    if (a.head != b.head) return a.head < b.head;
    const int by_key = keys[a.index].compare(keys[b.index]);
    return by_key != 0 ? by_key < 0 : names[a.index] < names[b.index];
  });
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const Keyed& k : order) out.push_back(std::move(names[k.index]));
  return out;
}

// ------------------------------------------------------------------ commits

namespace {

constexpr std::string_view kRecordName = ".~ commit";
constexpr std::string_view kRecordHead = "KW-COMMIT 1";
constexpr std::string_view kRecordEnd = "END";

std::string WithSep(std::string_view folder) {
  std::string f(folder);
  if (!f.empty() && !IsDirSep(f.back())) f += kDirSep;
  return f;
}

// A scratch name no other process or earlier write of this one uses.
std::string ScratchName(std::string_view base) {
  static std::atomic<unsigned> counter{0};
  return ".~ " + std::string(base.substr(0, 200)) + "." + std::to_string(ProcessId()) + "." +
         std::to_string(counter.fetch_add(1)) + ".tmp";
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (IsDirSep(c) || c == '/' || c == ':' || c == '\0') return false;
  return true;
}

// Writes `bytes` under a fresh scratch name in `folder`; the name, or throws.
std::string WriteScratch(const std::string& folder, std::string_view base, std::string_view bytes,
                         const std::string& target, int mode) {
  int err = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ScratchName(base);
    err = WriteSyncedFile(folder + name, bytes, target, mode);
    if (err == 0) return name;
    if (err != kErrExists) break;
  }
  throw IoError(WriteErrorText(target, err));
}

}  // namespace

bool IsScratchName(std::string_view name) {
  return name.substr(0, 3) == ".~ ";
}

FolderCommit::FolderCommit(std::string_view folder) : folder_(WithSep(folder)) {}

FolderCommit::~FolderCommit() {
  if (recorded_) return;
  for (const auto& f : files_) RemoveOneFile(folder_ + f.first);
}

void FolderCommit::Add(std::string_view name, std::string_view bytes) {
  const std::string target = folder_ + std::string(name);
  int mode = -1;
  if (int refused = ReplaceableFile(target, &mode)) throw IoError(WriteErrorText(target, refused));
  std::string scratch = WriteScratch(folder_, name, bytes, target, mode);
  for (auto& f : files_)
    if (f.second == name) {
      RemoveOneFile(folder_ + f.first);
      f.first = std::move(scratch);
      return;
    }
  files_.emplace_back(std::move(scratch), std::string(name));
}

std::optional<std::string> FolderCommit::Pending(std::string_view name) const {
  for (const auto& f : files_)
    if (f.second == name) return ReadFileBytes(folder_ + f.first);
  return std::nullopt;
}

void FolderCommit::Commit() {
  std::string record = std::string(kRecordHead) + "\n";
  for (const auto& [scratch, target] : files_) record += scratch + "\t" + target + "\n";
  record += std::string(kRecordEnd) + "\n";
  const std::string record_path = folder_ + std::string(kRecordName);
  RemoveOneFile(record_path);  // one a failed recovery left names nothing that still exists
  int err = WriteSyncedFile(record_path, record, record_path, -1);
  // The scratch files' names and the record must be on disk before any rename.
  if (err == 0) err = SyncFolder(folder_);
  if (err != 0) {
    RemoveOneFile(record_path);
    throw IoError(WriteErrorText(record_path, err));
  }
  recorded_ = true;
  for (const auto& [scratch, target] : files_)
    if (int e = RenameOver(folder_ + scratch, folder_ + target))
      throw IoError(WriteErrorText(folder_ + target, e));
  if (int e = SyncFolder(folder_)) throw IoError(WriteErrorText(folder_, e));
  RemoveOneFile(record_path);
}

bool RecoverFolder(std::string_view folder_in, bool sweep) {
  const std::string folder = WithSep(folder_in);
  const std::string record_path = folder + std::string(kRecordName);
  if (auto bytes = ReadFileBytes(record_path)) {
    const std::vector<std::string> lines = SplitLines(*bytes);
    // A record cut short by a crash was never followed by a rename.
    bool whole = lines.size() >= 2 && lines.front() == kRecordHead && lines.back() == kRecordEnd;
    std::vector<std::pair<std::string, std::string>> renames;
    for (std::size_t i = 1; whole && i + 1 < lines.size(); ++i) {
      const auto tab = lines[i].find('\t');
      if (tab == std::string::npos) {
        whole = false;
        break;
      }
      std::string scratch = lines[i].substr(0, tab), target = lines[i].substr(tab + 1);
      // Only scratch files onto plain names in this folder, whatever the record says.
      if (!IsScratchName(scratch) || !IsPlainName(scratch) || !IsPlainName(target) ||
          IsScratchName(target)) {
        whole = false;
        break;
      }
      renames.emplace_back(std::move(scratch), std::move(target));
    }
    if (whole) {
      for (const auto& [scratch, target] : renames)
        if (FileExists(folder + scratch) && RenameOver(folder + scratch, folder + target) != 0)
          return false;
      if (SyncFolder(folder) != 0) return false;
    }
    RemoveOneFile(record_path);
  } else if (FileExists(record_path)) {
    return false;  // a record that cannot be read now keeps its scratch files
  }
  if (!sweep) return true;
  for (const DirEntry& e : ListDir(folder))
    if (!e.is_dir && IsScratchName(e.name) && e.name != kRecordName) RemoveOneFile(folder + e.name);
  return true;
}

ScratchFolder::ScratchFolder(std::string_view target_in) {
  target_ = TrimCopy(target_in);
  while (target_.size() > 1 && IsDirSep(target_.back())) target_.pop_back();
  const std::string parent = FolderOf(target_);
  const std::string base = target_.substr(parent.size());
  if (base.empty() || parent.empty()) throw IoError(WriteErrorText(target_, kErrNotFound));
  // The parents one by one, so that a refusal is reported with its own reason.
  int err = 0;
  for (std::size_t i = 1; i < parent.size(); ++i) {
    if (!IsDirSep(parent[i]) || (i == 2 && parent[1] == ':')) continue;
    const std::string level = parent.substr(0, i);
    if (DirExists(level)) continue;
    if (int e = MakeOneDirErr(level); e != 0 && e != kErrExists) err = e;
  }
  if (!DirExists(parent)) throw IoError(WriteErrorText(target_, err ? err : kErrNotFound));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = parent + ScratchName(base);
    err = MakeOneDirErr(path);
    if (err == 0) {
      path_ = path + kDirSep;
      return;
    }
    if (err != kErrExists) break;
  }
  throw IoError(WriteErrorText(target_, err));
}

ScratchFolder::~ScratchFolder() {
  if (placed_ || path_.empty()) return;
  for (const DirEntry& e : ListDir(path_))
    if (!e.is_dir) RemoveOneFile(path_ + e.name);
  RemoveOneDir(path_.substr(0, path_.size() - 1));
}

void ScratchFolder::Write(std::string_view name, std::string_view bytes) {
  const std::string target = target_ + kDirSep + std::string(name);
  if (int err = WriteSyncedFile(path_ + std::string(name), bytes, target, -1))
    throw IoError(WriteErrorText(target, err));
}

void ScratchFolder::Place() {
  int err = SyncFolder(path_);
  if (err == 0) err = RenameNew(path_.substr(0, path_.size() - 1), target_);
  if (err != 0) throw IoError(WriteErrorText(target_, err));
  placed_ = true;
  if (int e = SyncFolder(FolderOf(target_))) throw IoError(WriteErrorText(target_, e));
}

bool RemoveFolderWhole(std::string_view folder_in) {
  std::string folder = TrimCopy(folder_in);
  while (folder.size() > 1 && IsDirSep(folder.back())) folder.pop_back();
  const std::string parent = FolderOf(folder);
  if (parent.empty() || folder.size() == parent.size()) return false;
  for (const DirEntry& e : ListDir(folder + kDirSep))
    if (e.is_dir) return false;
  const std::string aside = parent + ScratchName(folder.substr(parent.size()));
  if (RenameNew(folder, aside) != 0) return false;
  SyncFolder(parent);
  for (const DirEntry& e : ListDir(aside + kDirSep)) RemoveOneFile(aside + kDirSep + e.name);
  RemoveOneDir(aside);
  return true;
}

namespace {

// A folder and everything in it, depth first; links to folders are not followed.
void RemoveContents(const std::string& folder) {
  for (const DirEntry& e : ListDir(folder + kDirSep)) {
    const std::string path = folder + kDirSep + e.name;
    // A link to a folder goes as a file: only the link, never what it points at.
    if (RemoveOneFile(path) == 0 || !e.is_dir) continue;
    RemoveContents(path);
    RemoveOneDir(path);
  }
}

std::string WithoutSep(std::string_view folder_in) {
  std::string folder = TrimCopy(folder_in);
  while (folder.size() > 1 && IsDirSep(folder.back())) folder.pop_back();
  return folder;
}

}  // namespace

void RemoveScratchFolders(std::string_view folder_in) {
  const std::string folder = WithSep(folder_in);
  for (const DirEntry& e : ListDir(folder)) {
    if (!e.is_dir || !IsScratchName(e.name)) continue;
    RemoveContents(folder + e.name);
    RemoveOneDir(folder + e.name);
  }
}

bool MoveFolder(std::string_view folder_in, std::string_view target_in) {
  const std::string folder = WithoutSep(folder_in), target = WithoutSep(target_in);
  if (folder.empty() || target.empty()) return false;
  if (RenameNew(folder, target) != 0) return false;
  SyncFolder(FolderOf(target));
  const std::string from_parent = FolderOf(folder);
  if (from_parent != FolderOf(target)) SyncFolder(from_parent);
  return true;
}

bool RemoveTree(std::string_view folder_in) {
  const std::string folder = WithoutSep(folder_in);
  const std::string parent = FolderOf(folder);
  if (parent.empty() || folder.size() == parent.size()) return false;
  const std::string aside = parent + ScratchName(folder.substr(parent.size()));
  if (RenameNew(folder, aside) != 0) return false;
  SyncFolder(parent);
  RemoveContents(aside);
  RemoveOneDir(aside);
  return true;
}

}  // namespace kw
