/*
 * Derives the register list, the timesheet and the summary of works from act-order records. Each
 * of the three starts with Select, which picks the dated act-orders of the period in date order.
 * The timesheet then passes each crew line through the roster, adds it to its person and gathers
 * warnings; the works report adds each act-order to an overall accumulator and to its customer's.
 * Upper-cased keys decide which works and customers fall together, while the output keeps a
 * spelling as typed.
 */
#include "report/reports.h"

#include <algorithm>
#include <map>
#include <type_traits>
#include <unordered_map>

#include "model/roster.h"
#include "util/cp1251_table.h"
#include "util/dates.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

namespace {

// Dated act-orders of the period in date order (then folder), and how many had no date.
struct InPeriod {
  std::vector<const ActRecord*> acts;
  int undated = 0;
};

InPeriod Select(const std::vector<const ActRecord*>& records, const Period& period) {
  InPeriod out;
  for (const ActRecord* r : records) {
    // Undated records are counted whatever the period. A record that is neither kUndated nor
    // dated() is left out without being counted.
    if (r->state == ActState::kUndated)
      ++out.undated;
    else if (r->dated() && period.Contains(r->date_key))
      out.acts.push_back(r);
  }
  std::stable_sort(out.acts.begin(), out.acts.end(), [](const ActRecord* a, const ActRecord* b) {
    return a->date_key < b->date_key;
  });
  return out;
}

// A code as works are grouped by it; rows without a code group by their name.
std::string WorkKey(const std::string& code, const std::string& name) {
  // The \x01 keeps a name from meeting an equal code: code "a1" gives "A1", while name "a1"
  // without a code gives "\x01A1". It also sorts rows without a code ahead of ordinary codes in
  // the maps.
  return code.empty() ? "\x01" + UpperCopy(name) : UpperCopy(code);
}

template <typename Work, typename Line>
void AddWork(std::map<std::string, Work>& works, const Line& line, double amount) {
  Work& w = works[WorkKey(line.code, line.name)];
  if (w.rows == 0) w.code = line.code;
  if (w.name.empty()) w.name = line.name;
  if (w.unit.empty()) w.unit = line.unit;
  ++w.rows;
  if constexpr (std::is_same_v<Work, GisWork>)
    w.total += amount;
  else
    w.quantity += amount;
}

struct WorksAccumulator {
  int acts = 0;
  std::map<std::string, GisWork> gis;
  std::map<std::string, PvrWork> pvr;
  std::map<std::string, GisWork> unknown_gis;
  std::map<std::string, PvrWork> unknown_pvr;

