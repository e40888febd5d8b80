#include "entry/checks.h"

#include <algorithm>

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

// Where a list table keeps the code, the name and the unit, and which
// list selection follows it.
struct ListTable {
  int table;
  int name_col;
  int unit_col;
  int ActContent::*selection;
};

constexpr ListTable kGisTable{kGis, kGisName, kGisUnit, &ActContent::gis_selection};
constexpr ListTable kPvrTable{kPvr, kPvrName, kPvrUnit, &ActContent::pvr_selection};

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
  g.SetCell(t.name_col, row, TrimCopy(ListLineField(line, 2)));
  g.SetCell(t.unit_col, row, TrimCopy(ListLineField(line, 3)));
}

int CheckListTable(ActContent& act, const ListTable& t, const RefList& list, bool compact) {
  Grid& g = act.table(t.table);
  for (int r = 1; r <= g.last_row(); ++r) {
    TrimCell(g, 0, r);
    std::string code = g.Cell(0, r);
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
      g.SetCell(0, r, "? " + code);
      g.SetCell(t.name_col, r, {});
      g.SetCell(t.unit_col, r, {});
    } else {
      if (marked) g.SetCell(0, r, code);
      FillFromLine(act, t, list, index, r);
    }
  }
  if (compact) {
    // Rows kept move up over the empty ones in one pass; row 1 always stays.
    int kept = std::min(2, g.rows());
    for (int r = 2; r <= g.last_row(); ++r) {
      if (IsBlank(g, 0, r) && IsBlank(g, t.name_col, r)) continue;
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
  g.SetCell(0, row, TrimCopy(ListLineField(list.at(index), 1)));
  FillFromLine(act, t, list, index, row);
}

}  // namespace

int CheckStages(ActContent& act) {
  Grid& g = act.table(kStages);
  int errors = 0;
  for (int r = 1; r <= g.last_row(); ++r) {
    TrimCell(g, kStageTime, r);
    TrimCell(g, kStageDate, r);
    if (r <= kLastStampRow) {
      if (!g.Cell(kStageTime, r).empty()) {
        // An invalid time stays as typed so the user can see and fix it.
        g.SetCell(kStageTime, r, NormalizeTimeCopy(g.Cell(kStageTime, r)));
        if (!IsTime(TrimCopy(g.Cell(kStageTime, r)))) ++errors;
      }
      if (!g.Cell(kStageDate, r).empty()) {
        // An invalid date is erased, so it is reported by this save only.
        g.SetCell(kStageDate, r, DateCopyOrEmpty(g.Cell(kStageDate, r)));
        if (!IsDate(TrimCopy(g.Cell(kStageDate, r)))) ++errors;
      }
    } else if (!g.Cell(kStageTime, r).empty() && !IsNumber(g.Cell(kStageTime, r))) {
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

int CheckConditions(ActContent& act) {
  Grid& g = act.table(kConditions);
  int errors = 0;
  for (int r = 1; r <= g.last_row(); ++r) {
    TrimCell(g, kConditionValue, r);
    if (!g.Cell(kConditionValue, r).empty() && !IsNumber(g.Cell(kConditionValue, r))) ++errors;
  }
  return errors;
}

int CheckCrew(ActContent& act) {
  Grid& g = act.table(kCrew);
  int errors = 0;
  for (int r = 1; r <= g.last_row(); ++r) {
    // Position and name (columns 0 and 2) are left exactly as typed.
    for (int c : {1, 3, 4, 5, 6, 7}) {
      TrimCell(g, c, r);
      if (!g.Cell(c, r).empty() && !IsNumber(g.Cell(c, r))) ++errors;
    }
  }
  return errors;
}

int CheckEquipment(ActContent& act) {
  Grid& g = act.table(kEquipment);
  for (int r = 0; r <= g.last_row(); ++r) TrimCell(g, 1, r);
  return 0;
}

int CheckInstruments(ActContent& act) {
  Grid& g = act.table(kInstruments);
  for (int r = 1; r <= g.last_row(); ++r)
    for (int c = 0; c <= 2; ++c) TrimCell(g, c, r);
  return 0;
}

int CheckGis(ActContent& act, const RefList& gis, bool compact) {
  return CheckListTable(act, kGisTable, gis, compact);
}

int CheckPvr(ActContent& act, const RefList& pvr, bool compact) {
  return CheckListTable(act, kPvrTable, pvr, compact);
}

CheckReport CheckTable(ActContent& act, const Lists& lists, int table, bool compact) {
  using namespace kw::literals;
  switch (table) {
    case kStages: {
      const int errors = CheckStages(act);
      return {errors, errors > 0 ? "В этапах работ были ошибки !!!"_w : std::string_view()};
    }
    case kConditions: {
      const int errors = CheckConditions(act);
      return {errors, errors > 0 ? "В условиях работ были ошибки !!!"_w : std::string_view()};
    }
    case kCrew: {
      const int errors = CheckCrew(act);
      return {errors, errors > 0 ? "В списочном составе были ошибки !!!"_w : std::string_view()};
    }
    case kEquipment:
      return {CheckEquipment(act), {}};
    case kInstruments:
      return {CheckInstruments(act), {}};
    case kGis:
      return {CheckGis(act, lists.gis, compact), {}};
    case kPvr:
      return {CheckPvr(act, lists.pvr, compact), {}};
  }
  return {};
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
  if (!IsBlank(g, 2, row)) return;
  std::string above = TrimCopy(g.Cell(2, row - 1));
  if (!above.empty()) g.SetCell(2, row, std::move(above));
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
  if (col == 0) {
    CodeTyped(act, kGisTable, gis, row, text);
    return;
  }
  if (col < 2 || col > 4) return;
  // The edited column comes from `text`, the other two from their cells.
  auto value = [&](int c) -> const std::string& { return c == col ? text : g.Cell(c, row); };
  int repeat = TextToInt(value(2), 0);
  if (repeat <= 0) repeat = 1;
  const double from = TextToReal(value(3), 0);
  const double to = TextToReal(value(4), 0);
  g.SetCell(5, row, TrimCopy(RealToText(2, (to - from) * repeat)));
}

void PvrTextEdited(ActContent& act, const RefList& pvr, int col, int row, const std::string& text) {
  if (col != 0 || !IsDataRow(act.table(kPvr), row)) return;
  CodeTyped(act, kPvrTable, pvr, row, text);
}

void GisPicked(ActContent& act, const RefList& gis, int index, int row) {
  Picked(act, kGisTable, gis, index, row);
}

void PvrPicked(ActContent& act, const RefList& pvr, int index, int row) {
  Picked(act, kPvrTable, pvr, index, row);
}

}  // namespace kw
