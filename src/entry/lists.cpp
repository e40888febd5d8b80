/*
 * Keeps reference lists as raw text lines and finds them by the code before "=". Loading or
 * assigning replaces the lines and drops the code index, which the next FindCode rebuilds; Append
 * keeps a built index up to date instead. The functions on Lists tie each list to its file in the
 * system folder, and AddListEntry takes a new entry from the question through to the saved file.
 * The last functions split a line into code, name and further fields.
 */
#include "entry/lists.h"

#include <utility>

#include "util/cp1251_table.h"
#include "util/dates.h"
#include "util/files.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

namespace {

// The code part of a companion line, or nothing when the line has no "=".
// Blanks around the code are kept on purpose: such a line can be picked but
// never found by a typed code.
bool CodePart(const std::string& line, std::string& code) {
  // The first "=" ends the code, so "g1=Name|m" gives "G1". Upper-casing here and in FindCode is
  // what makes the lookup ignore case. Without "=", `code` keeps its old value and must not be
  // used.
  auto eq = line.find('=');
  if (eq == std::string::npos) return false;
  code = UpperCopy(std::string_view(line).substr(0, eq));
  return true;
}

struct AddTexts {
  std::string_view caption;
  std::string_view duplicate;
};

AddTexts TextsOf(ListKind kind) {
  switch (kind) {
    case ListKind::kZak:
      return {"Новый заказчик"_w, "Такой заказчик в списке уже есть"_w};
    case ListKind::kMesto:
      return {"Новое Месторождение"_w, "Такое месторождение в списке уже есть"_w};
    case ListKind::kTask:
      return {"Новая Задача"_w, "Такая задача в списке уже есть"_w};
    case ListKind::kSp:
      break;
  }
  return {"Новый Спуск-подъем в справочнике"_w, "Такой Спуско-Подъем в списке уже есть"_w};
}

const CharSet& EqualsSet() {
  static const CharSet set("=");
  return set;
}

}  // namespace

RefList::RefList(std::vector<std::string> entries) : entries_(std::move(entries)) {}

bool RefList::Load(std::string_view path) {
  return Assign(ReadLinesFile(path));
}

bool RefList::Assign(std::optional<std::vector<std::string>> lines) {
  if (lines) {
    entries_ = std::move(*lines);
  } else {
    // A failed read empties the list rather than leaving the former lines in place.
    entries_.clear();
  }
  Changed();
  // Still right after the move above: moving the vector out leaves the optional engaged.
  return lines.has_value();
}

void RefList::Save(std::string_view path) const {
  WriteLinesFile(path, entries_);
}

std::string RefList::TextAt(int i) const {
  if (i < 0 || i >= size()) return {};
  return entries_[i];
}

void RefList::Append(std::string entry) {
  // size() is read before the push_back, so it is the new line's own index. With no index built
  // there is nothing to update; Reindex will take in this line later.
  std::string code;
  // try_emplace keeps an earlier line with the same code: the first one wins.
  if (indexed_ && CodePart(entry, code)) code_index_.try_emplace(std::move(code), size());
  entries_.push_back(std::move(entry));
  ++revision_;
}

bool RefList::Contains(std::string_view entry) const {
  const std::string wanted = UpperCopy(entry);
  // Comparing lengths first spares most upper-case copies; it relies on upper-casing keeping a
  // text's length.
  for (const auto& e : entries_)
    if (e.size() == wanted.size() && UpperCopy(e) == wanted) return true;
  return false;
}

int RefList::FindCode(std::string_view code) const {
  // The index is built on the first lookup after a change, so this const method may write to the
  // object.
  if (!indexed_) Reindex();
  auto it = code_index_.find(UpperCopy(code));
  return it == code_index_.end() ? -1 : it->second;
}

// Must follow any replacement of entries_, or the index would still give positions in the old
// lines.
void RefList::Changed() {
  ++revision_;
  indexed_ = false;
  code_index_.clear();
}

void RefList::Reindex() const {
  indexed_ = true;
  code_index_.clear();
  code_index_.reserve(entries_.size());
  std::string code;
  // Going upwards with try_emplace gives a repeated code to its first line, the same rule as in
  // Append.
  for (int i = 0; i < size(); ++i)
    if (CodePart(entries_[i], code)) code_index_.try_emplace(code, i);
}

