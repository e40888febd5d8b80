// Files, folders and the program's own file conventions. Every file the
// program writes is written whole to a temporary file beside it and renamed
// over the old one, so a crash leaves the old file or the new, never a torn one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/platform.h"

namespace kw {

// A write the system refused; the message (Windows-1251) names the file.
class IoError : public std::runtime_error {
 public:
  explicit IoError(const std::string& message) : std::runtime_error(message) {}
};

// What the user is told of a file that could not be read.
std::string UnreadableFileText(std::string_view path);

bool FileExists(std::string_view path);
bool DirExists(std::string_view path);

// What a file or folder looked like, to tell later whether it has changed.
struct FileStamp {
  bool exists = false;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;  // since 1970
  // Hard links; a folder has 2 plus one per subfolder on most POSIX file
  // systems (fewer where a file system does not count them). 0: unknown.
  std::int64_t links = 0;
  // Modified so shortly before the stamp was taken that a change right after
  // could carry the same time (file systems count time in steps up to 2 s).
  bool recent = false;
};
FileStamp StampOf(std::string_view path);
// Both stamps show the same file: existence, size and modification time.
bool SameStamp(const FileStamp& a, const FileStamp& b);

// The whole file, or nullopt when it is missing or unreadable.
std::optional<std::string> ReadFileBytes(std::string_view path);

// The largest act file, list or template the program reads: a bigger one
// would cost memory out of all proportion, and reading it in part and
// writing it back would lose the rest.
inline constexpr std::int64_t kMaxFileBytes = std::int64_t{64} << 20;
// A file over that size, refused; the message (Windows-1251) names it.
class FileTooLarge : public IoError {
 public:
  using IoError::IoError;
};
// As ReadFileBytes and ReadLinesFile, but throws FileTooLarge for a file
// larger than kMaxFileBytes, reading none of it.
std::optional<std::string> ReadFileLimited(std::string_view path);
std::optional<std::vector<std::string>> ReadLinesLimited(std::string_view path);
// Throws FileTooLarge when `path` is a file larger than kMaxFileBytes: one
// the program never read is never written over.
void RefuseOverLimit(std::string_view path);
// As ReadFileBytes, with the stamp of the file as it was opened (not existing
// when it could not be opened); nullopt too for a file over kMaxFileBytes.
std::optional<std::string> ReadFileStamped(std::string_view path, FileStamp& stamp);
// Throws IoError when the file cannot be written; the old file then stays intact.
void WriteFileAtomic(std::string_view path, std::string_view bytes);
// Lines of a text file (CR, LF or CR LF), nullopt when missing.
std::optional<std::vector<std::string>> ReadLinesFile(std::string_view path);
// Every line followed by CR LF.
void WriteLinesFile(std::string_view path, const std::vector<std::string>& lines);

// Tests make writes fail: the hook gets the target path and returns true to fail it.
void SetWriteFaultForTesting(std::function<bool(std::string_view)> hook);

bool CopyOneFile(std::string_view source, std::string_view target);
// Names of the files a mask copy takes: plain files only, no hidden, system or scratch ones.
std::vector<std::string> FilesByMask(std::string_view mask);
int CopyFilesByMask(std::string_view mask, std::string_view target);
int DeleteFilesByMask(std::string_view mask);
void MakePath(std::string_view path);
std::string CleanPathCopy(std::string_view text);
void NormalizeDirPath(std::string& path);
std::string NormalizeDirPathCopy(std::string_view path);
bool DeleteDir(std::string_view path);
bool ChangeDir(std::string_view path);
std::string CurrentDir();
// `path` as it names a file from the current folder: a relative one joined
// to it, so that a later change of the current folder changes nothing. On
// Windows every "/" becomes "\", the separator the program's paths use there.
std::string AbsolutePath(std::string_view path);
// The folder as the system finds it, links and "." and ".." levels
// resolved, ending in a separator; "" when it does not exist.
std::string ResolvedFolder(std::string_view path);
// True when `path` itself is a symbolic link (a reparse point on Windows).
bool IsLinkPath(std::string_view path);
std::string UniqueFileName(std::string_view name);
bool IsDriveWritable(std::string_view drive);

// Subfolder names of a folder, sorted, scratch folders left out, and hidden
// ones too unless `keep_hidden` (given the name) keeps them.
std::vector<std::string> ListSubfolders(
    std::string_view folder, const std::function<bool(const std::string&)>& keep_hidden = {});
// The same from a listing already made (ListDir).
std::vector<std::string> SubfoldersOf(
    std::vector<DirEntry> entries, const std::function<bool(const std::string&)>& keep_hidden = {});

// The program's own temporary files and folders (".~ " and more): never
// listed, read as data or copied. No name made from an act number has a blank.
bool IsScratchName(std::string_view name);

}  // namespace kw
