// The reference lists: customers, oilfields, tasks and round trips (the
// user extends them), the logging works and charges (the companion program
// writes them; this program only reads them) and the crew roster (this
// program's own, only appended to; model/roster). Their files are read and
// written in format/list_files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kw {

class RefList {
 public:
  RefList() = default;
  explicit RefList(std::vector<std::string> entries);

  // Replaces the entries with a file's lines (nullopt: the file was missing,
  // which gives an empty list and false).
  bool Assign(std::optional<std::vector<std::string>> lines);

  int size() const { return static_cast<int>(entries_.size()); }
  bool empty() const { return entries_.empty(); }
  const std::string& at(int i) const { return entries_[i]; }
  const std::vector<std::string>& entries() const { return entries_; }
  // The entry's text, or "" for a position outside the list.
  std::string TextAt(int i) const;

  void Append(std::string entry);
  // Equal to an entry without regard to letter case (Latin and Russian).
  bool Contains(std::string_view entry) const;

  // Companion lists: the first line whose text before its first "=" equals
  // the code without regard to letter case; -1 when none.
  int FindCode(std::string_view code) const;

  // Changes whenever the entries change, so a view knows when to show them anew.
  std::uint64_t revision() const { return revision_; }

 private:
  void Changed();
  void Reindex() const;

  std::vector<std::string> entries_;
  std::uint64_t revision_ = 0;
  // Upper-cased code -> first line holding it, so a keystroke lookup stays O(1).
  // Built at the first lookup: only the two companion lists are ever searched.
  mutable bool indexed_ = false;
  mutable std::unordered_map<std::string, int> code_index_;
};

struct Lists {
  RefList gis;
  RefList pvr;
  RefList zak;
  RefList mesto;
  RefList task;
  RefList sp;
  RefList crew;  // the roster
};

// The editable lists and their F5 texts.
enum class ListKind { kZak, kMesto, kTask, kSp };

RefList& ListOf(Lists& lists, ListKind kind);

// The lists in the start-up order (GIS, PVR, Zak, Mesto, Task, SP, the roster).
std::vector<RefList*> ListsInOrder(Lists& lists);

// The companion code of an entry (task, oilfield, round trip): the number of
// a numbered entry, otherwise `position`.
int CompanionCode(const std::string& entry_text, int position);
// What the output form prints of a numbered-list choice: the name after "="
// for a numbered entry, the whole trimmed text otherwise.
std::string NamePart(const std::string& entry_text);

// Fields of a companion list line split at "=" and "|": 1 code, 2 name, 3 unit.
std::string ListLineField(const std::string& line, int n);

}  // namespace kw
