/*
 * Moves an act-order between memory and its folder. Loading prepares the grids, takes the scalar
 * fields and list positions from the ini file, then fills each table column from its own text file
 * and finally the two pages. Saving goes the other way, but first demands the act marker in the
 * ini file, and it runs a table's check just before writing that table. Both directions share
 * TableFileName and the same ini keys, so a change to either has to be made on both sides.
 */
#include "acts/act_folder.h"

#include <optional>

#include "entry/checks.h"
#include "output/form.h"
#include "util/clock.h"
#include "util/cp1251_table.h"
#include "util/files.h"
#include "util/ini.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

namespace {

constexpr std::string_view kCommon = "COMMON";
constexpr std::string_view kKelvor = "KELVOR";

// Falls back to `def` when the ini file could not be loaded, so callers need not test `doc`
// themselves.
std::string ReadText(const std::optional<IniDocument>& doc, std::string_view key,
                     std::string_view def) {
  return doc ? doc->ReadString(kCommon, key, def) : std::string(def);
}

int ReadInt(const std::optional<IniDocument>& doc, std::string_view key, int def) {
  return doc ? doc->ReadInt(kCommon, key, def) : def;
}

// A folder without a readable ini file and one whose ini lacks ItsAct both count as unmarked.
bool MarkerOf(const std::optional<IniDocument>& doc) {
  return doc && doc->ReadBool(kCommon, "ItsAct", false);
}

// Lines go into rows from 0; an empty line keeps its row as a single blank.
void ReadColumn(Grid& grid, int col, const std::vector<std::string>& lines) {
  // The whole column is cleared first, so rows past the end of a short file do not keep earlier
  // text. Surplus lines are dropped: five lines in a grid of three rows fill rows 0 to 2.
  for (int r = 0; r < grid.rows(); ++r) grid.At(col, r).clear();
  int n = std::min<int>(static_cast<int>(lines.size()), grid.rows());
  for (int r = 0; r < n; ++r) grid.At(col, r) = lines[r].empty() ? std::string(" ") : lines[r];
}

std::optional<std::vector<std::string>> ReadTableFile(const std::string& folder, int table,
                                                      int col) {
  // An unreadable file gives nullopt, which differs from an empty file: callers then leave the
  // column as it was instead of clearing it.
  auto bytes = ReadFileBytes(folder + TableFileName(table, col));
  if (!bytes) return std::nullopt;
  return SplitLines(*bytes);
}

void ReadTable(ActContent& act, const std::string& folder, int table) {
  Grid& grid = act.table(table);
  for (int c = 0; c < grid.cols(); ++c)
    if (auto lines = ReadTableFile(folder, table, c)) ReadColumn(grid, c, *lines);
}

// The GIS and PVR tables take their row count from column 0's file.
void ReadVariableTable(ActContent& act, const std::string& folder, int table) {
  Grid& grid = act.table(table);
  auto first = ReadTableFile(folder, table, 0);
  // Without column 0's file there is nothing to take the row count from, so the grid keeps its
  // present size.
  if (!first) {
    ReadTable(act, folder, table);
    return;
  }
  // The program never writes fewer than two lines; a hand-made file must
  // still leave the caption row and one data row.
  grid.SetRowCount(std::max<int>(2, static_cast<int>(first->size())));
  ReadColumn(grid, 0, *first);
  for (int c = 1; c < grid.cols(); ++c)
    if (auto lines = ReadTableFile(folder, table, c)) ReadColumn(grid, c, *lines);
}

// A stored code is used as an index into the list. With five entries, 4 is kept, while 5 or -1
// becomes -1, meaning no choice.
int ChoiceAt(int code, const RefList& list) { return code >= 0 && code < list.size() ? code : -1; }

void WriteTable(const ActContent& act, const std::string& folder, int table) {
  const Grid& grid = act.table(table);
  // One buffer serves all columns; each pass overwrites every row, so nothing carries over from
  // the column before.
  std::vector<std::string> lines(grid.rows());
  for (int c = 0; c < grid.cols(); ++c) {
    for (int r = 0; r < grid.rows(); ++r) lines[r] = grid.Cell(c, r);
    WriteLinesFile(folder + TableFileName(table, c), lines);
  }
}

// One reference field of the act as it goes to the ini file: its two keys, the chosen index and
// the list that index points into.
struct Choice {
  const char* code_key;
  const char* name_key;
  int position;
  const RefList* list;
  bool companion_code;  // numbered entries give the companion their number
};

}  // namespace

std::string TableFileName(int table, int col) {
  return "SG" + std::to_string(table) + "_" + std::to_string(col) + ".txt";
}

bool HasActMarker(const std::string& folder) {
  return MarkerOf(IniDocument::Load(NormalizeDirPathCopy(folder) + kActIni));
}

