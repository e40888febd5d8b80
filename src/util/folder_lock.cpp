/*
 * Keeps two programs, or two threads of one, from working on a folder at once, as far as a lock
 * file can be made there. Take first queues the thread on `g_held`, the keys this process holds,
 * then tries the lock file until a deadline that both waits share. The destructor lets go in
 * reverse: the file, then the key, then a wake-up for waiting threads. An empty `key_` means that
 * nothing is held, as after a failed Take or a move.
 */
#include "util/folder_lock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "util/clock.h"
#include "util/cp1251_table.h"
#include "util/files_system.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

namespace {

// Hidden (a leading "." here, the attribute on Windows), so that no listing
// or copy takes it; no scratch name either, as it outlives no command.
constexpr std::string_view kLockPrefix = ".~lock ";

std::atomic<int> g_wait_ms{5000};

// Within one process the lock file cannot tell threads apart: they queue here.
std::mutex g_held_mutex;
std::condition_variable g_held_changed;
std::set<std::string> g_held;

std::string Trimmed(std::string_view folder) {
  std::string f = TrimCopy(folder);
  while (f.size() > 1 && IsDirSep(f.back())) f.pop_back();
  return f;
}

std::string BusyText(const std::string& folder, const std::string& holder) {
  return std::string("Акт-Наряд сейчас занят другой программой ("_w) + holder +
         std::string("), ничего не изменено. Повторите позже: "_w) + folder;
}

// "компьютер HOST, процесс PID, с TIME" from the lock file's "HOST~PID~START\tTIME".
std::string HolderText(const std::string& path) {
  std::string bytes;
  // A file that cannot be read or is over 4096 bytes leaves `bytes` empty, which ends below as an
  // unknown holder.
  sys::ReadWhole(path, bytes, 4096);
  const auto tab = bytes.find('\t');
  const std::string token = bytes.substr(0, tab);
  const std::string when =
      tab == std::string::npos ? std::string() : TrimCopy(bytes.substr(tab + 1));
  // In "PC1~42~777" `a` is 3 and `b` is 6, which gives computer PC1 and process 42. With no "~" at
  // all the second search starts at npos and finds nothing.
  const auto a = token.find('~'), b = token.find('~', a == std::string::npos ? a : a + 1);
  if (a == std::string::npos || b == std::string::npos) return std::string("неизвестно кем"_w);
  return std::string("компьютер "_w) + token.substr(0, a) + std::string(", процесс "_w) +
         token.substr(a + 1, b - a - 1) + (when.empty() ? "" : std::string(", с "_w) + when);
}

}  // namespace

std::string FolderLockPath(std::string_view folder_in) {
  // On Windows "D:\jobs\7" gives "D:\jobs\.~lock 7", beside the folder, so the folder can be
  // renamed or removed while locked; "D:\" gives "D:\.~lock folder".
  const std::string folder = Trimmed(folder_in);
  const std::string parent = FolderOf(folder);
  const std::string name = folder.substr(parent.size());
  // A drive's root has no parent to hold it: its lock lies inside it.
  if (parent.empty() || name.empty() || name.back() == ':')
    return WithSep(folder) + std::string(kLockPrefix) + "folder";
  return parent + std::string(kLockPrefix) + name;
}

bool IsLockName(std::string_view name) {
  return name.substr(0, kLockPrefix.size()) == kLockPrefix;
}

void RemoveStaleLocks(std::string_view folder_in) {
  const std::string folder = WithSep(folder_in);
  for (const DirEntry& e : ListDir(folder))
    if (!e.is_dir && !e.is_link && IsLockName(e.name)) {
      // ".~lock 7" gives "7", and the lock path worked out for that folder is this same file
      // again.
      const std::string name = e.name.substr(kLockPrefix.size());
      // Taken at once only when no one holds it; letting it go removes it.
      if (name == "folder") continue;
      FolderLock::Try(folder + name, 0);
    }
}

int FolderLockWaitMs() {
  return g_wait_ms.load();
}

void SetFolderLockWaitForTesting(int ms) {
  g_wait_ms.store(ms);
}

bool FolderLock::Take(std::string_view folder_in, int wait_ms, std::string* holder) {
  const std::string folder = Trimmed(folder_in);
  key_ = NormalizeDirPathCopy(folder);
  path_ = FolderLockPath(folder);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  {
    std::unique_lock<std::mutex> lock(g_held_mutex);
    // The condition is tested before the deadline, so a wait of 0 still gets a free key.
    if (!g_held_changed.wait_until(lock, deadline, [&] { return !g_held.count(key_); })) {
      *holder = std::string("эта же программа"_w);
      // The key belongs to another holder; left set, it would be erased by this object's
      // destructor.
      key_.clear();
      return false;
    }
    g_held.insert(key_);
  }
  const std::string owner = OwnerToken() + "\t" + FormatDateTime(Now()) + "\r\n";
  for (;;) {
    int err = 0;
    handle_ = sys::TryLockFile(path_, owner, &err);
    if (handle_ != sys::kNoLock) return true;
    // The key stays in `g_held`, so threads of this process still exclude each other, and
    // UnlockFile does nothing for kNoLock.
    if (err != sys::kLockBusy) return true;  // no lock file can be made here: taken unlocked
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  *holder = HolderText(path_);
  {
    std::lock_guard<std::mutex> lock(g_held_mutex);
    g_held.erase(key_);
  }
  g_held_changed.notify_all();
  key_.clear();
  return false;
}

FolderLock::FolderLock(std::string_view folder) {
  std::string holder;
  if (!Take(folder, FolderLockWaitMs(), &holder))
    throw FolderBusy(BusyText(Trimmed(folder), holder));
}

std::optional<FolderLock> FolderLock::Try(std::string_view folder, int wait_ms) {
  FolderLock lock;
  std::string holder;
  if (!lock.Take(folder, wait_ms, &holder)) return std::nullopt;
  return std::optional<FolderLock>(std::move(lock));
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : key_(std::move(other.key_)), path_(std::move(other.path_)), handle_(other.handle_) {
  // Cleared outright, as a moved-from string may hold anything; otherwise both objects would
  // release the same key.
  other.key_.clear();
  other.handle_ = sys::kNoLock;
}

FolderLock::~FolderLock() {
  if (key_.empty()) return;
  // The file goes before the key, or a thread let through by the key would meet this process's own
  // lock file still held.
  sys::UnlockFile(handle_, path_);
  {
    std::lock_guard<std::mutex> lock(g_held_mutex);
    g_held.erase(key_);
  }
  g_held_changed.notify_all();
}

}  // namespace kw
