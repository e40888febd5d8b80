#include "format/act_folder.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "format/header_fields.h"
#include "format/page_files.h"
#include "util/clock.h"
#include "util/cp1251_table.h"
#include "util/dates.h"
#include "util/files.h"
#include "util/ini.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

namespace {

// The page files of an act folder.
constexpr const char* kPage1File = "Act-1.txt";
constexpr const char* kPage2File = "Act-2.txt";
constexpr const char* kPagesFile = "Act.txt";

std::string ReadText(const std::optional<IniDocument>& doc, std::string_view key,
                     std::string_view def) {
  return doc ? doc->ReadString(kActSection, key, def) : std::string(def);
}

int ReadInt(const std::optional<IniDocument>& doc, std::string_view key, int def) {
  return doc ? doc->ReadInt(kActSection, key, def) : def;
}

bool MarkerOf(const std::optional<IniDocument>& doc) {
  return doc && doc->ReadBool(kActSection, kActMarkerKey, false);
}

// Where a load takes a file of the act folder from: the disk, or the files
// a save has gathered and not yet put in place.
using FileSource = std::function<std::optional<std::string>(const std::string& name)>;

// Lines go into rows from 0; an empty line keeps its row as a single blank.
// Lines beyond the last row are never copied.
void ReadColumn(Grid& grid, int col, std::string_view bytes) {
  for (int r = 0; r < grid.rows(); ++r) grid.At(col, r).clear();
  LineReader reader(bytes);
  std::string_view line;
  for (int r = 0; r < grid.rows() && reader.Next(line); ++r)
    grid.At(col, r) = line.empty() ? std::string_view(" ") : line;
}

void ReadTable(ActContent& act, const FileSource& source, int table) {
  Grid& grid = act.table(table);
  for (int c = 0; c < grid.cols(); ++c)
    if (auto bytes = source(TableFileName(table, c))) ReadColumn(grid, c, *bytes);
}

std::string TooManyRowsText(const std::string& file) {
  return std::string("В таблице больше 200000 строк, программа её не читает и не пишет: "_w) + file;
}

// The GIS and PVR tables take their row count from column 0's file.
void ReadVariableTable(ActContent& act, const FileSource& source, int table,
                       const std::string& folder) {
  Grid& grid = act.table(table);
  const std::string name = TableFileName(table, 0);
  auto first = source(name);
  if (!first) {
    ReadTable(act, source, table);
    return;
  }
  // Every row costs its cells whatever they hold: a table past any real
  // act-order's size is refused rather than taking memory by the gigabyte.
  const std::size_t lines = CountLines(*first);
  if (lines > static_cast<std::size_t>(kMaxTableRows))
    throw FileTooLarge(TooManyRowsText(folder + name));
  // The program never writes fewer than two lines; a hand-made file must
  // still leave the caption row and one data row.
  grid.SetRowCount(std::max<int>(2, static_cast<int>(lines)));
  ReadColumn(grid, 0, *first);
  first.reset();
  for (int c = 1; c < grid.cols(); ++c)
    if (auto bytes = source(TableFileName(table, c))) ReadColumn(grid, c, *bytes);
}

int ChoiceAt(int code, const RefList& list) {
  return code >= 0 && code < list.size() ? code : -1;
}

}  // namespace

std::string TableFileName(int table, int col) {
  return "SG" + std::to_string(table) + "_" + std::to_string(col) + ".txt";
}

std::vector<std::string> ListActsSubfolders(const std::string& folder_in) {
  const std::string folder = NormalizeDirPathCopy(folder_in);
  return ListSubfolders(folder,
                        [&](const std::string& name) { return HasActMarker(folder + name); });
}

bool HasActMarker(const std::string& folder) {
  try {
    auto text = ReadFileLimited(NormalizeDirPathCopy(folder) + kActIni);
    return text && MarkerOf(IniDocument(std::move(*text)));
  } catch (const FileTooLarge&) {
    return false;  // never read, so never an act-order to this program
  }
}

