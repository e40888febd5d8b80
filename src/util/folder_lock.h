// One writer per act folder at a time, across processes and computers that
// share the folder: an advisory lock file beside the folder (".~lock NAME"
// in its parent, so the folder itself can be renamed while it is held)
// naming its holder. The system lets the lock go when its holder ends
// however it ends, so a lock left by a killed program is simply taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/files.h"

namespace kw {

// Another program held the folder past the wait; the message (Windows-1251)
// names the folder and the holder. Nothing has been changed then.
class FolderBusy : public IoError {
 public:
  using IoError::IoError;
};

class FolderLock {
 public:
  // Waits up to FolderLockWaitMs() for the lock; throws FolderBusy. Where no
  // lock file can be made (a read-only parent) the folder is taken unlocked:
  // whatever is written there then fails on its own.
  explicit FolderLock(std::string_view folder);
  // As above, but nullopt instead of FolderBusy after `wait_ms`.
  static std::optional<FolderLock> Try(std::string_view folder, int wait_ms);
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&&) = delete;
  FolderLock(const FolderLock&) = delete;

 private:
  FolderLock() = default;
  // Empty when taken; else the holder's text when busy.
  bool Take(std::string_view folder, int wait_ms, std::string* holder);
  std::string key_;   // the folder as this process tells folders apart
  std::string path_;  // the lock file
  std::intptr_t handle_ = -1;
};

// The lock file of a folder.
std::string FolderLockPath(std::string_view folder);
// True for the name of a lock file (which no sweep removes).
bool IsLockName(std::string_view name);
// Removes the lock files in `folder` no one holds (a killed command's).
void RemoveStaleLocks(std::string_view folder);

// How long a command waits for a folder another holds (5 s; tests shorten it).
int FolderLockWaitMs();
void SetFolderLockWaitForTesting(int ms);

}  // namespace kw