// Fills `act` even when the marker is missing, with defaults for absent keys; the result only
// tells whether the folder is marked.
bool LoadAct(ActContent& act, const Lists& lists, const std::string& folder_in) {
  SetupGrids(act);
  const std::string folder = NormalizeDirPathCopy(folder_in);
  const auto doc = IniDocument::Load(folder + kActIni);
  const bool marker = MarkerOf(doc);

  act.num_act = ReadText(doc, "NumAct", "???");
  act.date_act = ReadText(doc, "DateAct", "");
  act.num_party = ReadText(doc, "NumParty", "0");
  act.name_party = ReadText(doc, "NameParty", "");
  act.num_skv = ReadText(doc, "NumSkv", "");
  act.prostoi = ReadText(doc, "Prostoi", "");
  act.brak = ReadText(doc, "Brak", "");
  act.ost_in_skv = ReadText(doc, "OstInSkv", "");

  act.zak = ChoiceAt(ReadInt(doc, "CodeZak", -1), lists.zak);
  act.task = ChoiceAt(ReadInt(doc, "CodeTask", -1), lists.task);
  act.mesto = ChoiceAt(ReadInt(doc, "CodeMesto", -1), lists.mesto);
  act.sp = ChoiceAt(ReadInt(doc, "CodeSP", -1), lists.sp);

  for (int t : {kStages, kConditions, kCrew, kEquipment, kInstruments}) ReadTable(act, folder, t);
  // Column 0, row 12 gets its caption when the file left it blank. This must follow ReadTable,
  // which clears the column it reads.
  if (TrimCopy(act.table(kStages).Cell(0, 12)).empty())
    act.table(kStages).SetCell(0, 12, std::string("Ночные"_w));
  ReadVariableTable(act, folder, kGis);
  ReadVariableTable(act, folder, kPvr);

  if (auto p = ReadFileBytes(folder + "Act-1.txt")) act.page1 = SplitLines(*p);
  if (auto p = ReadFileBytes(folder + "Act-2.txt")) act.page2 = SplitLines(*p);
  return marker;
}

bool SaveAct(ActContent& act, const Lists& lists, Dialogs& dialogs, bool compact,
             const std::string& folder_in) {
  const std::string folder = NormalizeDirPathCopy(folder_in);
  const std::string ini_path = folder + kActIni;
  // The document loaded for the marker test is also the one edited below, and the test comes
  // before anything is written.
  auto loaded = IniDocument::Load(ini_path);
  if (!MarkerOf(loaded)) return false;
  MakePath(folder);

  // Both sections go to disk in one atomic write: byte for byte what writing
  // the keys one by one gives, but a reader never sees a half-updated section.
  IniDocument doc = std::move(*loaded);
  const Choice choices[] = {
      {"CodeZak", "NameZak", act.zak, &lists.zak, false},
      {"CodeTask", "NameTask", act.task, &lists.task, true},
      {"CodeMesto", "NameMesto", act.mesto, &lists.mesto, true},
      {"CodeSP", "NameSP", act.sp, &lists.sp, true},
  };
  // The two sections differ only in the codes of entries flagged `companion_code`; every value is
  // trimmed on its way in.
  auto write_section = [&](std::string_view section, bool companion) {
    auto set = [&](std::string_view key, std::string_view value) {
      doc.Set(section, key, TrimCopy(value));
    };
    set("ItsAct", "1");
    set("NumAct", act.num_act);
    set("DateAct", act.date_act);
    set("DateUpdate", FormatDateTime(Now()));  // taken anew for each section
    set("NumParty", act.num_party);
    set("NameParty", act.name_party);
    set("NumSkv", act.num_skv);
    set("Prostoi", act.prostoi);
    set("Brak", act.brak);
    set("OstInSkv", act.ost_in_skv);
    for (const Choice& c : choices) {
      // The position is tested again here, so an index outside its list is written as -1 with an
      // empty name.
      const int pos = c.position >= 0 && c.position < c.list->size() ? c.position : -1;
      const std::string name = pos >= 0 ? TrimCopy(c.list->at(pos)) : std::string();
      // With position 3 chosen, CodeTask is 3 in the first section and whatever CompanionCode
      // makes of the name and 3 in the second. CodeZak is 3 in both.
      const int code = companion && c.companion_code && pos >= 0 ? CompanionCode(name, pos) : pos;
      set(c.code_key, std::to_string(code));
      set(c.name_key, name);
    }
  };
  write_section(kCommon, false);
  write_section(kKelvor, true);
  doc.Save(ini_path);

  struct Step {
    int table;
    std::string_view message;
  };
  const Step steps[] = {
      {kStages, "В этапах работ были ошибки !!!"_w},
      {kConditions, "В условиях работ были ошибки !!!"_w},
      {kCrew, "В списочном составе были ошибки !!!"_w},
      {kEquipment, {}},
      {kInstruments, {}},
      {kGis, {}},
      {kPvr, {}},
  };
  // Errors do not stop the save: the user sees the message, if the step has one, and the table is
  // written regardless. As the check runs first, the files receive the grid as the check left it.
  for (const Step& step : steps) {
    int errors = 0;
    switch (step.table) {
      case kStages: errors = CheckStages(act); break;
      case kConditions: errors = CheckConditions(act); break;
      case kCrew: errors = CheckCrew(act); break;
      case kEquipment: errors = CheckEquipment(act); break;
      case kInstruments: errors = CheckInstruments(act); break;
      case kGis: errors = CheckGis(act, lists.gis, compact); break;
      case kPvr: errors = CheckPvr(act, lists.pvr, compact); break;
    }
    if (errors > 0 && !step.message.empty()) dialogs.Message(std::string(step.message));
    WriteTable(act, folder, step.table);
  }

  WriteLinesFile(folder + "Act-1.txt", act.page1);
  WriteLinesFile(folder + "Act-2.txt", act.page2);
  // LoadAct reads the two separate pages and not this joined file.
  WriteLinesFile(folder + "Act.txt", CombinedPages(act.page1, act.page2));
  return true;
}

}  // namespace kw