namespace {

// `folder` names the files in messages.
bool LoadActFrom(ActContent& act, const Lists& lists, const FileSource& source,
                 const std::string& folder) {
  SetupGrids(act);
  std::optional<IniDocument> doc;
  if (auto text = source(kActIni)) doc = IniDocument(std::move(*text));
  const bool marker = MarkerOf(doc);

  for (const HeaderField& f : kHeaderFields) act.*f.member = ReadText(doc, f.key, f.fallback);
  for (const HeaderChoice& c : kHeaderChoices)
    act.*c.member = ChoiceAt(ReadInt(doc, c.code_key, -1), lists.*c.list);

  for (int t : {kStages, kConditions, kCrew, kEquipment, kInstruments}) ReadTable(act, source, t);
  if (TrimCopy(act.table(kStages).Cell(kStageName, kNightHoursRow)).empty())
    act.table(kStages).SetCell(kStageName, kNightHoursRow, std::string("Ночные"_w));
  ReadVariableTable(act, source, kGis, folder);
  ReadVariableTable(act, source, kPvr, folder);

  if (auto p = source(kPage1File)) act.page1 = SplitLines(*p);
  if (auto p = source(kPage2File)) act.page2 = SplitLines(*p);
  return marker;
}

}  // namespace

bool LoadAct(ActContent& act, const Lists& lists, const std::string& folder_in) {
  SetupGrids(act);
  const std::string folder = NormalizeDirPathCopy(folder_in);
  // Read while no other program writes it. A save a crash cut short is
  // finished first, so the act-order loads whole, and what a killed save
  // left is removed. Held by another past the wait, it is read as it is.
  // Only a folder holding something of an unfinished save costs the lock.
  bool leftovers = false;
  if (FileExists(folder + kActIni))
    for (const DirEntry& e : ListDir(folder)) leftovers = leftovers || IsScratchName(e.name);
  std::optional<FolderLock> lock =
      leftovers ? FolderLock::Try(folder, FolderLockWaitMs()) : std::nullopt;
  if (lock) RecoverFolder(folder, false);
  // A file over the limit ends the load (FileTooLarge) rather than costing
  // memory out of all proportion.
  const bool marker = LoadActFrom(
      act, lists, [&](const std::string& name) { return ReadFileLimited(folder + name); }, folder);
  if (lock && marker) SweepScratchFiles(folder);
  return marker;
}

namespace {

// The six keys a new act folder begins with, as six writes one after the
// other would leave them in `doc`.
void SetInitialKeys(IniDocument& doc, const std::string& number, const Defaults& defaults) {
  auto set = [&](std::string_view key, std::string_view value) {
    doc.Set(kActSection, key, TrimCopy(value));
  };
  set(kActMarkerKey, "1");
  set(HeaderFieldOf(&ActContent::num_act).key, number);
  set(HeaderFieldOf(&ActContent::date_act).key, FormatDate(Now()));
  set(kCreatedKey, FormatDateTime(Now()));
  set(HeaderFieldOf(&ActContent::num_party).key, defaults.num_party);
  set(HeaderFieldOf(&ActContent::name_party).key, defaults.name_party);
}

bool SameName(const std::string& a, std::string_view b) {
  return UpperCopy(a) == UpperCopy(b);
}

// Every file of `source` a mask copy takes into the folder being built;
// `edit` may change a file's bytes or leave it out (nullopt). Returns the
// files that could not be read, which are left out.
std::vector<std::string> CopyActFiles(
    const std::string& source_in, ScratchFolder& into,
    const std::function<std::optional<std::string>(const std::string&, std::string)>& edit) {
  const std::string source = NormalizeDirPathCopy(source_in);
  RecoverFolder(source);  // a save a crash cut short is finished before it is copied
  std::vector<std::string> unread;
  for (const std::string& name : FilesByMask(source + "*.*")) {
    auto bytes = ReadFileBytes(source + name);
    if (!bytes) {
      unread.push_back(source + name);
      continue;
    }
    if (auto out = edit(name, std::move(*bytes))) into.Write(name, *out);
  }
  return unread;
}

// The source's and the new folder's locks, always in one order, so that two
// commands taking the same two never wait for each other.
std::pair<std::unique_ptr<FolderLock>, std::unique_ptr<FolderLock>> LockBoth(
    const std::string& source, const std::string& target) {
  const bool source_first = NormalizeDirPathCopy(source) < NormalizeDirPathCopy(target);
  auto first = std::make_unique<FolderLock>(source_first ? source : target);
  auto second = std::make_unique<FolderLock>(source_first ? target : source);
  return {std::move(first), std::move(second)};
}

}  // namespace

