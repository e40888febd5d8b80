// The file primitives on Windows, through the wide (UTF-16) API.
#ifdef _WIN32

#include <windows.h>

#include <algorithm>

#include "util/files.h"
#include "util/files_system.h"
#include "util/strings.h"

namespace kw {

namespace {

// FILETIME counts 100 ns steps from 1601.
std::int64_t FileTimeNs(FILETIME t) {
  // The 100 ns steps between 1601 and 1970, taken off so that the result counts from 1970: a
  // FILETIME of 116444736000000010 leaves 10 steps, which is 1000 ns.
  constexpr std::int64_t kFrom1601 = 116444736000000000;
  return ((static_cast<std::int64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) - kFrom1601) * 100;
}

// A failed lookup gives INVALID_FILE_ATTRIBUTES, which has every bit set, so callers must compare
// with it before they test a single flag.
DWORD Attributes(std::string_view path) {
  return GetFileAttributesW(WidePath(path).c_str());
}

// In pieces: one WriteFile call takes at most a DWORD of bytes.
int WriteAll(HANDLE h, std::string_view bytes) {
  while (!bytes.empty()) {
    // At most 1 MiB a call, so the cast to DWORD cannot cut the size: 2.5 MiB goes out as 1, 1 and
    // 0.5 MiB when each call writes all it was given.
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    DWORD done = 0;
    if (!WriteFile(h, bytes.data(), chunk, &done, nullptr) || done == 0)
      return static_cast<int>(GetLastError());
    // Drops only what was really written, so after a short write the next call goes on at the
    // first byte still missing.
    bytes.remove_prefix(done);
  }
  return 0;
}

// Call it straight after the call that failed: another system call may overwrite the thread's
// error code.
int LastError() {
  return static_cast<int>(GetLastError());
}

// "C:\" keeps its "\": "C:" alone names the drive's current folder, not its root.
void DropTrailingSep(std::string& p) {
  // At most one separator goes: "C:\a\" becomes "C:\a". A lone "\" becomes empty, which DeleteDir
  // and ChangeDir then refuse.
  if (!p.empty() && IsDirSep(p.back()) && !(p.size() == 3 && p[1] == ':')) p.pop_back();
}

}  // namespace

namespace sys {

std::string SystemErrorText(int err) {
  return "system error " + std::to_string(err);
}

std::int64_t NowNs() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return FileTimeNs(now);
}

int ProcessId() {
  return static_cast<int>(GetCurrentProcessId());
}

ReadOutcome ReadWhole(std::string_view path, std::string& out, std::int64_t limit,
                      FileStamp* stamp) {
  ReadOutcome r;
  // FILE_SHARE_WRITE is needed to read a lock file, whose holder keeps it open for writing.
  // Without FILE_SHARE_DELETE the file cannot be renamed or deleted while it is being read.
  HANDLE h = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // `out` is cleared only after a successful open, so here it keeps what the caller had in it.
  if (h == INVALID_HANDLE_VALUE) return r;
  r.opened = true;
  BY_HANDLE_FILE_INFORMATION info;
  // Taken from the open handle before the first read, so a write during the reading is not hidden
  // behind a later stamp. When the query fails, `*stamp` stays as the caller set it.
  if (stamp && GetFileInformationByHandle(h, &info))
    *stamp = StampWith(static_cast<std::int64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow,
                       FileTimeNs(info.ftLastWriteTime));
  out.clear();
  char buf[16384];
  for (;;) {
    DWORD n = 0;
    // A failure here keeps the pieces read so far in `out`; only `error` tells that they are not
    // the whole file.
    if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) {
      r.error = LastError();
      break;
    }
    if (n == 0) break;
    out.append(buf, n);
    // Tested after each piece, so the read may pass the limit by up to one buffer. With a limit of
    // 4096, a file of 4096 bytes is returned, while one of 5000 is read in and then dropped.
    if (limit >= 0 && static_cast<std::int64_t>(out.size()) > limit) {
      r.too_large = true;
      out.clear();
      break;
    }
  }
  CloseHandle(h);
  return r;
}

