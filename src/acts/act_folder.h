// An act-order on disk: a folder of ThisAct.ini, one file per table column
// and the page files, shared with the companion program.
#pragma once

#include <string>

#include "acts/act_content.h"
#include "entry/lists.h"
#include "util/dialogs.h"

namespace kw {

inline constexpr const char* kActIni = "ThisAct.ini";

// True when the folder's ThisAct.ini marks it as an act folder.
bool HasActMarker(const std::string& folder);

// Shows the folder's act-order in `act` (SetupGrids first); true when it is an act folder.
bool LoadAct(ActContent& act, const Lists& lists, const std::string& folder);

// Runs the table checks (messages through `dialogs`) and writes the whole
// act-order. False, writing nothing, when the folder is no act folder.
// Throws IoError when a write fails; what was written before stays.
bool SaveAct(ActContent& act, const Lists& lists, Dialogs& dialogs, bool compact,
             const std::string& folder);

// Table file name "SG<n>_<c>.txt".
std::string TableFileName(int table, int col);

}  // namespace kw
