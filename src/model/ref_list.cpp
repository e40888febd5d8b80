#include "model/ref_list.h"

#include <utility>

#include "util/cp1251_table.h"
#include "util/dates.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

namespace {

// The code part of a companion line, or nothing when the line has no "=".
// Blanks around the code are kept on purpose: such a line can be picked but
// never found by a typed code.
bool CodePart(const std::string& line, std::string& code) {
  auto eq = line.find('=');
  if (eq == std::string::npos) return false;
  code = UpperCopy(std::string_view(line).substr(0, eq));
  return true;
}

const CharSet& EqualsSet() {
  static const CharSet set("=");
  return set;
}

}  // namespace

RefList::RefList(std::vector<std::string> entries) : entries_(std::move(entries)) {}

bool RefList::Assign(std::optional<std::vector<std::string>> lines) {
  if (lines) {
    entries_ = std::move(*lines);
  } else {
    entries_.clear();
  }
  Changed();
  return lines.has_value();
}

std::string RefList::TextAt(int i) const {
  if (i < 0 || i >= size()) return {};
  return entries_[i];
}

void RefList::Append(std::string entry) {
  std::string code;
  // try_emplace keeps an earlier line with the same code: the first one wins.
  if (indexed_ && CodePart(entry, code)) code_index_.try_emplace(std::move(code), size());
  entries_.push_back(std::move(entry));
  ++revision_;
}

bool RefList::Contains(std::string_view entry) const {
  const std::string wanted = UpperCopy(entry);
  for (const auto& e : entries_)
    if (e.size() == wanted.size() && UpperCopy(e) == wanted) return true;
  return false;
}

int RefList::FindCode(std::string_view code) const {
  if (!indexed_) Reindex();
  auto it = code_index_.find(UpperCopy(code));
  return it == code_index_.end() ? -1 : it->second;
}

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

std::vector<RefList*> ListsInOrder(Lists& lists) {
  return {&lists.gis, &lists.pvr, &lists.zak, &lists.mesto, &lists.task, &lists.sp, &lists.crew};
}

int CompanionCode(const std::string& entry_text, int position) {
  // GetField gives the whole trimmed text as field 1 when there is no "=".
  const Field first = GetField(EqualsSet(), TrimCopy(entry_text), 1);
  if (IsNumber(first.text)) return TextToInt(first.text, 0);
  return position;
}

std::string NamePart(const std::string& entry_text) {
  const std::string text = TrimCopy(entry_text);
  if (IsNumber(GetField(EqualsSet(), text, 1).text)) return GetField(EqualsSet(), text, 2).text;
  return text;
}

std::string ListLineField(const std::string& line, int n) {
  static const CharSet kSeparators("=|");
  return GetField(kSeparators, line, n).text;
}

}  // namespace kw
