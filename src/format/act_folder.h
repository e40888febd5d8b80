// An act-order on disk: a folder of ThisAct.ini, one file per table column
// and the page files, shared with the companion program. Reads and writes
// only: the checks a save runs are the session's (session/save.h).
#pragma once

#include <string>

#include "model/act_content.h"
#include "model/ref_list.h"
#include "model/settings.h"

namespace kw {

inline constexpr const char* kActIni = "ThisAct.ini";

// True when the folder's ThisAct.ini marks it as an act folder.
bool HasActMarker(const std::string& folder);

// Shows the folder's act-order in `act` (SetupGrids first); true when it is an act folder.
bool LoadAct(ActContent& act, const Lists& lists, const std::string& folder);

// A new act folder (with its parents) holding the six keys an act-order
// begins with. Throws IoError.
void CreateActFolder(const std::string& folder, const std::string& number,
                     const Defaults& defaults);
// The same six keys written into an existing folder (a copied act-order).
void WriteInitialKeys(const std::string& folder, const std::string& number,
                      const Defaults& defaults);

// The pieces of a save, in the order a save writes them. Each throws IoError
// when a write fails; what was written before stays.
// Both sections of ThisAct.ini; false, writing nothing, when the folder is no act folder.
bool WriteActHeader(const ActContent& act, const Lists& lists, const std::string& folder);
void WriteActTable(const ActContent& act, const std::string& folder, int table);
// Act-1.txt, Act-2.txt and the combined Act.txt.
void WriteActPages(const ActContent& act, const std::string& folder);
// All of them, without the checks.
bool WriteAct(const ActContent& act, const Lists& lists, const std::string& folder);

// Table file name "SG<n>_<c>.txt".
std::string TableFileName(int table, int col);

}  // namespace kw