int ReplaceableFile(const std::string& path, int* mode) {
  *mode = -1;
  DWORD a = Attributes(path);
  // A path without attributes counts as missing, and `mode` stays -1 throughout, as there are no
  // permission bits here.
  if (a == INVALID_FILE_ATTRIBUTES) return 0;
  if (a & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
  // Not every file system refuses to rename over a read-only file.
  if (a & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
  // A link would be replaced by a copy of what it points to.
  if (a & FILE_ATTRIBUTE_REPARSE_POINT) return kErrNotPlain;
  return 0;
}

int WriteNewFile(const std::string& path, std::string_view bytes, std::string_view fault_target,
                 const NewFile& how) {
  const std::wstring wide = WidePath(path);
  // CREATE_NEW tests for the name and creates it in one step, so two writers cannot both get it.
  // The share mode of 0 keeps everyone else out until the handle is closed.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         how.hidden ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    // Two system codes mean "exists"; they are folded into the one that equals kErrExists, which
    // callers compare with.
    return static_cast<int>(e == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : e);
  }
  int err = WriteAll(h, bytes);
  if (err == 0 && WriteFaultFor(fault_target)) err = kErrNoSpace;
  if (err == 0 && how.sync && !FlushFileBuffers(h)) err = LastError();
  // CloseHandle stands first in the condition so that it runs after a failure too: the file was
  // opened without sharing, and the delete below would be refused while the handle is open. The
  // first error is the one kept.
  if (!CloseHandle(h) && err == 0) err = LastError();
  if (err != 0) DeleteFileW(wide.c_str());
  return err;
}

int Unhide(const std::string& path) {
  // Sets the whole attribute set, so any other flag, such as read-only, goes together with the
  // hidden one.
  return SetFileAttributesW(WidePath(path).c_str(), FILE_ATTRIBUTE_NORMAL) ? 0 : LastError();
}

int RenameOver(const std::string& from, const std::string& to) {
  // MOVEFILE_WRITE_THROUGH makes the call wait until the move is on disk, which matters as
  // SyncFolder does nothing here. A move to another volume fails, since copying is not allowed by
  // the flags.
  return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : LastError();
}

int RenameNew(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING the system itself refuses an existing target, so no separate
  // check, with a gap after it, is needed.
  return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_WRITE_THROUGH)
             ? 0
             : LastError();
}

// A folder's entries reach the disk with the files' own flushes there.
int SyncFolder(const std::string&) {
  return 0;
}

int RemoveOneFile(const std::string& path) {
  return DeleteFileW(WidePath(path).c_str()) ? 0 : LastError();
}

int RemoveOneDir(const std::string& path) {
  // Succeeds only on an empty folder, so callers remove the files first.
  return RemoveDirectoryW(WidePath(path).c_str()) ? 0 : LastError();
}

int MakeOneDir(const std::string& path) {
  // Makes one level only: a missing parent is an error, which is why ScratchFolder walks down the
  // parents itself.
  if (CreateDirectoryW(WidePath(path).c_str(), nullptr)) return 0;
  const DWORD e = GetLastError();
  return static_cast<int>(e == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : e);
}

bool IsLink(const std::string& path) {
  std::string p = path;
  DropTrailingSep(p);
  const DWORD a = Attributes(p);
  // The comparison comes first because the failure value has the reparse bit set too, and a
  // missing path would pass for a link.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::string ResolvedFolder(const std::string& path) {
  const std::wstring wide = WidePath(path);
  // Asked with no buffer, the call returns the room needed with the ending null; the second call
  // returns the length without it. For "C:\a" that is 5, then 4, and the resize cuts the null off.
  DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return {};
  std::wstring buf(n, L'\0');
  n = GetFullPathNameW(wide.c_str(), n, buf.data(), nullptr);
  buf.resize(n);
  auto out = NarrowName(buf.c_str());
  if (!out || !DirExists(*out)) return {};
  if (out->empty() || !IsDirSep(out->back())) *out += kDirSep;
  return *out;
}

