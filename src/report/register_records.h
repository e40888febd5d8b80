// What the register and the month's reports know of each act folder, and the
// report values made from it. Text is Windows-1251; figures are unrounded.
#pragma once

#include <string>
#include <vector>

namespace kw {

// How far a folder under Acts is an act-order.
enum class ActState {
  kDated,       // act marker and a valid act date
  kUndated,     // act marker, no valid act date
  kUnmarked,    // act files or ThisAct.ini, but no act marker
  kBroken,      // ThisAct.ini is there but cannot be read
  kUnreadable,  // the folder itself cannot be read (no access, a path too long)
  kTooDeep,     // nested deeper than the register reads (kRegisterDepth levels)
};

// The deepest level of folders under Acts the register reads: deeper than
// any act number with "\" needs, and a bound for a walk gone astray.
inline constexpr int kRegisterDepth = 24;

struct CrewLine {
  std::string position, number, name;  // trimmed
  double well = 0, travel = 0, base = 0, night = 0, rk = 0;
};

// A GIS or charges row. The printed form shows only rows with a name, so
// only those count; a code the lists did not know ("? " in front; the save
// took its name away) is kept to be shown apart.
struct GisLine {
  std::string code, name, unit;  // trimmed
  double total = 0;              // "Всего"
  bool printed() const { return !name.empty(); }
};

struct PvrLine {
  std::string code, name, unit;  // trimmed
  double quantity = 0;           // 0 unless the quantity is a number (a decimal comma is one)
  bool numeric = false;
  bool printed() const { return !name.empty(); }
};

// A code marked unknown by a save.
bool IsUnknownCode(const std::string& code);

// One act folder as the register reads it.
struct ActRecord {
  std::string folder;  // relative to Acts, "/" between levels
  ActState state = ActState::kUnmarked;
  std::string number, date, party, customer, well, oilfield, task;  // date as stored
  int date_key = 0;            // yyyymmdd of the act date, 0 when undated
  double hours = 0;            // the stages table's total hours
  double gis = 0;              // sum of "Всего" of the printed rows
  double charges = 0;          // sum of the numeric quantities of the printed rows
  std::vector<CrewLine> crew;  // named crew rows only
  std::vector<GisLine> gis_rows;
  std::vector<PvrLine> pvr_rows;
  std::vector<std::string> unreadable;  // act files that exist but could not be read
  // The works at the well as minutes of a day count, both 0 when the stamps
  // do not give a span.
  long long well_from = 0, well_to = 0;
  int uncounted = 0;                  // figures (hours, GIS totals, quantities) that are no number
  std::vector<std::string> left_out;  // codes of GIS and charges rows the printed form leaves out

  bool marked() const { return state == ActState::kDated || state == ActState::kUndated; }
  bool dated() const { return state == ActState::kDated; }
};

// A period of act dates, both ends included, as yyyymmdd.
struct Period {
  int from = 0;
  int to = 99999999;
  bool Contains(int date_key) const { return date_key >= from && date_key <= to; }
};

// The act date as a period key (yyyymmdd) by the date routines, 0 when
// invalid: valid as the act date field takes it, then day, month and year by
// the strict reader (two-digit years in the window around the current year).
int ActDateKey(const std::string& date);
// yyyymmdd as DD.MM.YYYY.
std::string DateKeyText(int date_key);

struct PersonHours {
  std::string number, name, position;
  int acts = 0;
  double well = 0, travel = 0, base = 0, night = 0, rk = 0;
};

struct Timesheet {
  std::vector<PersonHours> people;
  PersonHours total;  // acts: act-orders of the period
  int undated = 0;
  // What the head should check before signing: one personnel number under
  // two names, one name under two numbers, one person at two wells at once.
  std::vector<std::string> warnings;
};

struct GisWork {
  std::string code, name, unit;
  int rows = 0;
  double total = 0;
};

struct PvrWork {
  std::string code, name, unit;
  int rows = 0;
  double quantity = 0;
};

struct WorksSummary {
  std::string customer;  // empty for the overall summary
  int acts = 0;
  std::vector<GisWork> gis;
  std::vector<PvrWork> pvr;
};

struct WorksReport {
  WorksSummary overall;
  // Rows the printed forms leave out (an unknown code, no name), by code:
  // not in the sums above, shown apart as a warning.
  std::vector<GisWork> unknown_gis;
  std::vector<PvrWork> unknown_pvr;
  std::vector<WorksSummary> customers;  // sorted by customer
  int undated = 0;
};

}  // namespace kw
