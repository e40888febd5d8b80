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

// Files of one folder replaced all together. Every new file is written
// beside its target under a scratch name and flushed to disk, then a commit
// record names them, then they are renamed over their targets and the record
// goes. After a crash at any instant the folder holds every old file or, once
// RecoverFolder has run, every new one.
class FolderCommit {
 public:
  // The caller has run RecoverFolder on `folder` first.
  explicit FolderCommit(std::string_view folder);
  ~FolderCommit();  // an unfinished commit before its record leaves the old files
  FolderCommit(const FolderCommit&) = delete;
  FolderCommit& operator=(const FolderCommit&) = delete;

  // Throws IoError naming the target; nothing in the folder has changed then.
  // A name added again replaces what was added for it before.
  void Add(std::string_view name, std::string_view bytes);
  // What was added for `name`, read back from its scratch file; nullopt
  // when nothing was.
  std::optional<std::string> Pending(std::string_view name) const;
  // Throws IoError. A failure after the record was written leaves the record:
  // the next RecoverFolder completes the commit.
  void Commit();

 private:
  std::string folder_;                                      // ends in a separator
  std::vector<std::pair<std::string, std::string>> files_;  // scratch name, target name
  bool recorded_ = false;
};

// Finishes a commit whose record is in `folder` and, with `sweep`, removes
// scratch files that no record names (without, a folder with no record costs
// one look). False when a recorded commit could not be finished (the record
// then stays for the next try).
bool RecoverFolder(std::string_view folder, bool sweep = true);

// A folder built whole under a scratch name beside its target, then renamed
// into place, so a new, copied or exported act-order appears complete or not at all.
class ScratchFolder {
 public:
  // Creates the missing parents of `target` and the scratch folder; throws IoError.
  explicit ScratchFolder(std::string_view target);
  ~ScratchFolder();  // not placed: removed with its files
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The scratch folder, ending in a separator.
  const std::string& path() const { return path_; }
  // A new file of the folder, flushed to disk; throws IoError naming the target.
  void Write(std::string_view name, std::string_view bytes);
  // Renames the folder to its target; throws IoError when the target exists
  // by now or the rename fails.
  void Place();

 private:
  std::string target_;  // without the trailing separator
  std::string path_;
  bool placed_ = false;
};

// Renames a folder that holds no subfolder to a scratch name beside it, then
// removes its files and it: it is gone at once, and what a crash leaves is
// a scratch folder. False, changing nothing, when it cannot be renamed.
bool RemoveFolderWhole(std::string_view folder);

// Removes the scratch folders an interrupted command left directly in `folder`,
// with whatever they hold.
void RemoveScratchFolders(std::string_view folder);

// Renames a folder whole to `target`, never over anything there, and flushes
// both parents, so the move is on disk once it returns. False, changing
// nothing, when it cannot be renamed.
bool MoveFolder(std::string_view folder, std::string_view target);
// As RemoveFolderWhole, for a folder with subfolders too: renamed out of
// sight first, so what a crash leaves is a scratch folder.
bool RemoveTree(std::string_view folder);

}  // namespace kw
