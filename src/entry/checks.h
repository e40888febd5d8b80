// The table checks that every save runs, and the table commands of data
// entry: hours from the stage stamps, crew fill, GIS and PVR rows.
#pragma once

#include <string>
#include <string_view>

#include "model/act_content.h"
#include "model/ref_list.h"

namespace kw {

// What a table's check found: the errors it counted (and erased or fixed)
// and what the user is told about them ("" when none or nothing is said).
struct CheckReport {
  int errors = 0;
  std::string_view message;
};
// The check a save runs on the table (kStages .. kPvr); `compact` closes up
// the empty GIS and PVR rows.
CheckReport CheckTable(ActContent& act, const Lists& lists, int table, bool compact);

// Each returns its error count.
int CheckStages(ActContent& act);
int CheckConditions(ActContent& act);
int CheckCrew(ActContent& act);
int CheckEquipment(ActContent& act);
int CheckInstruments(ActContent& act);
int CheckGis(ActContent& act, const RefList& gis, bool compact);
int CheckPvr(ActContent& act, const RefList& pvr, bool compact);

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

}  // namespace kw
