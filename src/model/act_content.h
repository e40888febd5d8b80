// What an act-order is while it is open: the header fields, the four list
// choices, the seven tables and the two output pages. The window shows this
// value; every load, save, check and command works on it.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kw {

// A table of text cells addressed (column, row) from 0.
class Grid {
 public:
  Grid() = default;
  Grid(int cols, int rows);

  int cols() const { return cols_; }
  int rows() const { return rows_; }
  int last_row() const { return rows_ - 1; }

  // Out-of-range cells read as empty and ignore writes.
  const std::string& Cell(int col, int row) const;
  std::string& At(int col, int row);  // in range only
  void SetCell(int col, int row, std::string text);

  // Keeps what fits; new rows are empty.
  void SetRowCount(int rows);
  void ClearAll();
  void ClearRow(int row);

  bool operator==(const Grid&) const = default;

 private:
  int cols_ = 0;
  int rows_ = 0;
  std::vector<std::string> cells_;  // row-major
};

// The seven tables, numbered as their files: SG1 .. SG7.
enum TableId { kStages = 1, kConditions, kCrew, kEquipment, kInstruments, kGis, kPvr };
inline constexpr int kTableCount = 7;

// The tables' columns by name, as their captions say.
enum StageColumn { kStageName = 0, kStageTime = 1, kStageDate = 2 };
enum ConditionColumn { kConditionName = 0, kConditionValue = 1 };
enum CrewColumn {
  kCrewPosition = 0,
  kCrewTabNumber,
  kCrewName,
  kCrewWellHours,  // the first of the five hour cells
  kCrewTravelHours,
  kCrewBaseHours,
  kCrewNightHours,
  kCrewRk,  // the last hour cell
};
enum EquipmentColumn { kEquipmentName = 0, kEquipmentValue = 1 };
enum InstrumentColumn { kInstrumentName = 0, kInstrumentType, kInstrumentParameters };
enum GisColumn { kGisCode = 0, kGisNsp, kGisZam, kGisFrom, kGisTo, kGisTotal, kGisName, kGisUnit };
enum PvrColumn { kPvrCode = 0, kPvrCount, kPvrName, kPvrUnit };
// Rows of the stages table: 1..7 the stamps, then the hours.
enum StageRow {
  kFirstStampRow = 1,
  kWorkStartRow = 4,  // the works at the well, from here
  kWorkEndRow = 5,    // to here
  kLastStampRow = 7,
  kTotalHoursRow = 8,
  kWellHoursRow = 9,
  kNightHoursRow = 12,
};

// Columns and fixed row counts of each table (0 for the variable GIS and PVR tables).
int TableColumns(int table);
int TableFixedRows(int table);
// Row count the GIS and PVR tables start with.
inline constexpr int kInitialVariableRows = 5;
// Column widths in pixels as the empty act-order lays them out.
int ColumnWidth(int table, int col);
// Whether the table has a fixed caption row 0 / fixed column 0.
bool HasFixedRow(int table);
bool HasFixedColumn(int table);

struct ActContent {
  ActContent();

  std::string num_act;
  std::string date_act;
  std::string num_party;
  std::string name_party;
  std::string num_skv;
  std::string prostoi;
  std::string ost_in_skv;
  std::string brak;

  // Positions in the customer, task, oilfield and round-trip lists; -1 for none.
  int zak = -1;
  int task = -1;
  int mesto = -1;
  int sp = -1;

  std::array<Grid, kTableCount> tables;

  std::vector<std::string> page1;
  std::vector<std::string> page2;

  // Current row of the crew table and selections of the GIS, PVR and roster lists.
  int crew_row = 1;
  int gis_selection = -1;
  int pvr_selection = -1;
  int crew_selection = -1;

  Grid& table(int id) { return tables[id - 1]; }
  const Grid& table(int id) const { return tables[id - 1]; }

  bool operator==(const ActContent&) const = default;
};

// The empty act-order: captions, fixed texts, no choices, empty pages. The
// GIS and PVR tables keep their row counts; the three remark fields stay.
void SetupGrids(ActContent& act);

}  // namespace kw
