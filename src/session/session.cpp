#include "session/session.h"

#include "entry/checks.h"
#include "format/act_folder.h"
#include "format/list_files.h"
#include "format/page_files.h"
#include "format/settings_file.h"
#include "output/form.h"
#include "session/add_list_entry.h"
#include "session/save.h"
#include "util/cp1251_table.h"
#include "util/dates.h"
#include "util/files.h"
#include "util/folder_commit.h"
#include "util/folder_lock.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

namespace {

constexpr std::string_view kSaveFailed = "Ошибка при сохранении Акт-Наряда на диск !!!"_w;
constexpr std::string_view kNoSuchFolder = "Папка недоступна программе: "_w;
constexpr std::string_view kRelayInActs =
    "Программа печати не может работать в папке Акт-Нарядов: "_w;
constexpr std::string_view kNotExported = "Файл не прочитан и не скопирован: "_w;
constexpr std::string_view kBadNumber = "Недопустимый номер Акт-Наряда: "_w;
constexpr std::string_view kLinkedAct = "Папка Акт-Наряда - ссылка, программа её не удаляет: "_w;
constexpr std::string_view kDriveInActs =
    "Папка экспорта лежит в папке Акт-Нарядов, экспорт туда не делается: "_w;
constexpr std::string_view kDuplicate = "Темнота! Такой номер уже есть !"_w;
constexpr std::string_view kPrepare = "Подготовьте принтер для печати ..."_w;
constexpr std::string_view kPage1Gone =
    "1-я страница : ушла на печать ! После ее печати - нажмите Ok"_w;
constexpr std::string_view kAllGone = "Весь Акт-Наряд - слинял в принтер !"_w;

std::string S(std::string_view v) {
  return std::string(v);
}

// Names Windows keeps for its devices, with or without an extension.
bool IsDeviceName(const std::string& level) {
  std::string base = UpperCopy(level.substr(0, level.find('.')));
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
  for (const char* d : kDevices)
    if (base == d) return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

// A folder name made from a typed number must stay inside the folder it is
// made in (no "." or ".." level, no empty level, no drive or stream colon)
// and be a name both systems can hold: no device name, no level ending in a
// point or blank, no control character and none of < > " |.
bool IsSafeFolderName(const std::string& name) {
  std::string level;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || IsDirSep(name[i])) {
      if (i == name.size() && level.empty()) break;  // the trailing separator
      if (level.empty() || level == "." || level == "..") return false;
      if (level.back() == '.' || level.back() == ' ' || IsDeviceName(level)) return false;
      level.clear();
    } else {
      const auto u = static_cast<unsigned char>(name[i]);
      if (u < 0x20 || u == 0x7F ||
          std::string_view(":<>\"|").find(name[i]) != std::string_view::npos)
        return false;
      level += name[i];
    }
  }
  return !name.empty();
}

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

