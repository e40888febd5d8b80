// One run of the program without its window: the program folder, the lists,
// the settings-tab defaults, the act list's current folder and the open
// act-order, with every command the window offers. The window binds its
// controls to this; the command-line tool and the tests drive it directly.
//
// Commands catch IoError themselves and show it as the platform's error box,
// which ends the command, as a refused write does on Windows.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acts/act_content.h"
#include "acts/program_settings.h"
#include "entry/lists.h"
#include "util/dialogs.h"

namespace kw {

class Session {
 public:
  // `program_folder` ends in the separator.
  Session(std::string program_folder, Dialogs& dialogs);
  ~Session();

  // Paths of the program's files.
  const std::string& program_folder() const { return program_folder_; }
  std::string ActsFolder() const;
  std::string SysFolder() const;
  std::string SettingsFile() const;
  std::string TemplateFile() const;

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
  // Reads the six lists and lists the Acts folder on another thread while the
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
  bool Save(bool compact);

  // Register commands.
  // Returns the new act folder, or "" when none was created.
  std::string NewAct();
  void CopyAct();
  void SaveNow();
  void ExportAct();
  void DeleteAct();

  // The act date field was left: normalise, save when valid. False only for
  // an invalid date, which keeps the keyboard focus in the field.
  bool CheckActDate();

  // Crew page.
  void EditPosition();
  void FillCrewHoursCommand();

  // F5 over an editable list.
  void AddListEntry(ListKind kind);

  // Key released over the GIS or PVR table at `row`; true when handled (consumed).
  bool GisKey(int key, int row);
  bool PvrKey(int key, int row);

  // Output and hand-off.
  void Compose();
  void SavePagesToFile();
  void OpenPagesInViewer();
  void RelayPrint();
  void RecordPrintFont(const FontDescription& font);  // after the font dialog's OK

  Dialogs& dialogs() { return dialogs_; }
  // The error box text of the last command that a failed write ended; "" when none.
  const std::string& last_error() const { return last_error_; }

 private:
  template <typename F>
  void Guarded(F&& f);
  void SetCurrentFolder(const std::string& folder);
  bool TableKey(int table, int key, int row);
  // The folder name a typed act number gives, or "" after telling the user
  // why it may not be used (it would lie outside its Acts folder).
  std::string ActFolderName(const std::string& number);
  // The new act folder a typed act number names, or "" as above.
  std::string NewActFolder(const std::string& number);
  // Asks for a new act number; nullopt after a cancel, a refused or a duplicate number.
  struct NewFolder {
    std::string number;
    std::string folder;  // as the act list shows it
  };
  std::optional<NewFolder> AskNewActFolder();

  struct ReadAheadFiles;
  // The read-ahead's result, waited for; nullopt when there was none.
  std::unique_ptr<ReadAheadFiles> TakeReadAhead();

  std::string program_folder_;
  Dialogs& dialogs_;
  std::string current_folder_;
  std::string last_error_;
  // What Start may still take from the read-ahead.
  std::unique_ptr<ReadAheadFiles> ahead_;
  // Last, so it is waited for before anything it could outlive.
  std::future<std::unique_ptr<ReadAheadFiles>> read_ahead_;
};

// Key codes the tables react to.
inline constexpr int kKeyF5 = 116;
inline constexpr int kKeyF8 = 119;
inline constexpr int kKeyInsert = 45;

}  // namespace kw
