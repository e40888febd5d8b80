#include "report/roster.h"

#include <algorithm>
#include <map>

#include "format/list_files.h"
#include "model/roster.h"
#include "report/register_reader.h"

namespace kw {

namespace {

// How much of a name is written out: "Иванов Иван" over "Иванов И.И.".
std::size_t Fullness(const std::string& name) {
  std::size_t letters = 0;
  for (char c : name) letters += c != ' ' && c != '.';
  return letters;
}

}  // namespace

std::vector<std::string> RosterAdditions(const std::vector<std::string>& roster,
                                         const std::vector<const ActRecord*>& records) {
  const RosterIndex known(roster);
  // Act-orders oldest first, so that a later one's position wins; undated
  // ones count as the oldest.
  std::vector<const ActRecord*> acts;
  for (const ActRecord* r : records)
    if (r->marked()) acts.push_back(r);
  std::stable_sort(acts.begin(), acts.end(), [](const ActRecord* a, const ActRecord* b) {
    return a->date_key < b->date_key;
  });
  std::map<std::string, RosterPerson> numbered;    // number -> person
  std::map<std::string, RosterPerson> unnumbered;  // name key -> person
  std::map<std::string, bool> numbered_names;      // typed with a number somewhere
  for (const ActRecord* a : acts) {
    for (const CrewLine& c : a->crew) {
      // As the line will hold them, so that a second fill finds them.
      const std::string number = RosterText(c.number), name = RosterText(c.name);
      if (name.empty()) continue;
      if (!number.empty()) numbered_names[PersonKey(name)] = true;
      if (known.OfNumber(number)) continue;
      RosterPerson& p = number.empty() ? unnumbered[PersonKey(name)] : numbered[number];
      p.number = number;
      if (Fullness(name) > Fullness(p.name)) p.name = name;
      if (!c.position.empty()) p.position = RosterText(c.position);
    }
  }
  std::vector<RosterPerson> people;
  for (auto& [number, p] : numbered) people.push_back(std::move(p));
  for (auto& [key, p] : unnumbered)
    if (!known.KnowsName(p.name) && !numbered_names.count(key)) people.push_back(std::move(p));
  std::stable_sort(people.begin(), people.end(), [](const RosterPerson& a, const RosterPerson& b) {
    const std::string ka = PersonKey(a.name), kb = PersonKey(b.name);
    return ka != kb ? ka < kb : a.number < b.number;
  });
  std::vector<std::string> lines;
  for (const RosterPerson& p : people) lines.push_back(RosterLine(p));
  return lines;
}

RosterFill FillRoster(const std::string& acts_folder, const std::string& roster_file) {
  RegisterReader reader(acts_folder);
  reader.Refresh();
  RefList roster;
  LoadList(roster, roster_file);
  RosterFill fill;
  std::vector<std::string> added = RosterAdditions(roster.entries(), reader.records());
  fill.added = static_cast<int>(added.size());
  if (!added.empty()) {
    for (std::string& line : added) roster.Append(std::move(line));
    // Merged with the file as it is by then: lines another program added
    // since it was read stay where they are, ours follow.
    MergeList(roster, roster_file);
  }
  fill.lines = roster.entries();
  return fill;
}

}  // namespace kw
