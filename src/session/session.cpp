#include "session/session.h"

#include "entry/checks.h"
#include "format/act_folder.h"
#include "format/list_files.h"
#include "format/page_files.h"
#include "format/recycle_bin.h"
#include "format/settings_file.h"
#include "output/form.h"
#include "session/add_list_entry.h"
#include "session/save.h"
#include "session/session_texts.h"
#include "util/clock.h"
#include "util/cp1251_table.h"
#include "util/dates.h"
#include "util/files.h"
#include "util/folder_commit.h"
#include "util/folder_lock.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;
using namespace session_detail;

namespace {

// Restores the current directory however the relay print ends.
class CurrentDirRestorer {
 public:
  explicit CurrentDirRestorer(std::string folder) : folder_(std::move(folder)) {}
  ~CurrentDirRestorer() { ChangeDir(folder_); }

 private:
  std::string folder_;
};

}  // namespace

Session::Session(std::string program_folder, Dialogs& dialogs, Launcher* launcher)
    : paths_(AbsolutePath(program_folder)),
      dialogs_(dialogs),
      launcher_(launcher ? *launcher : system_launcher_),
      current_folder_(paths_.path()) {}

Session::~Session() = default;

std::string Session::OpenFolder() const {
  return NormalizeDirPathCopy(current_folder_);
}
bool Session::IsActOpen() const {
  return HasActMarker(OpenFolder());
}

void Session::Create() {
  UseDriveSection(SettingsFile());
  MakePath(ActsFolder());
  MakePath(SysFolder());
  // What an interrupted new, copy or delete left half made.
  RemoveScratchFolders(ActsFolder());
  RecycleBin(BinFolder()).Tidy(ReadBinDays(SettingsFile()), Now());
}

void Session::ReadAhead() {
  UseDriveSection(SettingsFile());
  read_ahead_.Start(ActsFolder(), SysFolder());
}

bool Session::ReadAheadFinished() const {
  return read_ahead_.Finished();
}

std::vector<std::string> Session::Subfolders(const std::string& folder) {
  if (auto read = read_ahead_.TakeSubfolders(folder)) return std::move(*read);
  return ListActsSubfolders(folder);
}

void Session::Start() {
  read_ahead_.Wait();
  SetupGrids(act);
  SetCurrentFolder(ActsFolder());
  defaults = ReadDefaults(SettingsFile());
  Guarded([&] { WriteAoGe(SettingsFile(), defaults); });
  const std::vector<std::string> files = ListFilesInOrder(SysFolder());
  const std::vector<RefList*> targets = ListsInOrder(lists);
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!read_ahead_.TakeList(i, files[i], *targets[i]))
      Guarded([&] { LoadList(*targets[i], files[i]); });
  read_ahead_.Drop();
  started_ = true;
  // The act-order open at the last close, when it is still one.
  const std::string last = ReadOpenAct(SettingsFile());
  if (!last.empty() && IsSafeFolderName(last) && HasActMarker(ActsFolder() + last))
    SetCurrentFolder(ActsFolder() + last + kDirSep);
}

bool Session::LinkOnTheWay(const std::string& folder_in) const {
  std::string folder = folder_in;
  while (folder.size() > 1 && IsDirSep(folder.back())) folder.pop_back();
  if (IsLinkPath(folder)) return true;
  // Every level between the Acts folder and the act folder.
  if (!IsInActsFolder(folder)) return false;
  const std::size_t acts = NormalizeDirPathCopy(ActsFolder()).size();
  for (std::size_t i = folder.size(); i > acts; --i)
    if (IsDirSep(folder[i - 1]) && IsLinkPath(folder.substr(0, i - 1))) return true;
  return false;
}

bool Session::IsInActsFolder(const std::string& folder) const {
  const std::string acts = NormalizeDirPathCopy(ActsFolder());
  const std::string f = NormalizeDirPathCopy(folder);
  return f.size() >= acts.size() && f.compare(0, acts.size(), acts) == 0;
}

std::string Session::NameUnderActs(const std::string& folder) const {
  if (!IsInActsFolder(folder)) return {};
  // The name as given, not as normalised: Windows upper-cases that.
  std::string name = TrimCopy(folder).substr(NormalizeDirPathCopy(ActsFolder()).size());
  while (!name.empty() && IsDirSep(name.back())) name.pop_back();
  // Levels joined by "\" as a typed number joins them, on every system.
  for (char& c : name)
    if (IsDirSep(c)) c = '\\';
  return name;
}

