#include "entry/checks.h"

#include <algorithm>

#include "model/roster.h"
#include "util/cp1251_table.h"
#include "util/dates.h"
#include "util/strings.h"

namespace kw {

namespace {

// Crew table: the five hour cells of a row.
constexpr int kFirstHourCol = kCrewWellHours;
constexpr int kLastHourCol = kCrewRk;

void TrimCell(Grid& g, int col, int row) {
  g.SetCell(col, row, TrimCopy(g.Cell(col, row)));
}

bool IsBlank(const Grid& g, int col, int row) {
  return TrimCopy(g.Cell(col, row)).empty();
}

using namespace kw::literals;

void Note(CellProblems* problems, int table, int col, int row, std::string_view what,
          const std::string& text) {
  if (!problems) return;
  std::string reason(what);
  reason += " \u00AB"_w;
  reason += text;
  reason += "\u00BB"_w;
  problems->push_back({table, col, row, std::move(reason)});
}

// A number cell: trimmed and, typed with a decimal comma, stored with a
// point. False, noted, for a text that is still no number.
bool NumberCell(Grid& g, int table, int col, int row, CellProblems* problems) {
  g.SetCell(col, row, TypedNumberText(g.Cell(col, row)));
  const std::string& text = g.Cell(col, row);
  if (text.empty() || IsNumber(text)) return true;
  Note(problems, table, col, row, "не число:"_w, text);
  return false;
}

// A free-text cell whose figure the register counts: only a decimal comma
// is changed (to a point); a text that is no number is noted, not refused.
void CountedCell(Grid& g, int table, int col, int row, CellProblems* problems) {
  const std::string trimmed = TrimCopy(g.Cell(col, row));
  std::string stored = TypedNumberText(trimmed);
  if (stored.empty() || IsNumber(stored)) {
    if (stored != trimmed) g.SetCell(col, row, std::move(stored));
    return;
  }
  Note(problems, table, col, row, "не число, не считается:"_w, trimmed);
}

// Where a list table keeps the code, the name and the unit, which list
// selection follows it, and how its list's lines split into those three.
struct ListTable {
  int table;
  int code_col;
  int name_col;
  int unit_col;
  int ActContent::*selection;
  std::string (*field)(const std::string& line, int n) = ListLineField;
  // A line without a unit leaves the row's (the crew row's preset position).
  bool keeps_unit_when_blank = false;
};

constexpr ListTable kGisTable{kGis, kGisCode, kGisName, kGisUnit, &ActContent::gis_selection};
constexpr ListTable kPvrTable{kPvr, kPvrCode, kPvrName, kPvrUnit, &ActContent::pvr_selection};
// The roster: personnel number, full name and position.
constexpr ListTable kCrewTable{
    kCrew, kCrewTabNumber, kCrewName, kCrewPosition, &ActContent::crew_selection, RosterField,
    true};

bool IsDataRow(const Grid& g, int row) {
  return row >= 1 && row <= g.last_row();
}

void InsertRow(Grid& g, int row) {
  if (row < 1) return;
  const int former_last = g.last_row();
  g.SetRowCount(g.rows() + 1);
  for (int r = former_last; r >= row; --r)
    for (int c = 0; c < g.cols(); ++c) g.At(c, r + 1) = std::move(g.At(c, r));
  g.ClearRow(row);
}

void DeleteRow(Grid& g, int row) {
  if (row < 1) return;
  // The table keeps its caption row and one data row whatever happens.
  if (g.rows() <= 2) {
    g.ClearRow(row);
    return;
  }
  if (row > g.last_row()) return;
  for (int r = row; r < g.last_row(); ++r)
    for (int c = 0; c < g.cols(); ++c) g.At(c, r) = std::move(g.At(c, r + 1));
  g.ClearRow(g.last_row());
  g.SetRowCount(g.rows() - 1);
}

void FillFromLine(ActContent& act, const ListTable& t, const RefList& list, int index, int row) {
  act.*t.selection = index;
  Grid& g = act.table(t.table);
  const std::string& line = list.at(index);
  g.SetCell(t.name_col, row, TrimCopy(t.field(line, 2)));
  std::string unit = TrimCopy(t.field(line, 3));
  if (!unit.empty() || !t.keeps_unit_when_blank) g.SetCell(t.unit_col, row, std::move(unit));
}

int CheckListTable(ActContent& act, const ListTable& t, const RefList& list, bool compact) {
  Grid& g = act.table(t.table);
  for (int r = 1; r <= g.last_row(); ++r) {
    TrimCell(g, t.code_col, r);
    std::string code = g.Cell(t.code_col, r);
    if (code.empty()) continue;  // hand-typed name and unit stay
    // The mark of an unknown code is put on once, not once more at every
    // save; marks that earlier saves piled up go, and a code the list has
    // learnt since loses its mark.
    bool marked = false;
    while (code.rfind("? ", 0) == 0) {
      code = TrimCopy(std::string_view(code).substr(2));
      marked = true;
    }
    const int index = code.empty() ? -1 : list.FindCode(code);
    if (index < 0) {
      g.SetCell(t.code_col, r, "? " + code);
      g.SetCell(t.name_col, r, {});
      g.SetCell(t.unit_col, r, {});
    } else {
      if (marked) g.SetCell(t.code_col, r, code);
      FillFromLine(act, t, list, index, r);
    }
  }
  if (compact) {
    // Rows kept move up over the empty ones in one pass; row 1 always stays.
    int kept = std::min(2, g.rows());
    for (int r = 2; r <= g.last_row(); ++r) {
      if (IsBlank(g, t.code_col, r) && IsBlank(g, t.name_col, r)) continue;
      if (r != kept)
        for (int c = 0; c < g.cols(); ++c) g.At(c, kept) = std::move(g.At(c, r));
      ++kept;
    }
    g.SetRowCount(std::max(2, kept));
  }
  return 0;
}

void CodeTyped(ActContent& act, const ListTable& t, const RefList& list, int row,
               const std::string& text) {
  Grid& g = act.table(t.table);
  const int index = list.FindCode(TrimCopy(text));
  if (index >= 0) {
    FillFromLine(act, t, list, index, row);
  } else {
    g.SetCell(t.name_col, row, "???");
    g.SetCell(t.unit_col, row, "???");
  }
}

void Picked(ActContent& act, const ListTable& t, const RefList& list, int index, int row) {
  if (index < 0 || index >= list.size()) return;
  // The list shows the pick whether or not a row can take it.
  act.*t.selection = index;
  Grid& g = act.table(t.table);
  if (!IsDataRow(g, row)) return;
  g.SetCell(t.code_col, row, TrimCopy(t.field(list.at(index), 1)));
  FillFromLine(act, t, list, index, row);
}

}  // namespace

std::string DescribeProblem(const CellProblem& problem, const ActContent& act) {
  static constexpr std::string_view kTables[kTableCount] = {
      "Этапы работ"_w,      "Условия работ"_w, "Списочный состав"_w, "Оборудование"_w, "Приборы"_w,
      "ГИС и всп.работы"_w, "ПВР"_w,
  };
  if (problem.table < kStages || problem.table > kPvr) return problem.reason;
  const Grid& g = act.table(problem.table);
  std::string text(kTables[problem.table - 1]);
  const std::string row_name =
      HasFixedColumn(problem.table) ? TrimCopy(g.Cell(0, problem.row)) : "";
  if (!row_name.empty())
    text += ", " + row_name;
  else
    text += std::string(", строка "_w) + std::to_string(problem.row);
  const std::string caption = HasFixedRow(problem.table) ? TrimCopy(g.Cell(problem.col, 0)) : "";
  if (!caption.empty()) text += std::string(", \u00AB"_w) + caption + std::string("\u00BB"_w);
  return text + ": " + problem.reason;
}

int CheckStages(ActContent& act, CellProblems* problems) {
  Grid& g = act.table(kStages);
  int errors = 0;
  for (int r = 1; r <= g.last_row(); ++r) {
    TrimCell(g, kStageTime, r);
    TrimCell(g, kStageDate, r);
    if (r <= kLastStampRow) {
      if (!g.Cell(kStageTime, r).empty()) {
        // An invalid time stays as typed so the user can see and fix it.
        g.SetCell(kStageTime, r, NormalizeTimeCopy(g.Cell(kStageTime, r)));
        if (!IsTime(TrimCopy(g.Cell(kStageTime, r)))) {
          ++errors;
          Note(problems, kStages, kStageTime, r, "не время:"_w, g.Cell(kStageTime, r));
        }
      }
      if (!g.Cell(kStageDate, r).empty()) {
        // An invalid date is erased, so it is reported by this save only.
        const std::string typed = g.Cell(kStageDate, r);
        g.SetCell(kStageDate, r, DateCopyOrEmpty(typed));
        if (!IsDate(TrimCopy(g.Cell(kStageDate, r)))) {
          ++errors;
          Note(problems, kStages, kStageDate, r, "не дата, стёрта:"_w, typed);
        }
      }
    } else if (!NumberCell(g, kStages, kStageTime, r, problems)) {
      ++errors;
    }
  }

  auto between = [&g](int from, int to) {
    return HoursBetween(g.Cell(kStageDate, from), g.Cell(kStageTime, from), g.Cell(kStageDate, to),
                        g.Cell(kStageTime, to));
  };
  const double base = between(1, 2);
  const double travel = between(2, 3) + between(6, 7);
  const double well = between(4, 5);
  const double total = base + travel + well;
  double night = NightHours(g.Cell(kStageDate, kFirstStampRow), g.Cell(kStageTime, kFirstStampRow),
                            g.Cell(kStageDate, kLastStampRow), g.Cell(kStageTime, kLastStampRow));
  if (night < 0) night = 0;

  Grid& crew = act.table(kCrew);
  crew.SetCell(kCrewBaseHours, 1, RealToTextCompact(3, base));
  crew.SetCell(kCrewTravelHours, 1, RealToTextCompact(3, travel));
  crew.SetCell(kCrewWellHours, 1, RealToTextCompact(3, well));
  crew.SetCell(kCrewNightHours, 1, RealToTextCompact(3, night));
  g.SetCell(kStageTime, kWellHoursRow, RealToTextCompact(3, well));
  g.SetCell(kStageTime, kTotalHoursRow, RealToTextCompact(3, total));
  g.SetCell(kStageTime, kNightHoursRow, RealToTextCompact(3, night));

  act.crew_row = 1;
  FillCrewHours(act);
  return errors;
}

int CheckConditions(ActContent& act, CellProblems* problems) {
  Grid& g = act.table(kConditions);
  int errors = 0;
  for (int r = 1; r <= g.last_row(); ++r)
    if (!NumberCell(g, kConditions, kConditionValue, r, problems)) ++errors;
  return errors;
}

int CheckCrew(ActContent& act, CellProblems* problems) {
  Grid& g = act.table(kCrew);
  int errors = 0;
  for (int r = 1; r <= g.last_row(); ++r) {
    // Position and name are left exactly as typed.
    for (int c : {kCrewTabNumber, kCrewWellHours, kCrewTravelHours, kCrewBaseHours, kCrewNightHours,
                  kCrewRk})
      if (!NumberCell(g, kCrew, c, r, problems)) ++errors;
  }
  return errors;
}

int CheckEquipment(ActContent& act) {
  Grid& g = act.table(kEquipment);
  for (int r = 0; r <= g.last_row(); ++r) TrimCell(g, kEquipmentValue, r);
  return 0;
}

int CheckInstruments(ActContent& act) {
  Grid& g = act.table(kInstruments);
  for (int r = 1; r <= g.last_row(); ++r)
    for (int c : {kInstrumentName, kInstrumentType, kInstrumentParameters}) TrimCell(g, c, r);
  return 0;
}

int CheckGis(ActContent& act, const RefList& gis, bool compact, CellProblems* problems) {
  CheckListTable(act, kGisTable, gis, compact);
  // Depths and totals are counted in the register and reports: one that is
  // no number would count as nothing, so it is shown, though not refused
  // (the number of runs and the charge quantities, below, alike).
  Grid& g = act.table(kGis);
  for (int r = 1; r <= g.last_row(); ++r)
    for (int c : {kGisFrom, kGisTo, kGisTotal}) CountedCell(g, kGis, c, r, problems);
  return 0;
}

int CheckPvr(ActContent& act, const RefList& pvr, bool compact, CellProblems* problems) {
  CheckListTable(act, kPvrTable, pvr, compact);
  Grid& g = act.table(kPvr);
  for (int r = 1; r <= g.last_row(); ++r) CountedCell(g, kPvr, kPvrCount, r, problems);
  return 0;
}

CheckReport CheckTable(ActContent& act, const Lists& lists, int table, bool compact) {
  CheckReport report;
  CellProblems* cells = &report.cells;
  switch (table) {
    case kStages:
      report.errors = CheckStages(act, cells);
      if (report.errors > 0) report.message = "В этапах работ были ошибки !!!"_w;
      break;
    case kConditions:
      report.errors = CheckConditions(act, cells);
      if (report.errors > 0) report.message = "В условиях работ были ошибки !!!"_w;
      break;
    case kCrew:
      report.errors = CheckCrew(act, cells);
      if (report.errors > 0) report.message = "В списочном составе были ошибки !!!"_w;
      break;
    case kEquipment:
      report.errors = CheckEquipment(act);
      break;
    case kInstruments:
      report.errors = CheckInstruments(act);
      break;
    case kGis:
      report.errors = CheckGis(act, lists.gis, compact, cells);
      break;
    case kPvr:
      report.errors = CheckPvr(act, lists.pvr, compact, cells);
      break;
  }
  return report;
}

void FillCrewHours(ActContent& act) {
  Grid& g = act.table(kCrew);
  const int source = act.crew_row;
  if (source < 1 || source > g.last_row()) return;
  std::string hours[kLastHourCol - kFirstHourCol + 1];
  for (int c = kFirstHourCol; c <= kLastHourCol; ++c)
    hours[c - kFirstHourCol] = TrimCopy(g.Cell(c, source));
  for (int r = 1; r <= g.last_row(); ++r) {
    const bool named = !IsBlank(g, kCrewName, r);
    for (int c = kFirstHourCol; c <= kLastHourCol; ++c)
      g.SetCell(c, r, named ? hours[c - kFirstHourCol] : std::string());
  }
}

void StageCellSelected(ActContent& act, int col, int row) {
  if (col != kStageDate || row < 2 || row > kLastStampRow) return;
  Grid& g = act.table(kStages);
  if (!IsBlank(g, kStageDate, row)) return;
  std::string above = TrimCopy(g.Cell(kStageDate, row - 1));
  if (!above.empty()) g.SetCell(kStageDate, row, std::move(above));
}

void InsertGisRow(ActContent& act, int row) {
  InsertRow(act.table(kGis), row);
}
void InsertPvrRow(ActContent& act, int row) {
  InsertRow(act.table(kPvr), row);
}
void DeleteGisRow(ActContent& act, int row) {
  DeleteRow(act.table(kGis), row);
}
void DeletePvrRow(ActContent& act, int row) {
  DeleteRow(act.table(kPvr), row);
}

void AppendGisRow(ActContent& act) {
  Grid& g = act.table(kGis);
  g.SetRowCount(g.rows() + 1);
}

void AppendPvrRow(ActContent& act) {
  Grid& g = act.table(kPvr);
  g.SetRowCount(g.rows() + 1);
}

void GisTextEdited(ActContent& act, const RefList& gis, int col, int row, const std::string& text) {
  Grid& g = act.table(kGis);
  if (!IsDataRow(g, row)) return;
  if (col == kGisCode) {
    CodeTyped(act, kGisTable, gis, row, text);
    return;
  }
  if (col < kGisZam || col > kGisTo) return;
  // The edited column comes from `text`, the other two from their cells.
  auto value = [&](int c) -> const std::string& { return c == col ? text : g.Cell(c, row); };
  int repeat = TextToInt(value(kGisZam), 0);
  if (repeat <= 0) repeat = 1;
  const double from = TypedNumber(value(kGisFrom)).value_or(0);
  const double to = TypedNumber(value(kGisTo)).value_or(0);
  g.SetCell(kGisTotal, row, TrimCopy(RealToText(2, (to - from) * repeat)));
}

void PvrTextEdited(ActContent& act, const RefList& pvr, int col, int row, const std::string& text) {
  if (col != kPvrCode || !IsDataRow(act.table(kPvr), row)) return;
  CodeTyped(act, kPvrTable, pvr, row, text);
}

void GisPicked(ActContent& act, const RefList& gis, int index, int row) {
  Picked(act, kGisTable, gis, index, row);
}

void PvrPicked(ActContent& act, const RefList& pvr, int index, int row) {
  Picked(act, kPvrTable, pvr, index, row);
}

void CrewPicked(ActContent& act, const RefList& roster, int index, int row) {
  Picked(act, kCrewTable, roster, index, row);
  if (IsDataRow(act.table(kCrew), row)) act.crew_row = row;
}

}  // namespace kw