std::string HostName() {
  wchar_t buf[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(buf, &n)) return "host";
  auto name = NarrowName(buf);
  return name ? *name : "host";
}

std::int64_t ProcessStart(int pid) {
  if (pid <= 0) return -1;
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // Access denied means that the process is there but closed to us, so it counts as running with
  // an unknown start (0). Other errors count as no such process.
  if (!h) return GetLastError() == ERROR_ACCESS_DENIED ? 0 : -1;
  // Stays 0 when the times cannot be had. A known start is in 100 ns steps since 1970 and raised
  // to at least 1, so it never looks like the 0 or -1 with their own meaning.
  std::int64_t start = 0;
  DWORD code = 0;
  FILETIME created, exited, kernel, user;
  // An ended process can still be opened while someone holds a handle to it, so a successful open
  // does not prove that it runs; the exit code does.
  if (GetExitCodeProcess(h, &code) && code != STILL_ACTIVE)
    start = -1;
  else if (GetProcessTimes(h, &created, &exited, &kernel, &user))
    start = std::max<std::int64_t>(1, FileTimeNs(created) / 100);
  CloseHandle(h);
  return start;
}

std::intptr_t TryLockFile(const std::string& path, std::string_view owner, int* err) {
  // Others may read who holds it, but no one may open it for writing: the
  // share mode is honoured by network shares too.
  HANDLE h = CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // Kept at once, as FileExists below calls the system again and may change the last error.
    const DWORD e = GetLastError();
    // A file being removed by the holder before refuses access too.
    const bool busy = e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION ||
                      (e == ERROR_ACCESS_DENIED && FileExists(path));
    *err = busy ? kLockBusy : static_cast<int>(e);
    return kNoLock;
  }
  // OPEN_ALWAYS keeps the text of an earlier owner. The position is 0 after opening, so this
  // empties the file; otherwise a shorter new text would leave the old one's tail behind it.
  SetEndOfFile(h);
  (void)WriteAll(h, owner);
  return reinterpret_cast<std::intptr_t>(h);
}

void UnlockFile(std::intptr_t handle, const std::string& path) {
  // A lock taken without a file has nothing to close, and a file at `path` would not be its own to
  // delete.
  if (handle == kNoLock) return;
  // Closed before the delete, because the handle does not share deletion and would block it.
  CloseHandle(reinterpret_cast<HANDLE>(handle));
  // Fails, leaving it, when the next holder has opened it already.
  DeleteFileW(WidePath(path).c_str());
}

std::vector<DirEntry> ListMatching(const std::string& folder, const std::string& pattern) {
  std::vector<DirEntry> out;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(WidePath(folder + pattern).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    auto name = NarrowName(fd.cFileName);
    // Names without a narrow form are left out. In a do-while loop `continue` goes to the
    // condition, so FindNextFileW still moves on.
    if (!name || *name == "." || *name == "..") continue;
    DirEntry e;
    e.name = std::move(*name);
    e.is_dir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    e.hidden = (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    e.system = (fd.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    e.is_link = (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    out.push_back(std::move(e));
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return out;
}

}  // namespace sys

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
  // The size comes in two halves: high 1 and low 0 make 4294967296 bytes.
  return StampWith(static_cast<std::int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow,
                   FileTimeNs(data.ftLastWriteTime));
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
  // The current folder belongs to the whole process, so relative paths in other threads change
  // with it.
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
  // Only the first letter of `drive` counts: "D:\x" probes the root of D:. CREATE_NEW below keeps
  // the probe from touching a file that already has the name.
  std::wstring probe = WidePath(UniqueFileName(std::string(1, text.front()) + ":\\~!789.~~~"));
  UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS);  // no "insert a disk" box
  HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  // The error mode is process-wide, so it is put back before any return.
  SetErrorMode(old_mode);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  DeleteFileW(probe.c_str());
  return true;
}

}  // namespace kw

#endif  // _WIN32
