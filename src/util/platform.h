// Where the program's Windows-1251 paths meet the operating system.
// On POSIX "/" is the separator and "\" in a path acts as one too; a drive
// prefix "X:" is mapped to a folder by the drive map (the program's settings
// file gives it, see format/settings_file). On Windows paths go through the
// wide (UTF-16) API.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

#ifdef _WIN32
inline constexpr char kDirSep = '\\';
inline constexpr bool kPosix = false;
#else
inline constexpr char kDirSep = '/';
inline constexpr bool kPosix = true;
#endif

// "\" everywhere, "/" too on POSIX.
bool IsDirSep(char c);

// Maps a drive letter to its folder, nullopt when there is no such drive (POSIX).
using DriveMap = std::function<std::optional<std::string>(char letter)>;
// The map every later path lookup uses; null: no drives. It may be called
// from any thread.
void SetDriveMap(DriveMap map);
// The folder a drive letter stands for, or nullopt when there is no such drive.
std::optional<std::string> DriveFolder(char letter);

// A Windows-1251 path as the file system names it (UTF-8 on POSIX), or
// nullopt when the path names a drive that does not exist.
std::optional<std::string> NativePath(std::string_view path);
// A name read from the file system as Windows-1251, or nullopt when it
// holds a character Windows-1251 cannot hold.
std::optional<std::string> FromNativeName(std::string_view native);

struct DirEntry {
  std::string name;  // Windows-1251
  bool is_dir = false;
  bool hidden = false;   // a name starting with "." on POSIX
  bool system = false;   // never on POSIX
  bool is_link = false;  // a symbolic link (a junction or other reparse point on Windows)
};
// Entries of a folder (not "." and ".."). Names Windows-1251 cannot hold are
// skipped, and so on POSIX are devices, pipes, sockets and broken links. An
// empty folder text means the current folder.
// `unreadable` (when given) tells a folder that is there but cannot be listed
// (no access, a path too long) from an empty one.
std::vector<DirEntry> ListDir(std::string_view folder, bool* unreadable = nullptr);

// "*" and "?" wildcards, without regard to letter case as Windows matches.
bool MatchMask(std::string_view pattern, std::string_view name);

// The absolute folder of the running executable, ending in a separator.
std::string ExecutableFolder();
// False when Windows-1251 cannot hold that folder's name: ExecutableFolder
// then names some other folder, or none.
bool ExecutableFolderFitsCp1251();
// The executable's file name with its extension, without its folder.
std::string ExecutableFileName();

#ifndef _WIN32
// A file's bytes, its name taken as given without the drive map (so the
// map's own file is read without it); nullopt when missing or unreadable.
std::optional<std::string> ReadFileUnmapped(const std::string& path);
#endif

#ifdef _WIN32
// The wide (UTF-16) form of a Windows-1251 path for the W functions.
std::wstring WidePath(std::string_view path);
// A wide name as Windows-1251, or nullopt when Windows-1251 cannot hold it.
std::optional<std::string> NarrowName(const wchar_t* wide);
#endif

}  // namespace kw
