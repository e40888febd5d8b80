// Several files of a folder replaced together, and folders put in place
// whole, so that a crash at any instant leaves the old state or the new.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kw {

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

// Removes the scratch files a killed save left in `folder` (not a commit
// record, a lock, or what a running program is writing).
void SweepScratchFiles(std::string_view folder);

// Removes the scratch folders an interrupted command left directly in
// `folder`: only those whose program has ended, never through a link.
void RemoveScratchFolders(std::string_view folder);

}  // namespace kw
