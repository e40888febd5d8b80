/*
 * Keeps deleted act folders as items on disk and finds, restores or purges them; the object holds
 * just the bin's path, so each call reads the disk afresh. Put builds an item in a fixed order,
 * note first and act folder second, and Restore takes the act folder out before the note goes.
 * Latest and Empty work through Items, which passes over incomplete items, while Tidy walks the
 * raw folders because it must also see the half-made ones.
 */
#include "format/recycle_bin.h"

#include <algorithm>
#include <cstdio>

#include "format/act_folder.h"
#include "util/dates.h"
#include "util/files.h"
#include "util/ini.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw {

namespace {

constexpr const char* kNoteFile = "Deleted.ini";
constexpr const char* kActSubfolder = "Act";
constexpr std::string_view kSection = "DELETED";
constexpr std::string_view kFolderKey = "Folder";
constexpr std::string_view kNumberKey = "NumAct";
constexpr std::string_view kTimeKey = "Time";

std::string WithSep(std::string folder) {
  if (!folder.empty() && !IsDirSep(folder.back())) folder += kDirSep;
  return folder;
}

std::string TwoDigits(int v) {
  char buf[8];
  // The remainder keeps values of 100 and up to two digits, as the fixed-width stamp needs.
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

std::string StampOf(const DateTime& t) {
  char buf[32];
  // 2024-03-05 14:07:09 gives "20240305-140709". Fixed widths with leading zeros make text order
  // the order of time and put the date where DayOf reads it.
  std::snprintf(buf, sizeof buf, "%04d", t.year % 10000);
  return buf + TwoDigits(t.month) + TwoDigits(t.day) + "-" + TwoDigits(t.hour) +
         TwoDigits(t.minute) + TwoDigits(t.second);
}

// The day an item was deleted, from its name; nullopt for a name no delete gave.
std::optional<long> DayOf(const std::string& id) {
  if (id.size() < 8) return std::nullopt;
  int v[3] = {0, 0, 0};
  const int widths[3] = {4, 2, 2};
  std::size_t pos = 0;
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < widths[i]; ++k, ++pos) {
      if (id[pos] < '0' || id[pos] > '9') return std::nullopt;
      v[i] = v[i] * 10 + (id[pos] - '0');
    }
  // The month is checked before its day count is used. "20240230" is refused because that February
  // has 29 days, so DayNumber gets real dates only.
  if (!MonthLen(v[0], v[1]).ok || v[2] < 1 || v[2] > MonthLen(v[0], v[1]).days) return std::nullopt;
  return DayNumber(v[0], v[1], v[2]);
}

// A folder name under Acts as the number a user typed gives it, for comparing.
std::string FolderKey(std::string name) {
  // Levels out separators and letter case, so that two spellings of one folder compare equal:
  // "12a\3\" gives "12A\3".
  for (char& c : name)
    if (IsDirSep(c)) c = '\\';
  while (!name.empty() && name.back() == '\\') name.pop_back();
  return UpperCopy(name);
}

}  // namespace

RecycleBin::RecycleBin(std::string folder) : folder_(WithSep(std::move(folder))) {}

std::string RecycleBin::ActFolder(const BinItem& item) const {
  return folder_ + item.id + kDirSep + kActSubfolder + kDirSep;
}

std::vector<BinItem> RecycleBin::Items() const {
  std::vector<BinItem> items;
  for (const DirEntry& e : ListDir(folder_)) {
    if (!e.is_dir || IsScratchName(e.name)) continue;
    const std::string item = folder_ + e.name + kDirSep;
    if (!DirExists(item + kActSubfolder)) continue;
    auto note = ReadFileBytes(item + kNoteFile);
    if (!note) continue;
    const IniDocument doc(std::move(*note));
    BinItem b;
    b.id = e.name;
    b.folder = doc.ReadString(kSection, kFolderKey, "");
    b.number = doc.ReadString(kSection, kNumberKey, "");
    b.deleted = doc.ReadString(kSection, kTimeKey, "");
    // Without the folder name nothing tells where the act-order belongs, so the item is passed
    // over.
    if (b.folder.empty()) continue;
    items.push_back(std::move(b));
  }
  // The id begins with the stamp, so descending text order puts later seconds first; Latest
  // returns its first match and depends on this.
  std::sort(items.begin(), items.end(),
            [](const BinItem& a, const BinItem& b) { return a.id > b.id; });
  return items;
}

