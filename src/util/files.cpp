#include "util/files.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "util/cp1251_table.h"
#include "util/files_system.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

namespace {

std::mutex g_fault_mutex;
std::function<bool(std::string_view)> g_write_fault;

std::string ReadErrorText(std::string_view path, int err) {
  return UnreadableFileText(path) + " (" + sys::SystemErrorText(err) + ")";
}

// The folder part of a mask and the pattern after it.
std::pair<std::string, std::string> SplitMask(std::string_view mask) {
  std::string folder = FolderOf(mask);
  return {folder, std::string(mask.substr(folder.size()))};
}

// FAT keeps modification times in 2-second steps.
constexpr std::int64_t kRecentNs = 2'000'000'000;

}  // namespace

bool WriteFaultFor(std::string_view path) {
  std::function<bool(std::string_view)> hook;
  {
    std::lock_guard<std::mutex> lock(g_fault_mutex);
    hook = g_write_fault;
  }
  return hook && hook(path);
}

void SetWriteFaultForTesting(std::function<bool(std::string_view)> hook) {
  std::lock_guard<std::mutex> lock(g_fault_mutex);
  g_write_fault = std::move(hook);
}

std::string WriteErrorText(std::string_view path, int err) {
  if (err == sys::kErrNotPlain)
    return std::string("Файл - ссылка или устройство, программа его не заменяет: "_w) +
           std::string(path);
  return std::string("Ошибка записи файла: "_w) + std::string(path) + " (" +
         sys::SystemErrorText(err) + ")";
}

std::string UnreadableFileText(std::string_view path) {
  return std::string("Ошибка чтения файла: "_w) + std::string(path);
}

std::string FolderOf(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsDirSep(path[i - 1])) return std::string(path.substr(0, i));
  return {};
}

std::string WithSep(std::string_view folder) {
  std::string f(folder);
  if (!f.empty() && !IsDirSep(f.back())) f += kDirSep;
  return f;
}

FileStamp StampWith(std::int64_t size, std::int64_t modified_ns) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.size = size;
  stamp.modified_ns = modified_ns;
  stamp.recent = sys::NowNs() - modified_ns < kRecentNs;
  return stamp;
}

bool SameStamp(const FileStamp& a, const FileStamp& b) {
  return a.exists == b.exists && a.size == b.size && a.modified_ns == b.modified_ns;
}

bool IsScratchName(std::string_view name) {
  return name.substr(0, 3) == ".~ ";
}

const std::string& OwnerToken() {
  // Made anew in a forked child, which is another process.
  static std::mutex mutex;
  static int for_pid = -1;
  static std::string token;
  std::lock_guard<std::mutex> lock(mutex);
  if (for_pid == sys::ProcessId()) return token;
  token = [] {
    std::string host = sys::HostName();
    for (char& c : host) {
      const auto u = static_cast<unsigned char>(c);
      if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || c == '-'))
        c = '_';
    }
    const int pid = sys::ProcessId();
    return host.substr(0, 32) + "~" + std::to_string(pid) + "~" +
           std::to_string(std::max<std::int64_t>(0, sys::ProcessStart(pid)));
  }();
  for_pid = sys::ProcessId();
  return token;
}

// ".~ BASE.~HOST~PID~START~N.tmp": a sweep tells from the name alone whether
// its writer still runs.
std::string ScratchName(std::string_view base) {
  static std::atomic<unsigned> counter{0};
  return ".~ " + std::string(base.substr(0, 160)) + ".~" + OwnerToken() + "~" +
         std::to_string(counter.fetch_add(1)) + ".tmp";
}

