/*
 * Splits roster lines into fields, joins people back into lines and looks them up by number or by
 * name. RosterLine passes each field through RosterText first, so no stray "=" or "|" can shift
 * the fields when the line is split again. Names are compared through PersonKey. RosterIndex fills
 * both maps in its constructor, so a line appended later needs a new index.
 */
#include "model/roster.h"

#include "util/strings.h"

namespace kw {

std::string RosterField(const std::string& line, int n) {
  const auto eq = line.find('=');
  if (eq == std::string::npos) return n == 2 ? TrimCopy(line) : std::string();
  if (n == 1) return TrimCopy(std::string_view(line).substr(0, eq));
  // The search starts after the "=", so a "|" in the number is no separator: "1|2=Ann|cook" gives
  // "1|2", "Ann" and "cook".
  const auto bar = line.find('|', eq + 1);
  if (n == 2)
    return TrimCopy(std::string_view(line).substr(
        eq + 1, bar == std::string::npos ? std::string::npos : bar - eq - 1));
  if (n == 3 && bar != std::string::npos) return TrimCopy(std::string_view(line).substr(bar + 1));
  return {};
}

RosterPerson RosterPersonOf(const std::string& line) {
  return {RosterField(line, 1), RosterField(line, 2), RosterField(line, 3)};
}

std::string RosterText(std::string_view text) {
  std::string t;
  for (char c : text) {
    if (c == '=' || c == '|') c = ' ';
    // Drops leading and repeated blanks, which leaves at most one at the end for the check after
    // the loop: " A=|B " becomes "A B".
    if (c == ' ' && (t.empty() || t.back() == ' ')) continue;
    t += c;
  }
  if (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

std::string RosterLine(const RosterPerson& p) {
  return RosterText(p.number) + "=" + RosterText(p.name) + "|" + RosterText(p.position);
}

std::string PersonKey(std::string_view name) {
  return UpperCopy(RosterText(name));
}

bool NamesAgree(std::string_view typed, std::string_view listed) {
  const std::string a = PersonKey(typed), b = PersonKey(listed);
  const auto a_blank = a.find(' '), b_blank = b.find(' ');
  if (a.substr(0, a_blank) != b.substr(0, b_blank)) return false;
  if (a_blank == std::string::npos || b_blank == std::string::npos) return true;
  // PersonKey leaves no trailing blank, so a character surely follows each blank found.
  return a[a_blank + 1] == b[b_blank + 1];
}

RosterIndex::RosterIndex(const std::vector<std::string>& lines) {
  std::unordered_map<std::string, bool> several;  // name keys under two numbers
  for (const std::string& line : lines) {
    RosterPerson p = RosterPersonOf(line);
    const std::string key = PersonKey(p.name);
    // A line without a name is left out of both maps, so its number is not found either.
    if (key.empty()) continue;
    auto [it, added] = by_name_.try_emplace(key, p.number);
    // An empty number is no conflict. With "=Ann", "7=Ann" and "8=Ann" the name first gets "",
    // then 7, and 8 marks it as several.
    if (!added && !p.number.empty() && it->second != p.number) {
      if (it->second.empty())
        it->second = p.number;
      else
        several[key] = true;
    }
    if (!p.number.empty()) by_number_.try_emplace(p.number, std::move(p));
  }
  // Cleared after the loop: a number emptied earlier would be filled again by the next line of
  // that name.
  for (const auto& [key, is_several] : several)
    if (is_several) by_name_[key].clear();
}

const RosterPerson* RosterIndex::OfNumber(const std::string& number) const {
  if (number.empty()) return nullptr;
  auto it = by_number_.find(number);
  return it == by_number_.end() ? nullptr : &it->second;
}

std::string RosterIndex::NumberOfName(std::string_view name) const {
  auto it = by_name_.find(PersonKey(name));
  return it == by_name_.end() ? std::string() : it->second;
}

bool RosterIndex::KnowsName(std::string_view name) const {
  return by_name_.count(PersonKey(name)) > 0;
}

}  // namespace kw
