#include "session/read_ahead.h"

#include <chrono>

#include "format/act_folder.h"
#include "format/list_files.h"
#include "util/files.h"

namespace kw {

// A file as the read-ahead found it, and what it read.
struct ReadAhead::Files {
  // In the order of ListFilesInOrder.
  struct List {
    FileStamp stamp;
    std::optional<std::vector<std::string>> lines;
  };
  std::string acts_folder;
  FileStamp acts_stamp;
  std::vector<std::string> subfolders;
  std::vector<List> lists;
};

namespace {

// What was read may be used: the file or folder is as it was then, and it
// had not been changed so shortly before that a later change could hide.
bool StillValid(const FileStamp& then, const std::string& path) {
  return !then.recent && SameStamp(then, StampOf(path));
}

}  // namespace

ReadAhead::ReadAhead() = default;
ReadAhead::~ReadAhead() = default;

void ReadAhead::Start(const std::string& acts_folder, const std::string& sys_folder) {
  if (reading_.valid()) return;
  reading_ = std::async(std::launch::async, [acts = acts_folder, sys = sys_folder] {
    auto files = std::make_unique<Files>();
    // Each stamp before its reading: a change in between shows at the check.
    files->acts_folder = acts;
    files->acts_stamp = StampOf(acts);
    files->subfolders = ListActsSubfolders(acts);
    for (const std::string& path : ListFilesInOrder(sys)) {
      FileStamp stamp = StampOf(path);
      files->lists.push_back({stamp, ReadListLines(path)});
    }
    return files;
  });
}

bool ReadAhead::Finished() const {
  return reading_.valid() &&
         reading_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void ReadAhead::Wait() {
  if (!reading_.valid()) return;
  try {
    taken_ = reading_.get();
  } catch (const std::exception&) {
    taken_.reset();  // everything is read again
  }
}

bool ReadAhead::TakeList(std::size_t index, const std::string& path, RefList& list) {
  if (!taken_ || index >= taken_->lists.size()) return false;
  Files::List& read = taken_->lists[index];
  if (!StillValid(read.stamp, path)) return false;
  list.Assign(std::move(read.lines));
  return true;
}

std::optional<std::vector<std::string>> ReadAhead::TakeSubfolders(const std::string& folder) {
  if (!taken_ || taken_->acts_folder != folder || !StillValid(taken_->acts_stamp, folder))
    return std::nullopt;
  taken_->acts_folder.clear();  // taken once
  return std::move(taken_->subfolders);
}

void ReadAhead::Drop() {
  taken_.reset();
}

}  // namespace kw
