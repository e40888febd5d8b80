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
#include <vector>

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
  // Modified so shortly before the stamp was taken that a change right after
  // could carry the same time (file systems count time in steps up to 2 s).
  bool recent = false;
};
FileStamp StampOf(std::string_view path);
// Both stamps show the same file: existence, size and modification time.
bool SameStamp(const FileStamp& a, const FileStamp& b);

// The whole file, or nullopt when it is missing or unreadable.
std::optional<std::string> ReadFileBytes(std::string_view path);
// Throws IoError when the file cannot be written; the old file then stays intact.
void WriteFileAtomic(std::string_view path, std::string_view bytes);
// Lines of a text file (CR, LF or CR LF), nullopt when missing.
std::optional<std::vector<std::string>> ReadLinesFile(std::string_view path);
// Every line followed by CR LF.
void WriteLinesFile(std::string_view path, const std::vector<std::string>& lines);

// Tests make writes fail: the hook gets the target path and returns true to fail it.
void SetWriteFaultForTesting(std::function<bool(std::string_view)> hook);

bool CopyOneFile(std::string_view source, std::string_view target);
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

// Subfolder names of a folder, sorted, hidden ones left out.
std::vector<std::string> ListSubfolders(std::string_view folder);

}  // namespace kw
