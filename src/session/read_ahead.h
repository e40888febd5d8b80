// The start-up read-ahead: the lists and the Acts folder's subfolders
// read on another thread while the window is being built. What it read is
// taken only for a file or folder that has not changed since (and had not
// been changed within two seconds before); anything else is read again.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ref_list.h"

namespace kw {

class ReadAhead {
 public:
  ReadAhead();
  ~ReadAhead();

  // Starts the reading; a second call does nothing.
  void Start(const std::string& acts_folder, const std::string& sys_folder);
  // The reading has finished (false when none was started).
  bool Finished() const;

  // Waits for the reading and keeps its result for the calls below.
  void Wait();
  // Fills `list` from the list file `index` (ListFilesInOrder) at `path` as
  // read ahead; false when that reading may not be used.
  bool TakeList(std::size_t index, const std::string& path, RefList& list);
  // The subfolders of `folder` as read ahead, once; nullopt when they may not be used.
  std::optional<std::vector<std::string>> TakeSubfolders(const std::string& folder);
  // Forgets what was not taken.
  void Drop();

 private:
  struct Files;
  // What may still be taken.
  std::unique_ptr<Files> taken_;
  // Last, so it is waited for before anything it could outlive.
  std::future<std::unique_ptr<Files>> reading_;
};

}  // namespace kw