void Session::Create() {
  UseDriveSection(SettingsFile());
  MakePath(ActsFolder());
  MakePath(SysFolder());
  // What an interrupted new, copy or delete left half made.
  RemoveScratchFolders(ActsFolder());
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

void Session::Close() {
  // Each step on its own, so a file that cannot be written costs only itself.
  Guarded([&] { SaveAct(act, lists, dialogs_, false, OpenFolder(), &cell_problems_); });
  // Before start-up has read them the defaults and lists are empty here:
  // writing them would empty the files.
  if (started_) {
    Guarded([&] { WriteDefaults(SettingsFile(), defaults); });
    Guarded([&] { SaveEditableLists(lists, SysFolder()); });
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
  cell_problems_.clear();
  SetupGrids(act);
  try {
    LoadAct(act, lists, OpenFolder());
  } catch (const FileTooLarge& e) {
    // Nothing of it is shown, and ActSave never writes over the file.
    SetupGrids(act);
    last_error_ = e.what();
    dialogs_.ErrorMessage(last_error_);
  }
  if (on_folder_changed) on_folder_changed();
}

bool Session::Save(bool compact) {
  bool saved = false;
  Guarded([&] { saved = SaveAct(act, lists, dialogs_, compact, OpenFolder(), &cell_problems_); });
  return saved;
}

std::string Session::ActFolderName(const std::string& number) {
  std::string name = CleanPathCopy(number);
  if (IsSafeFolderName(name)) return name;
  dialogs_.Message(S(kBadNumber) + "\"" + number + "\"");
  return {};
}

std::string Session::NewActFolder(const std::string& number) {
  const std::string name = ActFolderName(number);
  return name.empty() ? name : ActsFolder() + name;
}

namespace {

std::optional<std::string> AskNumber(Dialogs& dialogs) {
  auto answer = dialogs.Input(S("Новый Акт-Наряд"_w), S("Введите номер"_w), "");
  if (!answer) return std::nullopt;
  return *answer;
}

}  // namespace

std::optional<Session::NewFolder> Session::NewActFolderFor(const std::string& typed) {
  std::string number = TrimCopy(typed);
  if (number.empty()) return std::nullopt;
  const std::string folder = NewActFolder(number);
  if (folder.empty()) return std::nullopt;
  if (DirExists(folder)) {
    dialogs_.Message(S(kDuplicate));
    return std::nullopt;
  }
  return NewFolder{number, folder};
}

std::string Session::NewAct() {
  std::string created;
  Guarded([&] {
    auto number = AskNumber(dialogs_);
    if (number) created = CreateAct(*number);
  });
  return created;
}

std::string Session::CreateAct(const std::string& number) {
  std::string created;
  Guarded([&] {
    auto target = NewActFolderFor(number);
    if (!target) return;
    // The window is reset only once the folder is in place, so a failure
    // leaves the open act-order as it was.
    CreateActFolder(target->folder, target->number, defaults);
    SetupGrids(act);
    created = target->folder;
    SetCurrentFolder(target->folder);
  });
  return created;
}

std::string Session::CopyAct() {
  std::string created;
  Guarded([&] {
    if (!IsActOpen()) return;
    auto number = AskNumber(dialogs_);
    if (number) created = CopyActAs(*number);
  });
  return created;
}

std::string Session::CopyActAs(const std::string& number) {
  std::string created;
  Guarded([&] {
    if (!IsActOpen()) return;
    const std::string source = OpenFolder();
    auto target = NewActFolderFor(number);
    if (!target) return;
    CopyActFolder(source, target->folder, target->number, defaults);
    created = target->folder;
    SetCurrentFolder(target->folder);
  });
  return created;
}

void Session::SaveNow() {
  Guarded([&] {
    if (!SaveAct(act, lists, dialogs_, true, OpenFolder(), &cell_problems_))
      dialogs_.Message(S(kSaveFailed));
  });
}

std::optional<char> Session::ExportDrive(const std::string& answer_in) {
  const std::string answer = TrimCopy(answer_in);
  if (answer.empty()) return std::nullopt;
  const char letter = UpperChar(answer[0]);
  if (letter < 'A' || letter > 'Z') {
    dialogs_.Message(S("Не корректное имя диска "_w) + "\"" + letter + "\"");
    return std::nullopt;
  }
  if (!IsDriveWritable(std::string(1, letter))) {
    dialogs_.Message(S("Диск "_w) + letter + S(" не существует или защищен от записи !"_w));
    return std::nullopt;
  }
  return letter;
}

bool Session::ExportActAs(char letter, const std::string& typed_in) {
  const std::string typed = TrimCopy(typed_in);
  if (typed.empty()) return false;
  const std::string name = ActFolderName(typed);
  if (name.empty()) return false;
  const std::string acts =
      std::string(1, letter) + ":" + kDirSep + "Kelvor_W" + kDirSep + "Acts" + kDirSep;
  const std::string target = acts + name;
  // The drive's folder may be any folder on Linux: one inside Acts would
  // put the copy among the act-orders it was taken from.
  const std::string own = ResolvedFolder(ActsFolder());
  const std::string root = ResolvedFolder(std::string(1, letter) + ":" + kDirSep);
  auto inside = [](const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && a.size() >= b.size() &&
           NormalizeDirPathCopy(a).compare(0, b.size(), NormalizeDirPathCopy(b)) == 0;
  };
  const std::string export_acts = ResolvedFolder(acts);
  if (inside(root, own) || inside(export_acts, own)) {
    dialogs_.Message(S(kDriveInActs) + acts);
    return false;
  }
  // What an interrupted export to this drive left half made.
  RemoveScratchFolders(acts);
  if (DirExists(target)) {
    dialogs_.Message(S("Темнота! Такой номер уже есть: "_w) + name + " !");
    return false;
  }
  const std::vector<std::string> unread = ExportActFolder(OpenFolder(), target);
  // A file left out is said, not hidden behind "done".
  for (const std::string& path : unread) dialogs_.Message(S(kNotExported) + path);
  if (!unread.empty()) return false;
  dialogs_.Message(S("Готово !"_w));
  return true;
}

bool Session::ExportAct() {
  bool done = false;
  Guarded([&] {
    if (!IsActOpen()) return;
    auto drive = dialogs_.Input(S("Экспорт Акт-Наряда"_w),
                                S("Введите Имя(букву) диска, куда копировать"_w), "A");
    if (!drive) return;
    const auto letter = ExportDrive(*drive);
    if (!letter) return;
    const std::string current = TrimCopy(act.num_act);
    auto number =
        dialogs_.Input(S("Экспорт Акта N "_w) + current, S("Введите НОВЫЙ номер"_w), current);
    if (!number) return;
    done = ExportActAs(*letter, *number);
  });
  return done;
}

bool Session::ExportActTo(const std::string& drive, const std::string& number) {
  bool done = false;
  Guarded([&] {
    if (!IsActOpen()) return;
    const auto letter = ExportDrive(drive);
    if (letter) done = ExportActAs(*letter, number);
  });
  return done;
}

bool Session::DeleteAct() {
  bool deleted = false;
  Guarded([&] {
    if (!IsActOpen()) return;
    if (!dialogs_.Confirm(S("Вы желаете удалить Акт-Наряд N "_w) + act.num_act + " ?")) return;
    if (!dialogs_.Confirm(S("Восстановить будет НЕВОЗМОЖНО !  Удалить ?"_w))) return;
    if (!dialogs_.Confirm(S("Последний раз спрашиваю. Удалить Акт-Наряд ?"_w))) return;
    deleted = DeleteActNow();
  });
  return deleted;
}

bool Session::DeleteActNow() {
  bool deleted = false;
  Guarded([&] {
    if (!IsActOpen()) return;
    const std::string folder = OpenFolder();
    // Through a link the files removed would be those it points to, which
    // may lie anywhere.
    if (LinkOnTheWay(folder)) {
      dialogs_.Message(S(kLinkedAct) + folder);
      return;
    }
    FolderLock lock(folder);
    SetCurrentFolder(ActsFolder());
    ChangeDir(ActsFolder());
    // Out of sight in one rename, so a crash cannot leave half an act-order
    // that blocks its number; a folder with subfolders goes the long way.
    deleted = RemoveFolderWhole(folder);
    if (!deleted) {
      DeleteFilesByMask(folder + "*.*");
      deleted = DeleteDir(folder);
      if (!deleted) dialogs_.Message(S("Ошибка при удалении каталога : "_w) + folder);
    }
    SetCurrentFolder(ActsFolder());  // the list reads its folders again
  });
  return deleted;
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
    if (!SaveAct(act, lists, dialogs_, false, OpenFolder(), &cell_problems_))
      dialogs_.Message(S(kSaveFailed));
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
    SaveAct(act, lists, dialogs_, false, OpenFolder(), &cell_problems_);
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
        Save(false);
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
    const std::string folder = OpenFolder();
    if (!HasActMarker(folder)) return;
    // Saved, loaded back, given its pages and saved again, as one save: a
    // crash leaves the act-order without its new pages or with them.
    auto lines = ReadLinesLimited(TemplateFile());
    SaveActTwice(
        act, lists, dialogs_, folder,
        [&](ActContent& a) {
          a.page1 = {S("Шаблон НЕ найден: "_w) + TemplateFile()};
          a.page2.clear();
          if (lines) {
            a.page1 = BuildPage1(std::move(*lines), a, lists);
            a.page2 = BuildPage2(a);
          }
        },
        &cell_problems_);
    LoadAct(act, lists, folder);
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
