// The act-order register commands: new, copy, export, delete and the recycle bin.
#include "entry/checks.h"
#include "format/act_folder.h"
#include "format/list_files.h"
#include "format/page_files.h"
#include "format/recycle_bin.h"
#include "format/settings_file.h"
#include "output/form.h"
#include "session/add_list_entry.h"
#include "session/save.h"
#include "session/session.h"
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

namespace session_detail {

namespace {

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
}  // namespace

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

}  // namespace session_detail

using namespace session_detail;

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

std::optional<std::string> AskNumber(Dialogs& dialogs, const std::string& proposed) {
  auto answer = dialogs.Input(S(kNewActCaption), S(kNewActPrompt), proposed);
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
    auto number = AskNumber(dialogs_, NextFreeNumber());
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
    auto number = AskNumber(dialogs_, NextFreeNumber());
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
    const SaveResult result = SaveOpenAct(true);
    if (result == SaveResult::kSaved) NoteSave(SaveKind::kButton);
    if (result == SaveResult::kNoActFolder) dialogs_.Message(S(kSaveFailed));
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
    // Moving it would take the act-orders below it along unasked.
    for (const DirEntry& e : ListDir(folder))
      if (e.is_dir && !IsScratchName(e.name)) {
        dialogs_.Message(S(kHasSubfolders) + folder);
        return;
      }
    std::string name = NameUnderActs(current_folder_);  // "\" between levels
    if (name.empty()) {
      // A folder elsewhere comes back into Acts under its own name.
      name = TrimCopy(current_folder_);
      while (!name.empty() && IsDirSep(name.back())) name.pop_back();
      name = name.substr(name.find_last_of(kPosix ? "/\\" : "\\") + 1);
    }
    FolderLock lock(folder);
    const std::string number = act.num_act;
    SetCurrentFolder(ActsFolder());
    // Into the bin whole, by one rename: a crash leaves it in Acts or in the bin.
    deleted = RecycleBin(BinFolder()).Put(folder, name, number, Now()).has_value();
    ChangeDir(ActsFolder());
    if (!deleted) dialogs_.Message(S(kNotRemoved) + folder);
    SetCurrentFolder(ActsFolder());  // the list reads its folders again
  });
  return deleted;
}

namespace {

// The number after `digits` (a run of decimal digits), as wide at least.
std::string NextDigits(std::string digits) {
  for (std::size_t i = digits.size(); i > 0; --i) {
    if (digits[i - 1] != '9') {
      ++digits[i - 1];
      return digits;
    }
    digits[i - 1] = '0';
  }
  return "1" + digits;
}

// A name split before its trailing digits.
std::pair<std::string, std::string> SplitNumber(const std::string& name) {
  std::size_t cut = name.size();
  while (cut > 0 && name[cut - 1] >= '0' && name[cut - 1] <= '9') --cut;
  return {name.substr(0, cut), name.substr(cut)};
}

// Compares runs of digits by value.
bool DigitsLess(const std::string& a, const std::string& b) {
  const std::size_t za = std::min(a.find_first_not_of('0'), a.size());
  const std::size_t zb = std::min(b.find_first_not_of('0'), b.size());
  const std::string_view va = std::string_view(a).substr(za), vb = std::string_view(b).substr(zb);
  return va.size() != vb.size() ? va.size() < vb.size() : va < vb;
}

}  // namespace

std::string Session::NextFreeNumber() const {
  std::string prefix, digits;
  for (const std::string& name : ListSubfolders(ActsFolder())) {
    auto [p, d] = SplitNumber(name);
    if (d.empty() || d.size() > 18) continue;
    if (digits.empty() || DigitsLess(digits, d)) {
      prefix = p;
      digits = d;
    }
  }
  std::string number = digits.empty() ? "1" : prefix + NextDigits(digits);
  for (int tries = 0; tries < 10000 && DirExists(ActsFolder() + CleanPathCopy(number)); ++tries) {
    auto [p, d] = SplitNumber(number);
    number = p + NextDigits(d);
  }
  return number;
}

std::vector<BinItem> Session::BinItems() const {
  return RecycleBin(BinFolder()).Items();
}

std::string Session::RestoreFromBin(const BinItem& item) {
  std::string restored;
  Guarded([&] {
    std::string number;
    if (DirExists(ActsFolder() + item.folder)) {
      auto answer = dialogs_.Input(S(kRestoreCaption), S(kRestoreTaken), NextFreeNumber());
      if (!answer || TrimCopy(*answer).empty()) return;
      number = *answer;
    }
    restored = RestoreFromBinAs(item, number);
  });
  return restored;
}

std::string Session::RestoreFromBinAs(const BinItem& item, const std::string& typed) {
  std::string restored;
  Guarded([&] {
    std::string folder = ActsFolder() + item.folder;
    std::string number;
    if (!TrimCopy(typed).empty()) {
      auto target = NewActFolderFor(typed);
      if (!target) return;
      folder = target->folder;
      number = target->number;
    } else if (!IsSafeFolderName(item.folder)) {
      dialogs_.Message(S(kNotRestored) + item.folder);
      return;
    } else if (DirExists(folder)) {
      dialogs_.Message(S(kDuplicate));
      return;
    }
    if (!RecycleBin(BinFolder()).Restore(item, folder, number)) {
      dialogs_.Message(S(kNotRestored) + folder);
      return;
    }
    restored = NormalizeDirPathCopy(folder);
    SetCurrentFolder(restored);
  });
  return restored;
}

bool Session::EmptyBin() {
  if (BinItems().empty()) return true;
  if (!dialogs_.Confirm(S(kEmptyBinQuestion))) return false;
  return EmptyBinNow();
}

bool Session::EmptyBinNow() {
  const bool emptied = RecycleBin(BinFolder()).Empty();
  if (!emptied) dialogs_.Message(S(kBinNotEmptied));
  return emptied;
}

}  // namespace kw