void Session::NoteSave(SaveKind kind) {
  std::string_view how = kSavedLeaving;
  switch (kind) {
    case SaveKind::kLeaving:
      break;
    case SaveKind::kButton:
      how = kSavedButton;
      break;
    case SaveKind::kCompose:
      how = kSavedCompose;
      break;
    case SaveKind::kRowDeleted:
      how = kSavedRowDeleted;
      break;
    case SaveKind::kPosition:
      how = kSavedPosition;
      break;
  }
  save_status_ = S(kSavedAt) + FormatTime(Now()) + " - " + S(how);
}

void Session::Close() {
  // Each step on its own, so a file that cannot be written costs only itself.
  Guarded([&] { SaveOpenAct(false); });
  // Before start-up has read them the defaults and lists are empty here:
  // writing them would empty the files.
  if (started_) {
    Guarded([&] { WriteDefaults(SettingsFile(), defaults); });
    Guarded([&] { SaveEditableLists(lists, SysFolder()); });
  }
  if (started_) {
    Guarded(
        [&] { WriteOpenAct(SettingsFile(), IsActOpen() ? NameUnderActs(current_folder_) : ""); });
    Guarded([&] { WriteBinDays(SettingsFile(), ReadBinDays(SettingsFile())); });
  }
  Guarded([&] { WriteAbout(SettingsFile(), program_folder()); });
}

void Session::ChangeFolder(const std::string& folder) {
  SetCurrentFolder(folder);
}

void Session::SetCurrentFolder(const std::string& folder) {
  // Resolved at once: a later change of the current folder (delete makes
  // Acts current) must not make it name another folder.
  current_folder_ = AbsolutePath(folder);
  edit_start_.reset();
  save_status_.clear();
  cell_problems_.clear();
  SetupGrids(act);
  // Before the reading: a save by another program meanwhile then shows as a change.
  RememberOpenFolder();
  try {
    const bool marked = LoadAct(act, lists, OpenFolder());
    if (seen_) seen_->act = marked;
  } catch (const FileTooLarge& e) {
    // Nothing of it is shown, and ActSave never writes over the file.
    SetupGrids(act);
    last_error_ = e.what();
    dialogs_.ErrorMessage(last_error_);
  }
  if (on_folder_changed) on_folder_changed();
}

void Session::RememberOpenFolder() {
  if (watch_disk_)
    seen_ = StampActFolder(OpenFolder());
  else
    seen_.reset();
}

Session::SaveResult Session::SaveOpenAct(bool compact) {
  const std::string folder = OpenFolder();
  if (!seen_)
    return SaveAct(act, lists, dialogs_, compact, folder, &cell_problems_)
               ? SaveResult::kSaved
               : SaveResult::kNoActFolder;
  const SaveOutcome outcome =
      SaveActSeen(act, lists, dialogs_, compact, folder, *seen_, &cell_problems_);
  switch (outcome) {
    case SaveOutcome::kSaved:
      return SaveResult::kSaved;
    case SaveOutcome::kNoActFolder:
      return SaveResult::kNoActFolder;
    case SaveOutcome::kChanged:
    case SaveOutcome::kGone:
      break;
  }
  return ResolveDiskChange(outcome, compact);
}

Session::SaveResult Session::ResolveDiskChange(SaveOutcome outcome, bool compact) {
  for (;;) {
    const std::string folder = OpenFolder();
    const bool gone = outcome == SaveOutcome::kGone;
    switch (dialogs_.ChangedOnDisk(S(gone ? kActGoneFromDisk : kActChangedOnDisk) + folder)) {
      case DiskChoice::kNotNow:
        return SaveResult::kNotSaved;
      case DiskChoice::kTakeDisk:
        SetCurrentFolder(current_folder_);
        return SaveResult::kNotSaved;
      case DiskChoice::kKeepMine: {
        if (!HasActMarker(folder)) {
          std::string place = folder;
          while (place.size() > 1 && IsDirSep(place.back())) place.pop_back();
          // Made whole under its own number again; the save then writes the rest.
          CreateActFolder(place, TrimCopy(act.num_act), defaults);
        }
        // Compared once more under the lock: yet another change is asked about again.
        seen_ = StampActFolder(folder);
        seen_->act = true;
        outcome = SaveActSeen(act, lists, dialogs_, compact, folder, *seen_, &cell_problems_);
        if (outcome == SaveOutcome::kSaved) return SaveResult::kSaved;
        if (outcome == SaveOutcome::kNoActFolder) return SaveResult::kNoActFolder;
        break;
      }
      case DiskChoice::kSaveAsNew: {
        auto number = dialogs_.Input(S(kNewActCaption), S(kNewActPrompt), NextFreeNumber());
        if (!number) break;
        auto target = NewActFolderFor(*number);
        if (!target) break;
        CreateActFolder(target->folder, target->number, defaults);
        act.num_act = target->number;
        ActFolderStamp seen = StampActFolder(target->folder);
        seen.act = true;
        if (SaveActSeen(act, lists, dialogs_, compact, target->folder, seen, &cell_problems_) !=
            SaveOutcome::kSaved)
          return SaveResult::kNotSaved;
        // The new act-order is open, as typed: it is what was just saved.
        current_folder_ = AbsolutePath(target->folder);
        seen_ = watch_disk_ ? std::optional<ActFolderStamp>(seen) : std::nullopt;
        edit_start_.reset();
        if (on_folder_changed) on_folder_changed();
        return SaveResult::kSaved;
      }
    }
  }
}

