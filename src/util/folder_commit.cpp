/*
 * Changes a folder through scratch names and renames, so that a crash can be undone or completed.
 * FolderCommit flushes new files under scratch names, writes a record pairing them with their
 * targets, and then renames them; RecoverFolder reads a record left behind and does the renames
 * still missing. The record is the turning point: before it scratch files are waste to sweep,
 * after it they are the only copy of the new data. ScratchFolder and RemoveFolderWhole need no
 * record, as a single rename puts a folder in place or takes it away.
 */
#include "util/folder_commit.h"

#include <utility>

#include "util/files.h"
#include "util/files_system.h"
#include "util/folder_lock.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw {

namespace {

constexpr std::string_view kRecordName = ".~ commit";
constexpr std::string_view kRecordHead = "KW-COMMIT 1";
// The last line of a record: without it RecoverFolder takes the record as cut short and renames
// nothing.
constexpr std::string_view kRecordEnd = "END";

// Keeps `folder + name` inside the folder: "..", "a/b" and "C:x" are all refused.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (IsDirSep(c) || c == '/' || c == ':' || c == '\0') return false;
  return true;
}

}  // namespace

FolderCommit::FolderCommit(std::string_view folder) : folder_(WithSep(folder)) {}

FolderCommit::~FolderCommit() {
  // Once the record is written it names these scratch files, and removing them would take away
  // what RecoverFolder needs to finish.
  if (recorded_) return;
  for (const auto& f : files_) sys::RemoveOneFile(folder_ + f.first);
}

void FolderCommit::Add(std::string_view name, std::string_view bytes) {
  const std::string target = folder_ + std::string(name);
  sys::NewFile how;
  // Checked before anything is written. On success `how.mode` carries the target's permission
  // bits, where there are any, over to the scratch file.
  if (int refused = sys::ReplaceableFile(target, &how.mode))
    throw IoError(WriteErrorText(target, refused));
  // Written before an earlier scratch file for the same name is removed, so when this throws, the
  // earlier content still stands.
  std::string scratch = WriteScratch(folder_, name, bytes, target, how);
  for (auto& f : files_)
    if (f.second == name) {
      sys::RemoveOneFile(folder_ + f.first);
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
  // One line for each file, scratch name, tab, target name, between the head and END: two files
  // make four lines.
  for (const auto& [scratch, target] : files_) record += scratch + "\t" + target + "\n";
  record += std::string(kRecordEnd) + "\n";
  const std::string record_path = folder_ + std::string(kRecordName);
  sys::RemoveOneFile(record_path);  // one a failed recovery left names nothing that still exists
  int err = sys::WriteNewFile(record_path, record, record_path, {});
  // The scratch files' names and the record must be on disk before any rename.
  if (err == 0) err = sys::SyncFolder(folder_);
  if (err != 0) {
    // `recorded_` is still false, so with the record gone the destructor removes the scratch files
    // and the old state remains.
    sys::RemoveOneFile(record_path);
    throw IoError(WriteErrorText(record_path, err));
  }
  // Set before the first rename, since a failure halfway must leave the remaining scratch files
  // for recovery.
  recorded_ = true;
  for (const auto& [scratch, target] : files_)
    if (int e = sys::RenameOver(folder_ + scratch, folder_ + target))
      throw IoError(WriteErrorText(folder_ + target, e));
  // The renames must be on disk before the record goes; otherwise a crash could keep the removal
  // and lose a rename.
  if (int e = sys::SyncFolder(folder_)) throw IoError(WriteErrorText(folder_, e));
  sys::RemoveOneFile(record_path);
}

bool RecoverFolder(std::string_view folder_in, bool sweep) {
  const std::string folder = WithSep(folder_in);
  const std::string record_path = folder + std::string(kRecordName);
  if (auto bytes = ReadFileBytes(record_path)) {
    const std::vector<std::string> lines = SplitLines(*bytes);
    // A record cut short by a crash was never followed by a rename.
    bool whole = lines.size() >= 2 && lines.front() == kRecordHead && lines.back() == kRecordEnd;
    std::vector<std::pair<std::string, std::string>> renames;
    // Runs over the lines between head and END: with four lines, over 1 and 2.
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
      // Only collected here, so that a bad line further down stops every rename and not just its
      // own.
      renames.emplace_back(std::move(scratch), std::move(target));
    }
    if (whole) {
      // A scratch file that is missing was renamed before the crash, so it is passed over; this
      // lets recovery be repeated after a failure of its own.
      for (const auto& [scratch, target] : renames)
        if (FileExists(folder + scratch) && sys::RenameOver(folder + scratch, folder + target) != 0)
          return false;
      if (sys::SyncFolder(folder) != 0) return false;
    }
    sys::RemoveOneFile(record_path);
  } else if (FileExists(record_path)) {
    return false;  // a record that cannot be read now keeps its scratch files
  }
  if (!sweep) return true;
  SweepScratchFiles(folder);
  return true;
}

