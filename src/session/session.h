// One run of the program without its window: the program folder, the lists,
// the settings-tab defaults, the act list's current folder and the open
// act-order, with every command that changes an act-order or asks the user.
// The window binds its controls to this; the command-line tool and the tests
// drive it directly.
//
// What it does not hold: the register and the reports (report/), which only
// read the Acts folder, ask nothing and keep no state of the run, so the
// window's register pages and `actorder register|timesheet|works` read them
// directly, on the session's ActsFolder().
//
// Its collaborators: the program folder's paths, the start-up read-ahead,
// the dialogs (the user's side of every command) and the launcher of other
// programs. A command that asks the user has a doing half of its own
// (NewAct asks for the number, CreateAct makes the folder), so callers that
// already know the answer call that half.
//
// Commands catch IoError themselves and show it as the platform's error box,
// which ends the command, as a refused write does on Windows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "entry/checks.h"
#include "format/act_folder.h"
#include "format/recycle_bin.h"
#include "model/act_content.h"
#include "model/ref_list.h"
#include "model/settings.h"
#include "session/dialogs.h"
#include "session/direct_printer.h"
#include "session/launcher.h"
#include "session/program_folder.h"
#include "session/read_ahead.h"
#include "session/save.h"
#include "util/files.h"

namespace kw {

class Session {
 public:
  // Other programs start through `launcher` when given, else through the system's.
  Session(std::string program_folder, Dialogs& dialogs, Launcher* launcher = nullptr);
  ~Session();

  // Paths of the program's files.
  const ProgramFolder& paths() const { return paths_; }
  const std::string& program_folder() const { return paths_.path(); }
  std::string ActsFolder() const { return paths_.ActsFolder(); }
  std::string SysFolder() const { return paths_.SysFolder(); }
  std::string SettingsFile() const { return paths_.SettingsFile(); }
  std::string TemplateFile() const { return paths_.TemplateFile(); }
  std::string BinFolder() const { return paths_.BinFolder(); }

  ActContent act;
  Lists lists;
  Defaults defaults;

  // The act list's current folder as the list holds it.
  const std::string& current_folder() const { return current_folder_; }
  // The open act folder: the current folder, normalised.
  std::string OpenFolder() const;
  bool IsActOpen() const;

  // Called after a command made another folder the act list's current folder
  // (the act content has been reloaded by then).
  std::function<void()> on_folder_changed;

  // Start-up: folders at creation, the rest on the first timer tick.
  void Create();
  void Start();
  // Reads the lists and lists the Acts folder on another thread while the
  // window is being built. Start takes what was read for each file and
  // folder that has not changed since, and reads the others itself.
  void ReadAhead();
  // The read-ahead has finished its reading (false when none was started).
  bool ReadAheadFinished() const;
  // Subfolders of `folder` for the act list, sorted as ListSubfolders sorts.
  std::vector<std::string> Subfolders(const std::string& folder);
  // The window closes: save, defaults, the four lists, section ABOUT.
  void Close();

  // The act list moved to another folder: SetupGrids, then LoadAct.
  void ChangeFolder(const std::string& folder);

  // Saves the open act-order (leaving a field or table: compact false).
  // When another program saved or removed its folder since this session
  // loaded or saved it, the user chooses (Dialogs::ChangedOnDisk) before
  // anything is written; true when the act-order was saved (in place or as a
  // new one).
  bool Save(bool compact);
  // Whether saves look for changes made on disk by others (on by default).
  // `actorder` loads and saves in one command, with nothing typed between.
  void set_watch_disk(bool watch) { watch_disk_ = watch; }

  // Register commands.
  // Asks for the number; returns the new act folder, or "" when none was created.
  std::string NewAct();
  // The doing half: the act-order `number` (trimmed) created and opened; ""
  // after telling the user why not (a number that would leave Acts, a
  // duplicate) or for a blank number.
  std::string CreateAct(const std::string& number);
  // The new act folder, or "" when none was created. New and copy build it
  // whole under a scratch name and rename it into place.
  std::string CopyAct();
  // The doing half: the open act-order copied as `number`.
  std::string CopyActAs(const std::string& number);
  void SaveNow();
  // True when every file was exported ("Готово !").
  bool ExportAct();
  // The doing half: to the drive the answer `drive` names, as `number`.
  bool ExportActTo(const std::string& drive, const std::string& number);
  // True when the folder is gone (into the recycle bin).
  bool DeleteAct();
  // The doing half, after the three questions.
  bool DeleteActNow();
  // The number the new act-order dialog proposes: the one after the highest
  // number of the Acts folder's act folders, the first free one from there.
  std::string NextFreeNumber() const;

  // The recycle bin. Its deleted act-orders, newest first.
  std::vector<BinItem> BinItems() const;
  // Brings an act-order back under its own number, or, when that is taken,
  // under one the user gives (the next free number proposed); opens it.
  // Returns its folder, or "" when none was restored.
  std::string RestoreFromBin(const BinItem& item);
  // The doing half: "" restores under its own number, refusing a taken one
  // with the duplicate message, as does any other number given.
  std::string RestoreFromBinAs(const BinItem& item, const std::string& number);
  // Empties the bin after a question; true when it is empty.
  bool EmptyBin();
  bool EmptyBinNow();

  // When the open act-order was last saved and by which action ("" when
  // not since it was opened), for the status bar.
  const std::string& save_status() const { return save_status_; }

  // The act date field was left: normalise, save when valid. False only for
  // an invalid date, which keeps the keyboard focus in the field.
  bool CheckActDate();