bool Session::Save(bool compact) {
  SaveResult result = SaveResult::kNotSaved;
  Guarded([&] { result = SaveOpenAct(compact); });
  const bool saved = result == SaveResult::kSaved;
  if (saved) NoteSave(compact ? SaveKind::kButton : SaveKind::kLeaving);
  return saved;
}

bool Session::CheckActDate() {
  act.date_act = NormalizeDateCopy(act.date_act);
  if (!IsDate(act.date_act)) {
    // With no act-order open there is no date to correct: the field never
    // holds the focus then.
    if (!IsActOpen()) return true;
    dialogs_.Message(S("Бестолочь! Дата не корректна !"_w) + "\"" + act.date_act + "\"");
    return false;
  }
  Guarded([&] {
    const SaveResult result = SaveOpenAct(false);
    if (result == SaveResult::kSaved) NoteSave(SaveKind::kLeaving);
    if (result == SaveResult::kNoActFolder) dialogs_.Message(S(kSaveFailed));
  });
  return true;
}

void Session::EditPosition() {
  Guarded([&] {
    if (!IsActOpen()) return;
    const int row = act.crew_row;
    if (row < 1) return;
    auto text = dialogs_.Input(S("Изменить должность"_w), S("Отредактируйте"_w),
                               act.table(kCrew).Cell(kCrewPosition, row));
    if (!text) return;
    act.table(kCrew).SetCell(kCrewPosition, row, TrimCopy(*text));
    if (SaveOpenAct(false) == SaveResult::kSaved) NoteSave(SaveKind::kPosition);
  });
}

void Session::FillCrewHoursCommand() {
  if (!IsActOpen()) return;
  FillCrewHours(act);
}

void Session::AddListEntry(ListKind kind) {
  Guarded([&] { kw::AddListEntry(lists, kind, SysFolder(), dialogs_); });
}

bool Session::TableRowCommand(int table, RowCommand command, int row) {
  if (!IsActOpen()) return false;
  const bool gis = table == kGis;
  switch (command) {
    case RowCommand::kAppend:
      gis ? AppendGisRow(act) : AppendPvrRow(act);
      break;
    case RowCommand::kInsert:
      if (row >= 1) gis ? InsertGisRow(act, row) : InsertPvrRow(act, row);
      break;
    case RowCommand::kDelete:
      if (row >= 1) {
        gis ? DeleteGisRow(act, row) : DeletePvrRow(act, row);
        if (Save(false)) NoteSave(SaveKind::kRowDeleted);
      }
      break;
  }
  return true;
}

void Session::EditCell(int table, int col, int row, const std::string& text) {
  act.table(table).SetCell(col, row, text);
  if (table == kGis) GisTextEdited(act, lists.gis, col, row, text);
  if (table == kPvr) PvrTextEdited(act, lists.pvr, col, row, text);
}

void Session::BeginCellEdit(int table) {
  if (table < 1 || table > kTableCount) return;
  edit_start_ = CellEditStart{table, act.table(table), act.gis_selection, act.pvr_selection};
}

bool Session::RevertCellEdit(int table) {
  if (!edit_start_ || edit_start_->table != table) return false;
  act.table(table) = std::move(edit_start_->grid);
  act.gis_selection = edit_start_->gis_selection;
  act.pvr_selection = edit_start_->pvr_selection;
  edit_start_.reset();
  return true;
}

bool Session::PickFromList(int table, int index, int row) {
  if (index < 0 || row < 1) return false;
  if (table == kGis) GisPicked(act, lists.gis, index, row);
  if (table == kPvr) PvrPicked(act, lists.pvr, index, row);
  if (table == kCrew) CrewPicked(act, lists.crew, index, row);
  return true;
}

void Session::SelectStageCell(int col, int row) {
  StageCellSelected(act, col, row);
}

