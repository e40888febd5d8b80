// The crew roster: who may be picked into a crew row. One person a line,
// "number=full name|position", in the form of the companion lists, so that a
// line is found by its personnel number as a code is. A person without a
// number has nothing before the "=". Lines are only ever appended: like every
// list, a line is known by its position.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kw {

struct RosterPerson {
  std::string number, name, position;
};

// The three fields of a roster line, trimmed: before the first "=", up to
// the first "|" after it, and the rest. Unlike a companion line an empty
// number keeps its place; a line without "=" is a name alone.
std::string RosterField(const std::string& line, int n);
RosterPerson RosterPersonOf(const std::string& line);
// A typed text as a roster field holds it: "=" and "|" as blanks, blank
// runs as one blank, trimmed.
std::string RosterText(std::string_view text);
// The line for a person, each field as RosterText makes it.
std::string RosterLine(const RosterPerson& person);

// A name as people are told apart: RosterText upper-cased.
std::string PersonKey(std::string_view name);

// A typed name may be the listed one written shorter ("Кузнецов О." for
// "Кузнецов Олег Петрович"): the same first word and, where both have a
// second, the same first letter of it (letter case and blank runs aside).
bool NamesAgree(std::string_view typed, std::string_view listed);

// Who a roster names, by personnel number and by name.
class RosterIndex {
 public:
  explicit RosterIndex(const std::vector<std::string>& lines);
  // The person of a personnel number (the first line of it); nullptr for
  // none or no number.
  const RosterPerson* OfNumber(const std::string& number) const;
  // The number the roster gives a name: that of the lines of the name when
  // they carry exactly one number; "" otherwise.
  std::string NumberOfName(std::string_view name) const;
  // A line of the name, with a number or without.
  bool KnowsName(std::string_view name) const;

 private:
  std::unordered_map<std::string, RosterPerson> by_number_;
  // Name key -> its number, "" when the name's lines carry none or several.
  std::unordered_map<std::string, std::string> by_name_;
};

}  // namespace kw