  // Crew page.
  void EditPosition();
  void FillCrewHoursCommand();

  // F5 over an editable list.
  void AddListEntry(ListKind kind);

  // The crew roster (model/roster), a list file of its own in !SYS.
  std::string RosterFile() const;
  // Appends the people of the act-orders in Acts that the roster lacks and
  // says how many; the count, or -1 after a failed write.
  int FillRoster();
  // The same without a word, only when the roster file is missing (the
  // window's crew page, when first shown).
  void FillRosterIfMissing();
  // F5 over the roster: appends the person of crew row `row` unless the
  // roster lists them (their number, or their name when they have none).
  // True when added.
  bool AddCrewRowToRoster(int row);

  // Row commands of the GIS and PVR tables at `row` (a data row, from 1;
  // appending needs none). False when no act-order is open: nothing done.
  enum class RowCommand { kAppend, kInsert, kDelete };
  bool TableRowCommand(int table, RowCommand command, int row);

  // Typing in a cell (the text is the cell's new text): GIS and PVR cells
  // also fill the row from the typed code and recompute what depends on it.
  void EditCell(int table, int col, int row, const std::string& text);
  // A cell editor opened on `table`; Esc then takes the table (and its list
  // selection) back to what it was: true when there was anything to take back.
  void BeginCellEdit(int table);
  bool RevertCellEdit(int table);
  // A pick in the GIS, PVR or roster list fills `row` (a data row) of its
  // table; false, doing nothing, without a pick or a data row.
  bool PickFromList(int table, int index, int row);
  // A stage cell is about to be selected: the date default.
  void SelectStageCell(int col, int row);

  // Output and hand-off.
  void Compose();
  // Direct printing of both pages on `printer`, asking and telling as the relay print does.
  void PrintPages(DirectPrinter& printer);
  void SavePagesToFile();
  void OpenPagesInViewer();
  void RelayPrint();
  void RecordPrintFont(const FontDescription& font);  // after the font dialog's OK
  // The settings tab's defaults changed: into the settings file now, so that
  // a new act-order (of this window or another program) takes them at once
  // and a window that is killed does not lose them.
  void SaveDefaults();

  Dialogs& dialogs() { return dialogs_; }
  // The cells the last save's checks found wrong (none after another
  // act-order was opened), in table order.
  const CellProblems& cell_problems() const { return cell_problems_; }
  // The error box text of the last command that a failed write ended; "" when none.
  const std::string& last_error() const { return last_error_; }

 private:
  template <typename F>
  void Guarded(F&& f);
  void SetCurrentFolder(const std::string& folder);
  // The folder name a typed act number gives, or "" after telling the user
  // why it may not be used (it would lie outside its Acts folder).
  std::string ActFolderName(const std::string& number);
  // The new act folder a typed act number names, or "" as above.
  std::string NewActFolder(const std::string& number);
  // A new act folder and the number it is for.
  struct NewFolder {
    std::string number;
    std::string folder;  // as the act list shows it
  };
  // The folder for a number, or nullopt after telling the user why not.
  std::optional<NewFolder> NewActFolderFor(const std::string& number);
  // The drive letter an export answer names, or nullopt after telling the
  // user why it cannot be used (nothing said for a blank answer).
  std::optional<char> ExportDrive(const std::string& answer);
  bool ExportActAs(char letter, const std::string& number);

  // `folder` is a link, or lies in the Acts folder under a link.
  bool LinkOnTheWay(const std::string& folder) const;
  // `folder` is the Acts folder or lies inside it.
  bool IsInActsFolder(const std::string& folder) const;
  // The name of a folder under Acts (levels joined by the separator as
  // given), "" for a folder outside it or Acts itself.
  std::string NameUnderActs(const std::string& folder) const;
  enum class SaveResult { kSaved, kNoActFolder, kNotSaved };
  // Saves the open act-order, asking first when its folder changed on disk
  // (Save). Throws IoError.
  SaveResult SaveOpenAct(bool compact);
  // The user's choice after `outcome` (kChanged or kGone); kSaved when their
  // version was saved in place or as a new act-order, which is then open.
  SaveResult ResolveDiskChange(SaveOutcome outcome, bool compact);
  // The open folder as it is now, for the next save's comparison.
  void RememberOpenFolder();
  // Notes a save that took place, for the status bar.
  enum class SaveKind { kLeaving, kButton, kCompose, kRowDeleted, kPosition };
  void NoteSave(SaveKind kind);

  bool started_ = false;  // Start has read the defaults and the lists
  // The table a cell editor was opened on, as it was then.
  struct CellEditStart {
    int table = 0;
    Grid grid;
    int gis_selection = -1;
    int pvr_selection = -1;
  };
  std::optional<CellEditStart> edit_start_;
  ProgramFolder paths_;
  Dialogs& dialogs_;
  SystemLauncher system_launcher_;
  Launcher& launcher_;
  std::string current_folder_;
  std::string last_error_;
  std::string save_status_;
  CellProblems cell_problems_;
  bool watch_disk_ = true;
  // The open folder as this session last loaded or saved it (when watching).
  std::optional<ActFolderStamp> seen_;
  // Last, so it is waited for before anything it could outlive.
  kw::ReadAhead read_ahead_;
};

// A failed write shows its error and leaves the command's result as it was.
template <typename F>
void Session::Guarded(F&& f) {
  last_error_.clear();
  try {
    f();
  } catch (const IoError& e) {
    last_error_ = e.what();
    dialogs_.ErrorMessage(last_error_);
  }
}

}  // namespace kw