std::optional<BinItem> RecycleBin::Latest(const std::string& number) const {
  // The typed text is tried two ways, as the number in the note and, after CleanPathCopy, as a
  // folder name.
  const std::string typed = UpperCopy(TrimCopy(number));
  const std::string as_folder = FolderKey(CleanPathCopy(TrimCopy(number)));
  for (BinItem& item : Items())
    if (UpperCopy(TrimCopy(item.number)) == typed || FolderKey(item.folder) == as_folder)
      return std::move(item);
  return std::nullopt;
}

std::optional<BinItem> RecycleBin::Put(const std::string& act_folder, const std::string& name,
                                       const std::string& number, const DateTime& now) {
  BinItem item;
  item.folder = name;
  while (!item.folder.empty() && IsDirSep(item.folder.back())) item.folder.pop_back();
  item.number = number;
  item.deleted = FormatDateTime(now);
  const std::string stamp = StampOf(now);
  // Deletes within one second share a stamp; the counter tells them apart, the first ending in
  // "-1" and the next in "-2".
  for (int n = 1;; ++n) {
    item.id = stamp + "-" + std::to_string(n);
    if (!DirExists(folder_ + item.id)) break;
  }
  // The item is placed with its note first, the act folder then moved into
  // it by one rename: a crash between the two leaves an item without its
  // act folder, which counts for nothing, and the act-order where it was.
  {
    IniDocument note;
    note.Set(kSection, kFolderKey, item.folder);
    note.Set(kSection, kNumberKey, TrimCopy(number));
    note.Set(kSection, kTimeKey, item.deleted);
    ScratchFolder scratch(folder_ + item.id);
    scratch.Write(kNoteFile, note.text());
    scratch.Place();
  }
  if (!MoveFolder(act_folder, folder_ + item.id + kDirSep + kActSubfolder)) {
    // The act folder did not move, so the item holds just its note; left behind, it would lie
    // there half made until the next Tidy.
    RemoveTree(folder_ + item.id);
    return std::nullopt;
  }
  return item;
}

bool RecycleBin::Restore(const BinItem& item, const std::string& target_in,
                         const std::string& new_number) {
  const std::string source = ActFolder(item);
  std::string target = target_in;
  while (target.size() > 1 && IsDirSep(target.back())) target.pop_back();
  // Renumbering is done while the folder is still in the bin: if it throws, nothing has been moved
  // yet.
  if (!new_number.empty()) RenumberActFolder(source, new_number);
  // A number with "\" lies a level deeper: its parents come first.
  std::size_t cut = target.size();
  while (cut > 0 && !IsDirSep(target[cut - 1])) --cut;
  // For "Acts\12\3" cut lands after the second "\" and "Acts\12\" is made; the last level is left
  // to the move, whose target must not exist. Without a separator cut is 0 and there is no parent
  // to make.
  if (cut > 0) MakePath(target.substr(0, cut));
  if (!MoveFolder(source, target)) return false;
  // What is left is the note alone: an item that counts for nothing.
  RemoveTree(folder_ + item.id);
  return true;
}

bool RecycleBin::Remove(const BinItem& item) {
  return RemoveTree(folder_ + item.id);
}

void RecycleBin::Tidy(int days, const DateTime& now) {
  if (!DirExists(folder_)) return;
  RemoveScratchFolders(folder_);
  const long today = DayNumber(now.year, now.month, now.day);
  for (const DirEntry& e : ListDir(folder_)) {
    if (!e.is_dir || IsScratchName(e.name)) continue;
    const std::string item = folder_ + e.name;
    // Folders the bin did not make are left alone.
    if (!FileExists(item + kDirSep + kNoteFile)) continue;
    const bool half_made = !DirExists(item + kDirSep + kActSubfolder);
    const auto day = DayOf(e.name);
    // With days = 90, an item from day 1000 goes from day 1090 on. A name without a readable date
    // has no age, so such an item stays unless it is half made.
    if (half_made || (day && today - *day >= days)) RemoveTree(item);
  }
}

bool RecycleBin::Empty() {
  bool all = true;
  // Remove stands before `all` in the expression, so one failure does not keep the later items
  // from being tried.
  for (const BinItem& item : Items()) all = Remove(item) && all;
  return all;
}

}  // namespace kw