  // What the printed form counts goes to the sums, the rest apart.
  void Add(const ActRecord& r) {
    ++acts;
    for (const GisLine& g : r.gis_rows) AddWork(g.printed() ? gis : unknown_gis, g, g.total);
    for (const PvrLine& p : r.pvr_rows) AddWork(p.printed() ? pvr : unknown_pvr, p, p.quantity);
  }
  // Moves the works out, so it is called once, after the last Add. The lists come out sorted by
  // WorkKey, the order of the maps. The unknown maps stay behind; MakeWorks takes those of the
  // overall accumulator itself.
  WorksSummary Take(std::string customer) {
    WorksSummary s;
    s.customer = std::move(customer);
    s.acts = acts;
    for (auto& [key, w] : gis) s.gis.push_back(std::move(w));
    for (auto& [key, w] : pvr) s.pvr.push_back(std::move(w));
    return s;
  }
};

std::string Quoted(const std::string& text) {
  return std::string("\u00AB"_w) + text + std::string("\u00BB"_w);
}

// The crew as typed across the act-orders of a period, checked for what
// splits one person into two lines or books one person twice.
std::vector<std::string> CrewWarnings(const std::vector<const ActRecord*>& acts) {
  std::vector<std::string> out;
  std::map<std::string, std::vector<std::string>> names_of;    // number -> names
  std::map<std::string, std::vector<std::string>> numbers_of;  // upper-cased name -> numbers
  std::map<std::string, std::string> spelling;                 // upper-cased name -> a spelling
  const auto add = [](std::vector<std::string>& to, const std::string& v) {
    if (std::find(to.begin(), to.end(), v) == to.end()) to.push_back(v);
  };
  // Per person (number, else name): the act-orders with a span at the well.
  std::map<std::string, std::vector<const ActRecord*>> booked;
  for (const ActRecord* a : acts) {
    for (const CrewLine& c : a->crew) {
      const std::string upper = UpperCopy(c.name);
      spelling.emplace(upper, c.name);
      if (!c.number.empty()) {
        add(names_of[c.number], c.name);
        add(numbers_of[upper], c.number);
      }
      // The letter keeps numbers and names apart in one map and tells the warning below which of
      // the two the rest of the key is.
      auto& list = booked[c.number.empty() ? "N" + upper : "T" + c.number];
      // A span that is empty or reversed books nothing. The search keeps an act-order that lists
      // the person twice from clashing with itself.
      if (a->well_to > a->well_from && std::find(list.begin(), list.end(), a) == list.end())
        list.push_back(a);
    }
  }
  const auto joined = [](const std::vector<std::string>& items, bool quote) {
    std::string s;
    for (const std::string& i : items) s += (s.empty() ? "" : ", ") + (quote ? Quoted(i) : i);
    return s;
  };
  for (const auto& [number, names] : names_of)
    if (names.size() > 1)
      out.push_back(std::string("Таб.N "_w) + number + std::string(" у разных имён: "_w) +
                    joined(names, true));
  for (const auto& [upper, numbers] : numbers_of)
    if (numbers.size() > 1)
      out.push_back(Quoted(spelling[upper]) + std::string(" под разными таб.N: "_w) +
                    joined(numbers, false));
  for (const auto& [key, list] : booked) {
    // Each pair is compared once, and spans may touch: 8 to 12 and 12 to 16 pass, since 12 < 12 is
    // false; 8 to 12 and 11 to 15 warn, since 8 < 15 and 11 < 12.
    for (std::size_t i = 0; i < list.size(); ++i)
      for (std::size_t j = i + 1; j < list.size(); ++j)
        if (list[i]->well_from < list[j]->well_to && list[j]->well_from < list[i]->well_to) {
          const std::string who = key[0] == 'T' ? std::string("Таб.N "_w) + key.substr(1)
                                                : Quoted(spelling[key.substr(1)]);
          out.push_back(who + std::string(" на скважине по двум актам в одно время: "_w) +
                        list[i]->number + ", " + list[j]->number);
        }
  }
  return out;
}

// At namespace scope, where clang 14 (the fuzz build) compiles them.
constexpr std::string_view kConflictNumber = "Таб.N "_w;
constexpr std::string_view kConflictListed = " в списке работников: "_w;
constexpr std::string_view kConflictActs = ", в актах "_w;
constexpr std::string_view kConflictAct = ", в акте "_w;

// Numbers whose typed name the roster contradicts: per number and typed
// name, the roster's name and the act-orders.
struct RosterConflict {
  std::string number, typed, listed;
  std::vector<std::string> acts;
  std::string Text() const {
    std::string s = std::string(kConflictNumber) + number + std::string(kConflictListed) +
                    Quoted(listed) + std::string(acts.size() > 1 ? kConflictActs : kConflictAct);
    for (std::size_t i = 0; i < acts.size(); ++i) s += (i ? ", " : "") + acts[i];
    return s + ": " + Quoted(typed);
  }
};
using RosterConflicts = std::map<std::pair<std::string, std::string>, RosterConflict>;

// A crew line as the roster names it (unchanged without one).
CrewLine AsListed(const CrewLine& typed, const RosterIndex& listed, const ActRecord& act,
                  RosterConflicts& conflicts) {
  // Works on a copy, so the record keeps the crew as typed. A missing number is looked up by name
  // first, because the roster check that follows goes by number.
  CrewLine c = typed;
  if (c.number.empty()) c.number = listed.NumberOfName(c.name);
  const RosterPerson* person = listed.OfNumber(RosterText(c.number));
  if (!person) return c;
  if (NamesAgree(c.name, person->name)) {
    c.name = person->name;
    return c;
  }
  // The names disagree: the typed name stays, and the hours still go to the number. Conflicts are
  // grouped by number and PersonKey, so a mismatch repeated in several act-orders gives one
  // warning.
  RosterConflict& conflict = conflicts[{c.number, PersonKey(c.name)}];
  if (conflict.acts.empty()) conflict = {c.number, c.name, person->name, {}};
  // Act-orders come one after another, so comparing with the last is enough to list one once when
  // several of its lines conflict.
  if (conflict.acts.empty() || conflict.acts.back() != act.number)
    conflict.acts.push_back(act.number);
  return c;
}

}  // namespace

std::optional<int> PeriodDateKey(std::string_view text) {
  const std::string t = TrimCopy(text);
  if (t.size() != 8 && t.size() != 10) return std::nullopt;
  const int key = ActDateKey(t);
  if (key == 0) return std::nullopt;
  return key;
}

Period MonthPeriod(int date_key) {
  const int year = date_key / 10000, month = date_key / 100 % 100;
  Period p;
  p.from = year * 10000 + month * 100 + 1;
  p.to = year * 10000 + month * 100 + MonthLenClamped(year, month);
  return p;
}