bool ScratchOwnerGone(std::string_view name) {
  if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") name.remove_suffix(4);
  const auto mark = name.rfind(".~");
  if (mark == std::string_view::npos || mark < 3) return true;
  std::vector<std::string> parts;
  std::string part;
  for (char c : name.substr(mark + 2)) {
    if (c == '~') {
      parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(std::move(part));
  if (parts.size() != 4) return true;
  const std::string& mine = OwnerToken();
  if (parts[0] != mine.substr(0, mine.find('~'))) return false;  // another computer's
  const int pid = TextToInt(parts[1], 0);
  const std::int64_t start = std::atoll(parts[2].c_str());
  const std::int64_t now = sys::ProcessStart(pid);
  if (now < 0) return true;
  // The same number taken by a later process.
  return now > 0 && start > 0 && now != start;
}

std::string WriteScratch(const std::string& folder, std::string_view base, std::string_view bytes,
                         const std::string& target, const sys::NewFile& how) {
  int err = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ScratchName(base);
    err = sys::WriteNewFile(folder + name, bytes, target, how);
    if (err == 0) return name;
    if (err != sys::kErrExists) break;
  }
  throw IoError(WriteErrorText(target, err));
}

// A scratch file beside the target, renamed over it: the old file or the new, never a torn one.
void WriteFileAtomic(std::string_view path_in, std::string_view bytes) {
  const std::string path(path_in);
  // The system takes "/" as a separator on Windows too: the scratch file
  // must land in the target's folder for the rename to replace it.
  const auto sep = path.find_last_of("\\/");
  const std::string folder = path.substr(0, sep == std::string::npos ? 0 : sep + 1);
  const std::string base = path.substr(folder.size());
  if (base.empty()) throw IoError(WriteErrorText(path, sys::kErrBadName));
  // A rename would replace a file the user made read-only; refuse it as Windows does.
  sys::NewFile how;
  if (int refused = sys::ReplaceableFile(path, &how.mode))
    throw IoError(WriteErrorText(path, refused));
  // Flushed as an act save is: settings and lists are user data too, and
  // act-orders point into the lists by position.
  how.sync = true;
  // Hidden while it is a scratch file, so that a crash leftover is passed
  // over by listings there as the leading "." does on POSIX.
  how.hidden = true;
  const std::string scratch = WriteScratch(folder, base, bytes, path, how);
  int err = sys::Unhide(folder + scratch);
  if (err == 0) err = sys::RenameOver(folder + scratch, path);
  if (err == 0) err = sys::SyncFolder(folder);
  if (err != 0) {
    sys::RemoveOneFile(folder + scratch);
    throw IoError(WriteErrorText(path, err));
  }
}

std::string AbsolutePath(std::string_view path_in) {
  std::string path = TrimCopy(path_in);
  if (path.empty()) return path;
  // Windows opens "C:/Acts/2" as "C:\Acts\2", but every comparison of paths
  // here splits at "\" only: one spelling, or the open act-order would not
  // be seen as lying in Acts.
  if (!kPosix) std::replace(path.begin(), path.end(), '/', '\\');
  const bool drive = path.size() >= 2 && path[1] == ':';
  if (drive || (kPosix && IsDirSep(path.front()))) return path;
  // Windows: "\\server\share" is whole; "\folder" lies on the current drive.
  if (!kPosix && path.size() >= 2 && IsDirSep(path[0]) && IsDirSep(path[1])) return path;
  const std::string current = CurrentDir();
  if (!kPosix && IsDirSep(path.front())) return current.substr(0, 2) + path;
  return current + path;
}

bool IsLinkPath(std::string_view path) {
  return sys::IsLink(std::string(path));
}

std::string ResolvedFolder(std::string_view path) {
  return sys::ResolvedFolder(std::string(path));
}

int DeleteFilesByMask(std::string_view mask) {
  auto [folder, pattern] = SplitMask(mask);
  int count = 0;
  for (const auto& e : sys::ListMatching(folder, pattern))
    if (!e.is_dir && sys::RemoveOneFile(folder + e.name) == 0) ++count;
  return count;
}

std::string TooLargeText(std::string_view path) {
  return std::string("Файл больше 64 МБ, программа его не читает и не пишет: "_w) +
         std::string(path);
}

std::optional<std::string> ReadFileLimited(std::string_view path) {
  std::string out;
  sys::ReadOutcome r = sys::ReadWhole(path, out, kMaxFileBytes);
  if (r.too_large) throw FileTooLarge(TooLargeText(path));
  if (!r.opened || r.error != 0) return std::nullopt;
  return out;
}

std::optional<std::vector<std::string>> ReadLinesLimited(std::string_view path) {
  auto bytes = ReadFileLimited(path);
  if (!bytes) return std::nullopt;
  return SplitLines(*bytes);
}

void RefuseOverLimit(std::string_view path) {
  const FileStamp stamp = StampOf(path);
  if (stamp.exists && stamp.size > kMaxFileBytes) throw FileTooLarge(TooLargeText(path));
}

std::optional<std::string> ReadFileBytes(std::string_view path) {
  std::string out;
  sys::ReadOutcome r = sys::ReadWhole(path, out);
  if (!r.opened || r.error != 0) return std::nullopt;
  return out;
}

std::optional<std::string> ReadFileStamped(std::string_view path, FileStamp& stamp) {
  std::string out;
  stamp = FileStamp();
  sys::ReadOutcome r = sys::ReadWhole(path, out, kMaxFileBytes, &stamp);
  if (!r.opened || r.error != 0 || r.too_large) return std::nullopt;
  return out;
}

std::optional<std::vector<std::string>> ReadLinesFile(std::string_view path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return SplitLines(*bytes);
}

void WriteLinesFile(std::string_view path, const std::vector<std::string>& lines) {
  WriteFileAtomic(path, JoinLinesCrLf(lines));
}

bool CopyOneFile(std::string_view source, std::string_view target) {
  std::string from = TrimCopy(source);
  std::string to = TrimCopy(target);
  if (UpperCopy(from) == UpperCopy(to)) return false;
  // Files here are small: read whole, then replace the target in one step.
  std::string bytes;
  sys::ReadOutcome r = sys::ReadWhole(from, bytes);
  if (!r.opened) return false;
  if (r.error != 0) throw IoError(ReadErrorText(from, r.error));
  WriteFileAtomic(to, bytes);
  return true;
}

std::vector<std::string> FilesByMask(std::string_view mask) {
  auto [folder, pattern] = SplitMask(mask);
  std::vector<std::string> names;
  for (auto& e : sys::ListMatching(folder, pattern))
    if (!e.is_dir && !e.hidden && !e.system && !IsScratchName(e.name))
      names.push_back(std::move(e.name));
  return names;
}

int CopyFilesByMask(std::string_view mask, std::string_view target) {
  const std::string folder = FolderOf(mask);
  std::string target_folder = FolderOf(target);
  int count = 0;
  for (const std::string& name : FilesByMask(mask))
    if (CopyOneFile(folder + name, target_folder + name)) ++count;
  return count;
}

void MakePath(std::string_view path) {
  std::string so_far;
  std::size_t i = 0;
  bool join = false;
  // On POSIX a leading separator is the root, not an empty component.
  if (kPosix && !path.empty() && IsDirSep(path.front())) {
    so_far = std::string(1, kDirSep);
    i = 1;
  }
  for (;;) {
    std::size_t j = i;
    while (j < path.size() && !IsDirSep(path[j])) ++j;
    std::string_view part = path.substr(i, j - i);
    if (part.empty()) return;
    if (join) so_far += kDirSep;
    so_far += part;
    join = true;
    // "C:" and "C:\" are never created; failures (folder exists) are passed over.
    if (so_far.size() > 3) sys::MakeOneDir(so_far);
    if (j >= path.size()) return;
    i = j + 1;
  }
}

std::string CleanPathCopy(std::string_view text) {
  std::string s = TrimCopy(text);
  if (s.empty()) return s;
  // "/" is a separator on POSIX, so it is replaced before the final separator goes on.
  ReplaceChars(true, CharSet(" */?"), '_', s);
  if (!IsDirSep(s.back())) s += kDirSep;
  return s;
}

void NormalizeDirPath(std::string& path) {
  TrimBlanks(path);
  if (path.empty()) return;
  if (!IsDirSep(path.back())) path += kDirSep;
  // POSIX file names are case-sensitive; upper-casing would name another folder.
  if (!kPosix) MakeUpper(path);
}

std::string NormalizeDirPathCopy(std::string_view path) {
  std::string s(path);
  NormalizeDirPath(s);
  return s;
}

std::string UniqueFileName(std::string_view name) {
  std::string n(name);
  if (!FileExists(n)) return n;
  std::size_t name_start = 0;
  for (std::size_t i = n.size(); i > 0; --i) {
    if (IsDirSep(n[i - 1]) || n[i - 1] == ':') {
      name_start = i;
      break;
    }
  }
  std::size_t dot = n.rfind('.');
  if (dot == std::string::npos || dot < name_start) dot = n.size();
  std::string base = n.substr(0, dot);
  std::string ext = n.substr(dot);
  for (int k = 1; k <= 999998; ++k) {
    std::string candidate = base + "-" + std::to_string(k) + ext;
    if (!FileExists(candidate)) return candidate;
  }
  return n;
}

std::vector<std::string> ListSubfolders(
    std::string_view folder, const std::function<bool(const std::string&)>& keep_hidden) {
  return SubfoldersOf(ListDir(folder), keep_hidden);
}

std::vector<std::string> SubfoldersOf(std::vector<DirEntry> entries,
                                      const std::function<bool(const std::string&)>& keep_hidden) {
  std::vector<std::string> names;
  for (auto& e : entries) {
    if (!e.is_dir || IsScratchName(e.name)) continue;
    if ((e.hidden || e.system) && !(keep_hidden && keep_hidden(e.name))) continue;
    names.push_back(std::move(e.name));
  }
  // Without regard to letter case, then byte order. An Acts folder may hold
  // thousands: each name is upper-cased once, and small records are sorted
  // rather than the strings, most of them told apart by their first bytes.
  struct Keyed {
    std::uint64_t head;  // the first 8 bytes of the upper-cased name, big-endian
    std::uint32_t index;
  };
  std::vector<std::string> keys;
  std::vector<Keyed> order;
  keys.reserve(names.size());
  order.reserve(names.size());
  for (const std::string& n : names) {
    keys.push_back(UpperCopy(n));
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i)
      head = (head << 8) | (i < n.size() ? static_cast<unsigned char>(keys.back()[i]) : 0u);
    order.push_back({head, static_cast<std::uint32_t>(order.size())});
  }
  std::sort(order.begin(), order.end(), [&](const Keyed& a, const Keyed& b) {
    if (a.head != b.head) return a.head < b.head;
    const int by_key = keys[a.index].compare(keys[b.index]);
    return by_key != 0 ? by_key < 0 : names[a.index] < names[b.index];
  });
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const Keyed& k : order) out.push_back(std::move(names[k.index]));
  return out;
}

}  // namespace kw