RefList& ListOf(Lists& lists, ListKind kind) {
  switch (kind) {
    case ListKind::kZak:
      return lists.zak;
    case ListKind::kMesto:
      return lists.mesto;
    case ListKind::kTask:
      return lists.task;
    case ListKind::kSp:
      break;
  }
  return lists.sp;
}

const char* ListFileName(ListKind kind) {
  switch (kind) {
    case ListKind::kZak:
      return "LZak.txt";
    case ListKind::kMesto:
      return "LMesto.txt";
    case ListKind::kTask:
      return "LTask.txt";
    case ListKind::kSp:
      break;
  }
  return "LSP.txt";
}

// The order must match ListFilesInOrder: LoadLists pairs the two by position alone.
std::vector<RefList*> ListsInOrder(Lists& lists) {
  return {&lists.gis, &lists.pvr, &lists.zak, &lists.mesto, &lists.task, &lists.sp};
}

std::vector<std::string> ListFilesInOrder(const std::string& sys_folder) {
  // File names are appended as they are, so `sys_folder` has to end with its separator.
  std::vector<std::string> files = {sys_folder + "LGIS.txt", sys_folder + "LPVR.txt"};
  for (ListKind kind : {ListKind::kZak, ListKind::kMesto, ListKind::kTask, ListKind::kSp})
    files.push_back(sys_folder + ListFileName(kind));
  return files;
}

void LoadLists(Lists& lists, const std::string& sys_folder) {
  const std::vector<std::string> files = ListFilesInOrder(sys_folder);
  const std::vector<RefList*> targets = ListsInOrder(lists);
  // The result of Load is not looked at: a file that can't be read gives an empty list and the
  // rest still load.
  for (std::size_t i = 0; i < files.size(); ++i) targets[i]->Load(files[i]);
}

// The gis and pvr lists are loaded but not written back here.
void SaveEditableLists(const Lists& lists, const std::string& sys_folder) {
  lists.zak.Save(sys_folder + ListFileName(ListKind::kZak));
  lists.mesto.Save(sys_folder + ListFileName(ListKind::kMesto));
  lists.task.Save(sys_folder + ListFileName(ListKind::kTask));
  lists.sp.Save(sys_folder + ListFileName(ListKind::kSp));
}

// True only when an entry was added. A cancelled question, a blank answer or a duplicate returns
// before the list or its file is touched.
bool AddListEntry(Lists& lists, ListKind kind, const std::string& sys_folder, Dialogs& dialogs) {
  const AddTexts texts = TextsOf(kind);
  auto input =
      dialogs.Input(std::string(texts.caption), std::string("Введите название"_w), std::string());
  if (!input) return false;
  std::string entry = std::move(*input);
  TrimBlanks(entry);
  if (entry.empty()) return false;
  MakeUpper(entry);
  RefList& list = ListOf(lists, kind);
  if (list.Contains(entry)) {
    dialogs.Message(std::string(texts.duplicate));
    return false;
  }
  list.Append(std::move(entry));
  list.Save(sys_folder + ListFileName(kind));
  return true;
}

int CompanionCode(const std::string& entry_text, int position) {
  // GetField gives the whole trimmed text as field 1 when there is no "=".
  const Field first = GetField(EqualsSet(), TrimCopy(entry_text), 1);
  // "12=Name" gives 12 whatever its position; "Name" at position 3 gives 3.
  if (IsNumber(first.text)) return TextToInt(first.text, 0);
  return position;
}

std::string NamePart(const std::string& entry_text) {
  const std::string text = TrimCopy(entry_text);
  // Only a numeric first field is taken off: "12=Name" gives "Name", while "A=B" stays whole.
  if (IsNumber(GetField(EqualsSet(), text, 1).text)) return GetField(EqualsSet(), text, 2).text;
  return text;
}

// Either separator ends a field, so in "G1=Name|m" fields 1, 2 and 3 are "G1", "Name" and "m".
std::string ListLineField(const std::string& line, int n) {
  static const CharSet kSeparators("=|");
  return GetField(kSeparators, line, n).text;
}

}  // namespace kw