std::vector<const ActRecord*> RegisterRows(const std::vector<const ActRecord*>& records,
                                           const Period& period) {
  std::vector<const ActRecord*> rows = Select(records, period).acts;
  // Rows without a date follow the dated ones in input order, whatever the period, so they stay
  // visible in any register.
  for (const ActRecord* r : records)
    if (!r->dated()) rows.push_back(r);
  return rows;
}

std::string FilterKey(const ActRecord& r) {
  // The line breaks keep a match inside one field: number 12 and customer 3A do not match 123.
  return UpperCopy(r.number + '\n' + r.customer + '\n' + r.well);
}

// The needle must already be upper-cased, since the key is and find compares bytes exactly.
bool MatchesFilter(const std::string& filter_key, const std::string& needle) {
  return needle.empty() || filter_key.find(needle) != std::string::npos;
}

Timesheet MakeTimesheet(const std::vector<const ActRecord*>& records, const Period& period,
                        const RefList* roster) {
  const InPeriod sel = Select(records, period);
  Timesheet t;
  t.undated = sel.undated;
  // Counts act-orders, not the sum of people's counts: two act-orders with the same three people
  // give 2, not 6.
  t.total.acts = static_cast<int>(sel.acts.size());
  const RosterIndex listed(roster ? roster->entries() : std::vector<std::string>{});
  RosterConflicts conflicts;
  // Maps a person's key to a position in t.people; positions stay valid as the vector grows, where
  // pointers would not. The sort waits until the loop is done, because it changes the positions.
  std::unordered_map<std::string, std::size_t> index;
  std::vector<std::size_t> last_act;  // per person: the act-order last counted
  for (std::size_t a = 0; a < sel.acts.size(); ++a) {
    for (const CrewLine& typed : sel.acts[a]->crew) {
      const CrewLine c = AsListed(typed, listed, *sel.acts[a], conflicts);
      const std::string key = c.number.empty() ? "N" + c.name : "T" + c.number;
      auto [it, added] = index.try_emplace(key, t.people.size());
      // A person listed twice in one act-order gets the hours of both lines but one act.
      // Act-orders are walked in order, so remembering the last one counted is enough.
      if (added) {
        t.people.emplace_back();
        last_act.push_back(a);
        t.people.back().acts = 1;
      } else if (last_act[it->second] != a) {
        last_act[it->second] = a;
        ++t.people[it->second].acts;
      }
      PersonHours& p = t.people[it->second];
      p.number = c.number;
      p.name = c.name;  // the latest act-order's spelling, or the roster's
      if (!c.position.empty()) p.position = c.position;
      p.well += c.well;
      p.travel += c.travel;
      p.base += c.base;
      p.night += c.night;
      p.rk += c.rk;
    }
  }
  // Checks the crew as typed, not as AsListed filled it, so mixed-up names and numbers are
  // reported even when the roster settles them.
  t.warnings = CrewWarnings(sel.acts);
  for (const auto& [key, conflict] : conflicts) t.warnings.push_back(conflict.Text());
  std::sort(t.people.begin(), t.people.end(), [](const PersonHours& a, const PersonHours& b) {
    const std::string ua = UpperCopy(a.name), ub = UpperCopy(b.name);
    return ua != ub ? ua < ub : a.number < b.number;
  });
  for (const PersonHours& p : t.people) {
    t.total.well += p.well;
    t.total.travel += p.travel;
    t.total.base += p.base;
    t.total.night += p.night;
    t.total.rk += p.rk;
  }
  return t;
}

WorksReport MakeWorks(const std::vector<const ActRecord*>& records, const Period& period) {
  const InPeriod sel = Select(records, period);
  WorksReport w;
  w.undated = sel.undated;
  WorksAccumulator overall;
  std::map<std::string, std::pair<std::string, WorksAccumulator>> by_customer;
  for (const ActRecord* r : sel.acts) {
    overall.Add(*r);
    // Customers differing in letter case share an entry; the name shown is the first one met, so
    // it is set before Add raises acts.
    auto& [name, acc] = by_customer[UpperCopy(r->customer)];
    if (acc.acts == 0) name = r->customer;
    acc.Add(*r);
  }
  // The overall accumulator has seen the rows of all customers, so its unknown works need no
  // merging.
  for (auto& [key, g] : overall.unknown_gis) w.unknown_gis.push_back(std::move(g));
  for (auto& [key, p] : overall.unknown_pvr) w.unknown_pvr.push_back(std::move(p));
  w.overall = overall.Take({});
  for (auto& [key, entry] : by_customer) w.customers.push_back(entry.second.Take(entry.first));
  return w;
}

}  // namespace kw