void CreateActFolder(const std::string& folder, const std::string& number,
                     const Defaults& defaults) {
  FolderLock lock(folder);
  ScratchFolder scratch(folder);
  IniDocument ini;
  SetInitialKeys(ini, number, defaults);
  scratch.Write(kActIni, ini.text());
  scratch.Place();
}

void CopyActFolder(const std::string& source, const std::string& folder, const std::string& number,
                   const Defaults& defaults) {
  const auto locks = LockBoth(source, folder);
  ScratchFolder scratch(folder);
  CopyActFiles(source, scratch,
               [&](const std::string& name, std::string bytes) -> std::optional<std::string> {
                 if (SameName(name, kPage1File) || SameName(name, kPage2File)) return std::nullopt;
                 if (!SameName(name, kActIni)) return bytes;
                 IniDocument ini(std::move(bytes));
                 SetInitialKeys(ini, number, defaults);
                 return ini.text();
               });
  scratch.Place();
}

void RenumberActFolder(const std::string& folder_in, const std::string& number) {
  const std::string folder = NormalizeDirPathCopy(folder_in);
  RecoverFolder(folder);
  auto text = ReadFileLimited(folder + kActIni);
  if (!text) throw IoError(UnreadableFileText(folder + kActIni));
  IniDocument ini(std::move(*text));
  const std::string_view key = HeaderFieldOf(&ActContent::num_act).key;
  ini.Set(kActSection, key, TrimCopy(number));
  if (ini.Find(kCompanionSection, key)) ini.Set(kCompanionSection, key, TrimCopy(number));
  FolderCommit commit(folder);
  commit.Add(kActIni, ini.text());
  commit.Commit();
}

std::vector<std::string> ExportActFolder(const std::string& source, const std::string& folder) {
  const auto locks = LockBoth(source, folder);
  ScratchFolder scratch(folder);
  std::vector<std::string> unread =
      CopyActFiles(source, scratch, [](const std::string&, std::string bytes) {
        return std::optional<std::string>(std::move(bytes));
      });
  scratch.Place();
  return unread;
}

std::optional<ActSave> ActSave::Begin(const std::string& folder_in) {
  const std::string folder = NormalizeDirPathCopy(folder_in);
  if (!FileExists(folder + kActIni)) return std::nullopt;
  auto lock = std::make_unique<FolderLock>(folder);
  RecoverFolder(folder);
  std::optional<IniDocument> doc;
  if (auto text = ReadFileLimited(folder + kActIni)) doc = IniDocument(std::move(*text));
  if (!MarkerOf(doc)) return std::nullopt;
  // A table refused at loading is never written over with what was not loaded.
  for (int table : {kGis, kPvr}) {
    const std::string file = folder + TableFileName(table, 0);
    const FileStamp stamp = StampOf(file);
    if (stamp.size <= 2 * kMaxTableRows) continue;  // too short to hold that many lines
    auto bytes = ReadFileLimited(file);
    if (bytes && CountLines(*bytes) > static_cast<std::size_t>(kMaxTableRows))
      throw FileTooLarge(TooManyRowsText(file));
  }
  ActSave save;
  save.folder_ = folder;
  save.ini_ = doc->text();
  save.lock_ = std::move(lock);
  save.commit_ = std::make_unique<FolderCommit>(folder);
  return save;
}

ActSave::ActSave() = default;
ActSave::ActSave(ActSave&&) noexcept = default;
ActSave& ActSave::operator=(ActSave&&) noexcept = default;
ActSave::~ActSave() = default;

