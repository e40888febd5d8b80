// The few file operations each system does its own way (files_posix.cpp,
// files_windows.cpp), under one set of names for files.cpp and
// folder_commit.cpp. Private to util: paths are Windows-1251 as everywhere,
// results are 0 or the system's error number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <cerrno>
#endif

#include "util/platform.h"

namespace kw {
struct FileStamp;
}

namespace kw::sys {

#ifdef _WIN32
inline constexpr int kErrNoSpace = 112;  // ERROR_DISK_FULL
inline constexpr int kErrNotFound = 3;   // ERROR_PATH_NOT_FOUND
inline constexpr int kErrExists = 183;   // ERROR_ALREADY_EXISTS
inline constexpr int kErrBadName = 123;  // ERROR_INVALID_NAME
#else
inline constexpr int kErrNoSpace = ENOSPC;
inline constexpr int kErrNotFound = ENOENT;
inline constexpr int kErrExists = EEXIST;
inline constexpr int kErrBadName = EISDIR;
#endif
// A link or device where a plain file is to be written (no system error).
inline constexpr int kErrNotPlain = -2;

// The system's words for an error, ASCII only (kErrNotPlain: the program's own).
std::string SystemErrorText(int err);

// Now, in nanoseconds since 1970.
std::int64_t NowNs();
int ProcessId();

struct ReadOutcome {
  bool opened = false;
  int error = 0;           // a failure after the file was opened
  bool too_large = false;  // stopped at the limit the caller gave
};
// A plain file whole. `limit` (when not negative): a file larger than that is
// not read. `stamp` (when given): the file's stamp as it was opened.
ReadOutcome ReadWhole(std::string_view path, std::string& out, std::int64_t limit = -1,
                      FileStamp* stamp = nullptr);

// 0 when `path` is missing or a plain file the program may replace, with its
// permission bits in `mode` (-1 when missing or where there are none).
int ReplaceableFile(const std::string& path, int* mode);
struct NewFile {
  int mode = -1;        // permission bits (POSIX), -1: the default
  bool sync = true;     // flushed to disk before it is closed
  bool hidden = false;  // the hidden attribute (Windows), taken off again by Unhide
};
// Writes a file that must not exist yet (kErrExists leaves the other alone).
// A file that failed is removed again. The test hook may fail it as a full
// disk, by `fault_target`.
int WriteNewFile(const std::string& path, std::string_view bytes, std::string_view fault_target,
                 const NewFile& how);
// Takes the hidden attribute off a file (nothing on POSIX).
int Unhide(const std::string& path);
// Renames over whatever file is at `to`.
int RenameOver(const std::string& from, const std::string& to);
// Renames only when nothing is at `to` (not even an empty folder).
int RenameNew(const std::string& from, const std::string& to);
// Flushes a folder's entries (new names, renames) to disk.
int SyncFolder(const std::string& folder);
int RemoveOneFile(const std::string& path);
int RemoveOneDir(const std::string& path);
int MakeOneDir(const std::string& path);
// True when `path` itself is a symbolic link (a reparse point on Windows).
bool IsLink(const std::string& path);

// See ResolvedFolder (files.h).
std::string ResolvedFolder(const std::string& path);

// This computer's name, as other programs on a shared folder see it.
std::string HostName();
// When the process started, in the system's own units; -1 when there is no
// such process, 0 when it runs but its start cannot be told.
std::int64_t ProcessStart(int pid);

// An advisory lock file, held by an open handle the system lets go when the
// process ends however it ends. kLockBusy: another holds it.
inline constexpr std::intptr_t kNoLock = -1;
inline constexpr int kLockBusy = -1;
// Opens and locks `path` (creating it), then writes `owner` into it: the
// handle, or kNoLock with `*err` (kLockBusy when another holds it).
std::intptr_t TryLockFile(const std::string& path, std::string_view owner, int* err);
// Removes the lock file and lets the lock go.
void UnlockFile(std::intptr_t handle, const std::string& path);

// Entries of `folder` (ending in a separator, or empty) matching `pattern`,
// as the system's file search finds them.
std::vector<DirEntry> ListMatching(const std::string& folder, const std::string& pattern);

}  // namespace kw::sys

namespace kw {

// Shared by files.cpp and folder_commit.cpp.
std::string WriteErrorText(std::string_view path, int err);
// The text up to and including the last separator ("" when there is none).
std::string FolderOf(std::string_view path);
// `folder` ending in a separator (an empty one stays empty).
std::string WithSep(std::string_view folder);
// True when the test hook fails writes to `path`.
bool WriteFaultFor(std::string_view path);
// A stamp of the given size and time, `recent` as against the clock now.
FileStamp StampWith(std::int64_t size, std::int64_t modified_ns);
// A scratch name beside `base` no other process or earlier write of this
// one uses; it carries its owner (computer, process and its start).
std::string ScratchName(std::string_view base);
// This process as scratch names and lock files name it: "HOST~PID~START".
const std::string& OwnerToken();
// True when a scratch name's owner has ended on this computer, or the name
// names no owner (an older program's). Scratch of another computer's
// program is never taken for gone.
bool ScratchOwnerGone(std::string_view name);
// Writes `bytes` under a fresh scratch name in `folder` (see
// sys::WriteNewFile); the name, or throws IoError naming `target`.
std::string WriteScratch(const std::string& folder, std::string_view base, std::string_view bytes,
                         const std::string& target, const sys::NewFile& how);

}  // namespace kw