void Session::PrintPages(DirectPrinter& printer) {
  if (!dialogs_.Confirm(S(kPrepare))) return;
  const int margin = printer.LeftMargin();
  if (!printer.Available()) {
    dialogs_.ErrorMessage(S(NoPrinterText()));
    return;
  }
  const std::string error1 = printer.Print(MarginedLines(act.page1, margin));
  if (!error1.empty()) {
    dialogs_.ErrorMessage(error1);
    return;
  }
  if (!dialogs_.Confirm(S(kPage1Gone))) return;
  // A page 2 that failed is never reported as printed.
  const std::string error2 = printer.Print(MarginedLines(act.page2, margin));
  if (!error2.empty()) {
    dialogs_.ErrorMessage(error2);
    return;
  }
  dialogs_.Message(S(kAllGone));
}

void Session::Compose() {
  Guarded([&] {
    std::string folder = OpenFolder();
    if (!HasActMarker(folder) && !(seen_ && seen_->act)) return;
    // Saved, loaded back, given its pages and saved again, as one save: a
    // crash leaves the act-order without its new pages or with them.
    auto lines = ReadLinesLimited(TemplateFile());
    const auto pages = [&](ActContent& a) {
      a.page1 = {S("Шаблон НЕ найден: "_w) + TemplateFile()};
      a.page2.clear();
      if (lines) {
        a.page1 = BuildPage1(*lines, a, lists);
        a.page2 = BuildPage2(a);
      }
    };
    if (!seen_) {
      if (!SaveActTwice(act, lists, dialogs_, folder, pages, &cell_problems_)) return;
    } else {
      SaveOutcome outcome =
          SaveActTwiceSeen(act, lists, dialogs_, folder, pages, *seen_, &cell_problems_);
      if (outcome == SaveOutcome::kChanged || outcome == SaveOutcome::kGone) {
        // The user's version first goes where they choose, then gets its pages there.
        if (ResolveDiskChange(outcome, true) != SaveResult::kSaved) return;
        folder = OpenFolder();
        outcome = SaveActTwiceSeen(act, lists, dialogs_, folder, pages, *seen_, &cell_problems_);
      }
      if (outcome != SaveOutcome::kSaved) return;
    }
    LoadAct(act, lists, folder);
    NoteSave(SaveKind::kCompose);
  });
}

void Session::SavePagesToFile() {
  Guarded([&] {
    if (!IsActOpen()) return;
    auto path = dialogs_.ChooseSaveFile();
    if (!path) return;
    WriteCombinedPages(*path, act.page1, act.page2);
  });
}

void Session::OpenPagesInViewer() {
  Guarded([&] {
    if (!IsActOpen()) return;
    const std::string path = paths_.ViewerFile();
    WriteViewerPages(path, act.page1, act.page2);
    ShowOutcome(dialogs_, launcher_.Open(path));
  });
}

void Session::RelayPrint() {
  Guarded([&] {
    if (!IsActOpen()) return;
    dialogs_.Message(S("Укажите папку, где находится программа Tyvrel.exe"_w));
    std::string folder = ReadRelayFolder(SettingsFile());
    std::string refused;
    if (!ChooseDirectory(dialogs_, folder, &refused)) {
      // A name the program cannot hold (a "\" or blanks at an end, on Linux) is said, not passed
      // over.
      if (!refused.empty()) dialogs_.Message(S(kNoSuchFolder) + refused);
      return;
    }
    // The relay is looked for before any page file is written.
    const std::string program = folder + kRelayProgram;
    if (!FileExists(program)) {
      dialogs_.Message(S("Программа не найдена: "_w) + program);
      return;
    }
    // The pages in code page 866 would overwrite an act-order's own pages.
    if (IsInActsFolder(folder) || HasActMarker(folder)) {
      dialogs_.Message(S(kRelayInActs) + folder);
      return;
    }
    WriteRelayPages(folder, act.page1, act.page2);
    WriteRelayFolder(SettingsFile(), folder);
    if (!dialogs_.Confirm(S(kPrepare))) return;
    CurrentDirRestorer restore(program_folder());
    ChangeDir(folder);
    // A relay that cannot start ends the command with its error.
    if (!ShowOutcome(dialogs_, launcher_.Run(program, {"Act-1.txt"}))) return;
    if (dialogs_.Confirm(S(kPage1Gone))) {
      if (!ShowOutcome(dialogs_, launcher_.Run(program, {"Act-2.txt"}))) return;
      dialogs_.Message(S(kAllGone));
    }
  });
}

void Session::SaveDefaults() {
  // Before start-up has read them the defaults are empty: they would empty the file.
  if (started_) Guarded([&] { WriteDefaults(SettingsFile(), defaults); });
}

void Session::RecordPrintFont(const FontDescription& font) {
  Guarded([&] { WriteFont(SettingsFile(), font); });
}

}  // namespace kw
