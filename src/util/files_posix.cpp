// The file primitives on POSIX.
#ifndef _WIN32

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "util/files.h"
#include "util/files_system.h"
#include "util/strings.h"

namespace kw {

namespace {

bool StatNative(std::string_view path, struct stat& st) {
  auto native = NativePath(path);
  return native && ::stat(native->c_str(), &st) == 0;
}

std::int64_t ModifiedNs(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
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

}  // namespace

namespace sys {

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

std::int64_t NowNs() {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int ProcessId() {
  return static_cast<int>(::getpid());
}

ReadOutcome ReadWhole(std::string_view path, std::string& out, std::int64_t limit,
                      FileStamp* stamp) {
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
  if (stamp) *stamp = StampWith(static_cast<std::int64_t>(st.st_size), ModifiedNs(st));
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

// The mode decides, not access(): root may write anything, but a file the
// user made read-only stays so (a rename would replace it; Windows refuses).
int ReplaceableFile(const std::string& path, int* mode) {
  *mode = -1;
  auto native = NativePath(path);
  if (!native) return kErrNotFound;
  struct stat st;
  if (::lstat(native->c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // A link or a device would be replaced by a copy of what it points to.
  if (!S_ISREG(st.st_mode)) return kErrNotPlain;
  if ((st.st_mode & 0222) == 0) return EACCES;
  if (::access(native->c_str(), W_OK) != 0) return errno;
  *mode = static_cast<int>(st.st_mode & 07777);
  return 0;
}

int WriteNewFile(const std::string& path, std::string_view bytes, std::string_view fault_target,
                 const NewFile& how) {
  auto native = NativePath(path);
  if (!native) return kErrNotFound;
  int fd = ::open(native->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  if (how.mode >= 0) (void)::fchmod(fd, static_cast<mode_t>(how.mode));
  int err = WriteAll(fd, bytes);
  if (err == 0 && WriteFaultFor(fault_target)) err = kErrNoSpace;
  if (err == 0 && how.sync && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) ::unlink(native->c_str());
  return err;
}

int Unhide(const std::string&) {
  return 0;
}

int RenameOver(const std::string& from, const std::string& to) {
  auto a = NativePath(from), b = NativePath(to);
  if (!a || !b) return kErrNotFound;
  return ::rename(a->c_str(), b->c_str()) == 0 ? 0 : errno;
}

// A plain rename would replace an empty folder.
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

int MakeOneDir(const std::string& path) {
  auto native = NativePath(path);
  if (!native) return kErrNotFound;
  return ::mkdir(native->c_str(), 0777) == 0 ? 0 : errno;
}

bool IsLink(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && IsDirSep(p.back())) p.pop_back();
  auto native = NativePath(p);
  struct stat st;
  return native && ::lstat(native->c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string ResolvedFolder(const std::string& path) {
  auto native = NativePath(path);
  if (!native) return {};
  char* real = ::realpath(native->c_str(), nullptr);
  if (!real) return {};
  std::string out = real;
  std::free(real);
  auto cp = FromNativeName(out);
  out = cp ? *cp : out;
  if (out.empty() || !IsDirSep(out.back())) out += kDirSep;
  return out;
}

std::string HostName() {
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return "host";
  return buf;
}

std::int64_t ProcessStart(int pid) {
  if (pid <= 0) return -1;
  if (::kill(pid, 0) != 0 && errno != EPERM) return -1;
  // Linux: the 22nd field of /proc/PID/stat, in clock ticks since boot.
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::stringstream text;
  text << in.rdbuf();
  const std::string stat = text.str();
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) return std::max<std::int64_t>(1, std::atoll(field.c_str()));
  return 0;
}

std::intptr_t TryLockFile(const std::string& path, std::string_view owner, int* err) {
  auto native = NativePath(path);
  if (!native) {
    *err = kErrNotFound;
    return kNoLock;
  }
  for (int attempt = 0; attempt < 10; ++attempt) {
    int fd = ::open(native->c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      *err = errno;
      return kNoLock;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      // A file system without such locks (some network shares) holds the
      // file's place only: the lock is then taken as held.
      if (e != ENOLCK && e != EOPNOTSUPP && e != ENOSYS) {
        ::close(fd);
        *err = e == EWOULDBLOCK || e == EINTR ? kLockBusy : e;
        return kNoLock;
      }
    }
    // The holder before may have removed the file between our open and the
    // lock: the lock must be on the file the name names now.
    struct stat by_fd, by_name;
    if (::fstat(fd, &by_fd) == 0 && ::lstat(native->c_str(), &by_name) == 0 &&
        by_fd.st_dev == by_name.st_dev && by_fd.st_ino == by_name.st_ino) {
      if (::ftruncate(fd, 0) == 0) (void)WriteAll(fd, owner);
      return fd;
    }
    ::close(fd);
  }
  *err = kLockBusy;
  return kNoLock;
}

void UnlockFile(std::intptr_t handle, const std::string& path) {
  if (handle == kNoLock) return;
  // Removed while still held, so that no one takes the lock on a file that is going.
  RemoveOneFile(path);
  ::close(static_cast<int>(handle));
}

std::vector<DirEntry> ListMatching(const std::string& folder, const std::string& pattern) {
  std::vector<DirEntry> out;
  for (auto& e : ListDir(folder))
    if (MatchMask(pattern, e.name)) out.push_back(std::move(e));
  return out;
}

}  // namespace sys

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
  FileStamp stamp = StampWith(static_cast<std::int64_t>(st.st_size), ModifiedNs(st));
  stamp.links = static_cast<std::int64_t>(st.st_nlink);
  return stamp;
}

bool DeleteDir(std::string_view path) {
  std::string p = TrimCopy(path);
  if (p.empty()) return false;
  if (p.size() > 1 && IsDirSep(p.back())) p.pop_back();
  return sys::RemoveOneDir(p) == 0;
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

}  // namespace kw

#endif  // !_WIN32
