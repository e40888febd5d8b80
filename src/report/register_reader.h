// The register: every act folder under Acts, read without writing anything
// and without failing on a folder that is broken or no act-order at all.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "report/register_index.h"
#include "report/register_records.h"
#include "util/files.h"

namespace kw {

// How far a Refresh looks for changes.
enum class RegisterCheck {
  // Only Acts' own stamp and the folders the system said changed (its change
  // notifications, handed to Refresh): nothing else is looked at.
  kNotified,
  // Each folder's own stamp: an entry added, removed or renamed (every save
  // renames its files into the folder) changes it. Cheap: one look per folder.
  kFolders,
  // Each act file's stamp too, for a file written in place.
  kFull,
};

// Reads the act folders under one Acts folder, subfolders made by numbers
// with "\" included. Refresh reads again only the folders whose folder or
// files changed (size and modification time) since the last reading, or
// since the register index (LoadIndex) saw them.
class RegisterReader {
 public:
  explicit RegisterReader(std::string acts_folder);
  ~RegisterReader();

  // True when anything was read anew or a folder came or went.
  // `notified`: folders (relative to Acts, "/" between levels) the system
  // said changed, for kNotified.
  bool Refresh(RegisterCheck check = RegisterCheck::kFull,
               const std::unordered_set<std::string>& notified = {});
  // Makes a Refresh running on another thread stop at the next folder (its
  // reading is then partial); for a window that closes.
  void Cancel() { cancelled_ = true; }
  bool cancelled() const { return cancelled_; }

  // Takes what the index knew of each folder as the last reading, to be
  // checked by the next Refresh; false (nothing taken) when it cannot be read.
  bool LoadIndex(RegisterIndex& index);
  // Writes into the index what changed since the last LoadIndex or SaveIndex;
  // false when it could not (it is then written at the next SaveIndex).
  bool SaveIndex(RegisterIndex& index);
  // Folders to be written by the next SaveIndex.
  std::size_t unsaved() const;

  // The running Refresh: folders read so far of those it must read (both 0
  // until it knows them). Safe to ask from another thread.
  int progress_read() const { return progress_read_; }
  int progress_total() const { return progress_total_; }

  // In folder order (the act list's order, depth first). Valid until the next Refresh.
  const std::vector<const ActRecord*>& records() const { return records_; }
  // Folders read (not taken from the last reading) by the last Refresh.
  int folders_read() const { return folders_read_; }
  const std::string& acts_folder() const { return acts_folder_; }
  // The folder's path as the act list names it (ends in the separator).
  std::string PathOf(const ActRecord& record) const;
  // Every folder the last Refresh walked, Acts first, each ending in the
  // separator: what a window watches for the system's change notifications.
  std::vector<std::string> FolderPaths() const;
  // A folder's path (as FolderPaths gives it, with or without the separator)
  // relative to Acts, "/" between levels; nullopt for one outside Acts.
  std::optional<std::string> RelativeOf(const std::string& path) const;

  // The files an act folder is read from, in reading order.
  static const std::vector<std::string>& FilesRead();

 private:
  struct Folder;
  void LookAhead();
  void Walk(const std::string& path, const std::string& rel, int depth, RegisterCheck check,
            const std::unordered_set<std::string>& notified, std::vector<Folder*>& order,
            std::vector<Folder*>& to_read);

  std::string acts_folder_;
  std::unordered_map<std::string, std::unique_ptr<Folder>> cache_;
  std::vector<const ActRecord*> records_;
  std::vector<std::string> removed_;  // gone since the last SaveIndex
  int folders_read_ = 0;
  std::atomic<int> progress_read_{0};
  std::atomic<int> progress_total_{0};
  unsigned generation_ = 0;
  std::atomic<bool> cancelled_{false};
};

// One act folder read now, without any cache; `rel` names it in the record.
// False when the folder holds neither ThisAct.ini nor any act file.
bool ReadActRecord(const std::string& folder, const std::string& rel, ActRecord& record);

}  // namespace kw
