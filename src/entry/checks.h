// The table checks that every save runs, and the table commands of data
// entry: hours from the stage stamps, crew fill, GIS and PVR rows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/act_content.h"
#include "model/ref_list.h"

namespace kw {

// A cell a check found wrong, with why (Windows-1251), so the window can
// show where the error is. Cells counted as errors and cells whose figure
// cannot be counted (a GIS depth, a charge quantity) are both named.
struct CellProblem {
  int table = 0, col = 0, row = 0;
  std::string reason;
};
using CellProblems = std::vector<CellProblem>;

// Where the cell is and what is wrong, as the status bar names it: the
// table, the row (by its fixed name where the table has one) and the
// column's caption, then the reason.
std::string DescribeProblem(const CellProblem& problem, const ActContent& act);

// What a table's check found: the errors it counted (and erased or fixed),
// what the user is told about them ("" when none or nothing is said), and
// the cells it found wrong, in table order.
struct CheckReport {
  int errors = 0;
  std::string_view message;
  CellProblems cells;
};
// The check a save runs on the table (kStages .. kPvr); `compact` closes up
// the empty GIS and PVR rows.
CheckReport CheckTable(ActContent& act, const Lists& lists, int table, bool compact);

// Each returns its error count; the cells it found wrong go to `problems`
// when given. Numbers typed with a decimal comma are stored with a point.
int CheckStages(ActContent& act, CellProblems* problems = nullptr);
int CheckConditions(ActContent& act, CellProblems* problems = nullptr);
int CheckCrew(ActContent& act, CellProblems* problems = nullptr);
int CheckEquipment(ActContent& act);
int CheckInstruments(ActContent& act);
int CheckGis(ActContent& act, const RefList& gis, bool compact, CellProblems* problems = nullptr);
int CheckPvr(ActContent& act, const RefList& pvr, bool compact, CellProblems* problems = nullptr);

// Copies the hour cells of the current crew row to every named crew row and
// clears them in rows without a name.
void FillCrewHours(ActContent& act);

// The date default when a stage date cell is about to be selected.
void StageCellSelected(ActContent& act, int col, int row);

// Row commands of the GIS and PVR tables.
void InsertGisRow(ActContent& act, int row);
void InsertPvrRow(ActContent& act, int row);
void DeleteGisRow(ActContent& act, int row);
void DeletePvrRow(ActContent& act, int row);
void AppendGisRow(ActContent& act);
void AppendPvrRow(ActContent& act);

// Typing in a GIS or PVR cell: `text` is the cell's new text, already stored.
void GisTextEdited(ActContent& act, const RefList& gis, int col, int row, const std::string& text);
void PvrTextEdited(ActContent& act, const RefList& pvr, int col, int row, const std::string& text);

// A pick in the GIS or PVR list fills the given row.
void GisPicked(ActContent& act, const RefList& gis, int index, int row);
void PvrPicked(ActContent& act, const RefList& pvr, int index, int row);
// A pick in the crew roster (model/roster) fills the row's personnel number,
// name and position (a position the line lacks leaves the row's) and makes
// it the current crew row.
void CrewPicked(ActContent& act, const RefList& roster, int index, int row);

}  // namespace kw
