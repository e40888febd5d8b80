// The register: every act folder under Acts, read without writing anything
// and without failing on a folder that is broken or no act-order at all.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "report/register_records.h"
#include "util/files.h"

namespace kw {

// Reads the act folders under one Acts folder, subfolders made by numbers
// with "\" included. Refresh reads again only the folders whose folder or
// files changed (size and modification time) since the last reading.
class RegisterReader {
 public:
  explicit RegisterReader(std::string acts_folder);
  ~RegisterReader();

  // True when anything was read anew or a folder came or went.
  bool Refresh();
  // Makes a Refresh running on another thread stop at the next folder (its
  // reading is then partial); for a window that closes.
  void Cancel() { cancelled_ = true; }

  // In folder order (the act list's order, depth first). Valid until the next Refresh.
  const std::vector<const ActRecord*>& records() const { return records_; }
  // Folders read (not taken from the last reading) by the last Refresh.
  int folders_read() const { return folders_read_; }
  const std::string& acts_folder() const { return acts_folder_; }
  // The folder's path as the act list names it (ends in the separator).
  std::string PathOf(const ActRecord& record) const;

  // The files an act folder is read from, in reading order.
  static const std::vector<std::string>& FilesRead();

 private:
  struct Folder;
  void Walk(const std::string& path, const std::string& rel, int depth, bool& changed);

  std::string acts_folder_;
  std::unordered_map<std::string, std::unique_ptr<Folder>> cache_;
  std::vector<const ActRecord*> records_;
  int folders_read_ = 0;
  unsigned generation_ = 0;
  std::atomic<bool> cancelled_{false};
};

// One act folder read now, without any cache; `rel` names it in the record.
// False when the folder holds neither ThisAct.ini nor any act file.
bool ReadActRecord(const std::string& folder, const std::string& rel, ActRecord& record);

}  // namespace kw