ScratchFolder::ScratchFolder(std::string_view target_in) {
  target_ = TrimCopy(target_in);
  while (target_.size() > 1 && IsDirSep(target_.back())) target_.pop_back();
  const std::string parent = FolderOf(target_);
  const std::string base = target_.substr(parent.size());
  // "C:\x" splits into "C:\" and "x". A target without any separator has no parent to build beside
  // and is refused.
  if (base.empty() || parent.empty()) throw IoError(WriteErrorText(target_, sys::kErrNotFound));
  // The parents one by one, so that a refusal is reported with its own reason.
  int err = 0;
  // For the parent "C:\a\b\" this tries "C:\a" and "C:\a\b", passing over the drive. A level that
  // appears in the meantime is no error; what counts is whether the parent exists afterwards.
  for (std::size_t i = 1; i < parent.size(); ++i) {
    if (!IsDirSep(parent[i]) || (i == 2 && parent[1] == ':')) continue;
    const std::string level = parent.substr(0, i);
    if (DirExists(level)) continue;
    if (int e = sys::MakeOneDir(level); e != 0 && e != sys::kErrExists) err = e;
  }
  if (!DirExists(parent)) throw IoError(WriteErrorText(target_, err ? err : sys::kErrNotFound));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = parent + ScratchName(base);
    err = sys::MakeOneDir(path);
    if (err == 0) {
      path_ = path + kDirSep;
      return;
    }
    // Only a name already taken is worth another try with a fresh one; any other error would come
    // again.
    if (err != sys::kErrExists) break;
  }
  throw IoError(WriteErrorText(target_, err));
}

ScratchFolder::~ScratchFolder() {
  if (placed_ || path_.empty()) return;
  for (const DirEntry& e : ListDir(path_))
    if (!e.is_dir) sys::RemoveOneFile(path_ + e.name);
  sys::RemoveOneDir(path_.substr(0, path_.size() - 1));
}

void ScratchFolder::Write(std::string_view name, std::string_view bytes) {
  const std::string target = target_ + kDirSep + std::string(name);
  if (int err = sys::WriteNewFile(path_ + std::string(name), bytes, target, {}))
    throw IoError(WriteErrorText(target, err));
}

void ScratchFolder::Place() {
  int err = sys::SyncFolder(path_);
  if (err == 0) err = sys::RenameNew(path_.substr(0, path_.size() - 1), target_);
  if (err != 0) throw IoError(WriteErrorText(target_, err));
  // Set before the last sync: after the rename the folder is in place and not the destructor's to
  // remove, even if that sync fails.
  placed_ = true;
  if (int e = sys::SyncFolder(FolderOf(target_))) throw IoError(WriteErrorText(target_, e));
}

bool RemoveFolderWhole(std::string_view folder_in) {
  std::string folder = TrimCopy(folder_in);
  while (folder.size() > 1 && IsDirSep(folder.back())) folder.pop_back();
  const std::string parent = FolderOf(folder);
  // A drive's root ends here: "C:\" is trimmed to "C:", which has no parent.
  if (parent.empty() || folder.size() == parent.size()) return false;
  // Renamed aside, a link would lead the removal to the files it points to.
  if (sys::IsLink(folder)) return false;
  for (const DirEntry& e : ListDir(folder + kDirSep))
    if (e.is_dir) return false;
  const std::string aside = parent + ScratchName(folder.substr(parent.size()));
  // From this rename on the folder counts as removed, so the result is true even if a file below
  // cannot be deleted; RemoveScratchFolders can take the rest later.
  if (sys::RenameNew(folder, aside) != 0) return false;
  sys::SyncFolder(parent);
  for (const DirEntry& e : ListDir(aside + kDirSep)) sys::RemoveOneFile(aside + kDirSep + e.name);
  sys::RemoveOneDir(aside);
  return true;
}

void SweepScratchFiles(std::string_view folder_in) {
  const std::string folder = WithSep(folder_in);
  for (const DirEntry& e : ListDir(folder))
    if (!e.is_dir && IsScratchName(e.name) && e.name != kRecordName && !IsLockName(e.name) &&
        ScratchOwnerGone(e.name))
      sys::RemoveOneFile(folder + e.name);
}

void RemoveScratchFolders(std::string_view folder_in) {
  const std::string folder = WithSep(folder_in);
  RemoveStaleLocks(folder);
  for (const DirEntry& e : ListDir(folder)) {
    // Never into a link, and never what a running program is building.
    if (!e.is_dir || e.is_link || !IsScratchName(e.name) || !ScratchOwnerGone(e.name)) continue;
    const std::string path = folder + e.name + kDirSep;
    for (const DirEntry& f : ListDir(path))
      if (!f.is_dir) sys::RemoveOneFile(path + f.name);
    sys::RemoveOneDir(folder + e.name);
  }
}

}  // namespace kw