void ActSave::Header(const ActContent& act, const Lists& lists) {
  // Both sections in one file: byte for byte what writing the keys one by
  // one gives, over what this save gathered already.
  IniDocument doc(ini_);
  // The text fields and the update stamp in the order a save writes them.
  std::vector<std::pair<int, const HeaderField*>> saved;
  for (const HeaderField& f : kHeaderFields) saved.emplace_back(f.saved, &f);
  saved.emplace_back(kUpdatedPlace, nullptr);
  std::sort(saved.begin(), saved.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  auto write_section = [&](std::string_view section, bool companion) {
    auto set = [&](std::string_view key, std::string_view value) {
      doc.Set(section, key, TrimCopy(value));
    };
    set(kActMarkerKey, "1");
    for (const auto& [place, f] : saved) {
      if (f)
        set(f->key, act.*f->member);
      else
        set(kUpdatedKey, FormatDateTime(Now()));  // taken anew for each section
    }
    for (const HeaderChoice& c : kHeaderChoices) {
      const RefList& list = lists.*c.list;
      const int at = act.*c.member;
      const int pos = at >= 0 && at < list.size() ? at : -1;
      const std::string name = pos >= 0 ? TrimCopy(list.at(pos)) : std::string();
      const int code = companion && c.companion_code && pos >= 0 ? CompanionCode(name, pos) : pos;
      set(c.code_key, std::to_string(code));
      set(c.name_key, name);
    }
  };
  write_section(kActSection, false);
  write_section(kCompanionSection, true);
  Put(kActIni, doc.text());
}

void ActSave::Table(const ActContent& act, int table) {
  const Grid& grid = act.table(table);
  for (int c = 0; c < grid.cols(); ++c) {
    std::size_t size = 0;
    for (int r = 0; r < grid.rows(); ++r) size += grid.Cell(c, r).size() + 2;
    std::string bytes;
    bytes.reserve(size);  // grown step by step it would take up to twice that
    for (int r = 0; r < grid.rows(); ++r) (bytes += grid.Cell(c, r)) += "\r\n";
    Put(TableFileName(table, c), bytes);
  }
}

void ActSave::Pages(const ActContent& act) {
  // Act.txt is both pages' bytes with the empty lines between and after
  // (CombinedPages), joined from them rather than from a copy of every line.
  std::string combined = JoinLinesCrLf(act.page1);
  Put(kPage1File, combined);
  std::string page2 = JoinLinesCrLf(act.page2);
  Put(kPage2File, page2);
  combined.reserve(combined.size() + 4 + page2.size() + 2);
  (((combined += "\r\n\r\n") += page2) += "\r\n");
  page2 = std::string();
  Put(kPagesFile, combined);
}

void ActSave::Put(const std::string& name, const std::string& bytes) {
  // A file this program refused to read is never written over.
  RefuseOverLimit(folder_ + name);
  commit_->Add(name, bytes);
  if (name == kActIni) ini_ = bytes;
}

bool ActSave::LoadInto(ActContent& act, const Lists& lists) const {
  return LoadActFrom(
      act, lists,
      [&](const std::string& name) -> std::optional<std::string> {
        if (auto pending = commit_->Pending(name)) return pending;
        return ReadFileLimited(folder_ + name);
      },
      folder_);
}

void ActSave::Commit() {
  // Every file went to disk beside its target first and all are renamed
  // together: a crash leaves the whole act-order of one save or the other.
  commit_->Commit();
}

namespace {

std::uint64_t HashOf(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::optional<std::uint64_t> IniHash(const std::string& path) {
  try {
    if (auto bytes = ReadFileLimited(path)) return HashOf(*bytes);
  } catch (const FileTooLarge&) {
  }
  return std::nullopt;
}

}  // namespace

ActFolderStamp StampActFolder(const std::string& folder) {
  const std::string ini = NormalizeDirPathCopy(folder) + kActIni;
  ActFolderStamp stamp;
  stamp.ini = StampOf(ini);
  if (stamp.ini.exists && stamp.ini.recent) {
    const auto hash = IniHash(ini);
    stamp.hashed = hash.has_value();
    stamp.ini_hash = hash.value_or(0);
  }
  return stamp;
}

bool SameActFolder(const ActFolderStamp& seen, const std::string& folder) {
  const std::string ini = NormalizeDirPathCopy(folder) + kActIni;
  if (!SameStamp(seen.ini, StampOf(ini))) return false;
  // Written again within the file system's time step: only the bytes tell.
  if (seen.ini.exists && seen.ini.recent) return seen.hashed && IniHash(ini) == seen.ini_hash;
  return true;
}

bool WriteAct(const ActContent& act, const Lists& lists, const std::string& folder) {
  auto save = ActSave::Begin(folder);
  if (!save) return false;
  save->Header(act, lists);
  for (int t = kStages; t <= kPvr; ++t) save->Table(act, t);
  save->Pages(act);
  save->Commit();
  return true;
}

}  // namespace kw
