#include "report/register_reader.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <unordered_map>

#include "format/act_folder.h"
#include "format/header_fields.h"
#include "model/act_content.h"
#include "model/ref_list.h"
#include "util/dates.h"
#include "util/ini.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw {

namespace {

// The walk follows no link to a folder: two links to "." would lead it round
// and round, and a link may lead anywhere outside Acts.
std::vector<DirEntry> WithoutLinks(std::vector<DirEntry> entries) {
  std::erase_if(entries, [](const DirEntry& e) { return e.is_link; });
  return entries;
}

// The table columns the register reads, in reading order after ThisAct.ini.
struct ReadColumn {
  int table;
  int col;
};
constexpr ReadColumn kReadColumns[] = {
    {kStages, kStageTime},     {kStages, kStageDate},   {kCrew, kCrewPosition},
    {kCrew, kCrewTabNumber},   {kCrew, kCrewName},      {kCrew, kCrewWellHours},
    {kCrew, kCrewTravelHours}, {kCrew, kCrewBaseHours}, {kCrew, kCrewNightHours},
    {kCrew, kCrewRk},          {kGis, kGisCode},        {kGis, kGisTotal},
    {kGis, kGisName},          {kGis, kGisUnit},        {kPvr, kPvrCode},
    {kPvr, kPvrCount},         {kPvr, kPvrName},        {kPvr, kPvrUnit},
};
constexpr int kIni = 0;
constexpr int kFileCount = 1 + static_cast<int>(std::size(kReadColumns));

// The position in FilesRead of a table column's file.
constexpr int FileOf(int table, int col) {
  for (int i = 0; i + 1 < kFileCount; ++i)
    if (kReadColumns[i].table == table && kReadColumns[i].col == col) return i + 1;
  return -1;
}

std::vector<std::string> MakeFileNames() {
  std::vector<std::string> names{kActIni};
  for (const ReadColumn& c : kReadColumns) names.push_back(TableFileName(c.table, c.col));
  return names;
}

// One table file's lines; rows beyond the file read as empty.
struct Column {
  std::string bytes;
  std::vector<std::string_view> lines;
  std::string Cell(int row) const {
    return row < static_cast<int>(lines.size()) ? TrimCopy(lines[row]) : std::string();
  }
};

// A figure of an act file, a decimal comma taken as the point; a text that
// is no number counts 0 and is counted in `uncounted`, so it is shown.
double Number(const std::string& trimmed, int& uncounted) {
  if (trimmed.empty()) return 0;
  const std::optional<double> v = TypedNumber(trimmed);
  if (!v) ++uncounted;
  return v.value_or(0);
}

// Which act files a folder listing holds (a folder of that name counts:
// it is there and cannot be read). Windows matches names in any letter case.
std::vector<bool> PresentFiles(const std::vector<DirEntry>& listing) {
  static const std::unordered_map<std::string, int> index = [] {
    std::unordered_map<std::string, int> m;
    const auto& names = RegisterReader::FilesRead();
    for (int i = 0; i < kFileCount; ++i) m.emplace(kPosix ? names[i] : UpperCopy(names[i]), i);
    return m;
  }();
  std::vector<bool> present(kFileCount, false);
  for (const DirEntry& e : listing) {
    auto it = index.find(kPosix ? e.name : UpperCopy(e.name));
    if (it != index.end()) present[it->second] = true;
  }
  return present;
}

// Reads the act files `present` names, and leaves out of it those that turn
// out missing. `stamps` (when given) gets the stamp of each file as it was
// opened, so that a change after the reading shows at the next check.
bool ReadFolder(const std::string& folder, const std::string& rel, std::vector<bool>& present,
                ActRecord& r, std::vector<FileStamp>* stamps) {
  const auto& names = RegisterReader::FilesRead();
  std::vector<Column> cols(kFileCount);
  std::vector<bool> read(kFileCount, false);
  std::optional<std::string> ini_text;
  r = ActRecord();
  r.folder = rel;
  bool any = false;
  if (stamps) stamps->assign(kFileCount, FileStamp());
  for (int i = 0; i < kFileCount; ++i) {
    if (!present[i]) continue;
    const std::string path = folder + names[i];
    FileStamp stamp;
    auto bytes = ReadFileStamped(path, stamp);
    if (!bytes) {
      stamp = StampOf(path);
      if (!stamp.exists) {
        present[i] = false;
        continue;
      }
      r.unreadable.push_back(names[i]);  // a folder of that name, no access
    }
    any = true;
    if (stamps) (*stamps)[i] = stamp;
    if (!bytes) continue;
    read[i] = true;
    if (i == kIni) {
      ini_text = std::move(*bytes);
    } else {
      cols[i].bytes = std::move(*bytes);
      LineReader lines(cols[i].bytes);
      for (std::string_view line; lines.Next(line);) cols[i].lines.push_back(line);
    }
  }
  if (!any) return false;
  // A table a save would refuse to load or write is counted as nothing, and said.
  for (const auto& [table, code_col] : {std::pair<int, int>{kGis, kGisCode}, {kPvr, kPvrCode}}) {
    const int code_file = FileOf(table, code_col);
    if (!read[code_file] || cols[code_file].lines.size() <= static_cast<std::size_t>(kMaxTableRows))
      continue;
    r.unreadable.push_back(names[code_file]);
    for (int c = 0; c < TableColumns(table); ++c)
      if (const int f = FileOf(table, c); f >= 0) {
        read[f] = false;
        cols[f] = Column();
      }
  }

  if (!ini_text) {
    r.state = present[kIni] ? ActState::kBroken : ActState::kUnmarked;
  } else {
    const IniDocument doc(std::move(*ini_text));
    // Missing fields read as empty, but the number as loading gives it;
    // choices by their entry's text.
    auto field = [&](std::string ActContent::*member) {
      const HeaderField& f = HeaderFieldOf(member);
      return doc.ReadString(kActSection, f.key, member == &ActContent::num_act ? f.fallback : "");
    };
    auto choice = [&](int ActContent::*member) {
      return doc.ReadString(kActSection, HeaderChoiceOf(member).name_key, "");
    };
    r.number = field(&ActContent::num_act);
    r.date = field(&ActContent::date_act);
    r.party = field(&ActContent::num_party);
    r.customer = choice(&ActContent::zak);
    r.well = field(&ActContent::num_skv);
    r.oilfield = NamePart(choice(&ActContent::mesto));
    r.task = NamePart(choice(&ActContent::task));
    r.date_key = ActDateKey(r.date);
    if (!doc.ReadBool(kActSection, kActMarkerKey, false))
      r.state = ActState::kUnmarked;
    else
      r.state = r.date_key ? ActState::kDated : ActState::kUndated;
  }
  if (!r.dated()) r.date_key = 0;

  // A cell of a column the register reads (kReadColumns).
  auto cell = [&cols](int table, int col, int row) {
    const int file = FileOf(table, col);
    return file < 0 ? std::string() : cols[file].Cell(row);
  };
  r.hours = Number(cell(kStages, kStageTime, kTotalHoursRow), r.uncounted);
  // The time at the well, from the start of the works to their end.
  const auto stamp = [&](int row) -> std::optional<long long> {
    const DateParts d = SplitDate(cell(kStages, kStageDate, row));
    const TimeParts t = SplitTime(cell(kStages, kStageTime, row));
    if (!d.ok || !t.ok) return std::nullopt;
    return DayNumber(d.year, d.month, d.day) * 1440LL + t.hour * 60 + t.minute;
  };
  const auto from = stamp(kWorkStartRow), to = stamp(kWorkEndRow);
  if (from && to && *to > *from) {
    r.well_from = *from;
    r.well_to = *to;
  }

  const int crew_rows = TableFixedRows(kCrew);
  for (int row = 1; row < crew_rows; ++row) {
    CrewLine c;
    c.name = cell(kCrew, kCrewName, row);
    if (c.name.empty()) continue;  // a row without a name has no crew member
    c.position = cell(kCrew, kCrewPosition, row);
    c.number = cell(kCrew, kCrewTabNumber, row);
    c.well = Number(cell(kCrew, kCrewWellHours, row), r.uncounted);
    c.travel = Number(cell(kCrew, kCrewTravelHours, row), r.uncounted);
    c.base = Number(cell(kCrew, kCrewBaseHours, row), r.uncounted);
    c.night = Number(cell(kCrew, kCrewNightHours, row), r.uncounted);
    c.rk = Number(cell(kCrew, kCrewRk, row), r.uncounted);
    r.crew.push_back(std::move(c));
  }

  // The GIS and PVR tables have as many rows as their code column's file has
  // lines, as loading gives them (at least the caption and one data row).
  auto row_count = [&](int table, int code_col) {
    const int code_file = FileOf(table, code_col);
    if (!read[code_file]) return kInitialVariableRows;
    return std::max<int>(2, static_cast<int>(cols[code_file].lines.size()));
  };
  const int gis_rows = row_count(kGis, kGisCode);
  for (int row = 1; row < gis_rows; ++row) {
    GisLine g;
    g.code = cell(kGis, kGisCode, row);
    g.name = cell(kGis, kGisName, row);
    g.unit = cell(kGis, kGisUnit, row);
    const std::string total = cell(kGis, kGisTotal, row);
    if (g.code.empty() && g.name.empty() && total.empty()) continue;
    g.total = Number(total, r.uncounted);
    if (g.printed())
      r.gis += g.total;
    else if (!g.code.empty())
      r.left_out.push_back(g.code);
    r.gis_rows.push_back(std::move(g));
  }
  const int pvr_rows = row_count(kPvr, kPvrCode);
  for (int row = 1; row < pvr_rows; ++row) {
    PvrLine p;
    p.code = cell(kPvr, kPvrCode, row);
    p.name = cell(kPvr, kPvrName, row);
    p.unit = cell(kPvr, kPvrUnit, row);
    const std::string quantity = cell(kPvr, kPvrCount, row);
    if (p.code.empty() && p.name.empty() && quantity.empty()) continue;
    p.numeric = TypedNumber(quantity).has_value();
    p.quantity = Number(quantity, r.uncounted);
    if (p.printed())
      r.charges += p.quantity;
    else if (!p.code.empty())
      r.left_out.push_back(p.code);
    r.pvr_rows.push_back(std::move(p));
  }
  return true;
}

bool StampsUnchanged(const std::vector<FileStamp>& then, const std::vector<bool>& present,
                     const std::string& folder) {
  const auto& names = RegisterReader::FilesRead();
  for (std::size_t i = 0; i < then.size(); ++i) {
    if (!present[i]) continue;
    if (then[i].recent || !SameStamp(then[i], StampOf(folder + names[i]))) return false;
  }
  return true;
}

}  // namespace

bool ReadActRecord(const std::string& folder_in, const std::string& rel, ActRecord& record) {
  const std::string folder = NormalizeDirPathCopy(folder_in);
  std::vector<bool> present = PresentFiles(ListDir(folder));
  return ReadFolder(folder, rel, present, record, nullptr);
}

const std::vector<std::string>& RegisterReader::FilesRead() {
  static const std::vector<std::string> names = MakeFileNames();
  return names;
}

struct RegisterReader::Folder {
  RegisterEntry e;
  std::string path;
  std::string rel;
  unsigned seen = 0;
  bool dirty = false;  // not yet in the index
  // Its stamp taken ahead of the walk (LookAhead), for the walk to use once.
  FileStamp ahead;
  bool has_ahead = false;
};

RegisterReader::RegisterReader(std::string acts_folder)
    : acts_folder_(NormalizeDirPathCopy(acts_folder)) {}

RegisterReader::~RegisterReader() = default;

std::string RegisterReader::PathOf(const ActRecord& record) const {
  std::string path = acts_folder_ + record.folder;
  std::replace(path.begin(), path.end(), '/', kDirSep);
  return path + kDirSep;
}

bool RegisterReader::LoadIndex(RegisterIndex& index) {
  std::vector<std::pair<std::string, RegisterEntry>> entries;
  if (!index.Load(entries)) return false;
  cache_.clear();
  cache_.reserve(entries.size());
  removed_.clear();
  for (auto& [rel, entry] : entries) {
    // An entry of another act-order count is no reading to check.
    if (!entry.files.empty() && entry.files.size() != static_cast<std::size_t>(kFileCount))
      continue;
    if (!entry.present.empty() && entry.present.size() != static_cast<std::size_t>(kFileCount))
      continue;
    auto f = std::make_unique<Folder>();
    f->e = std::move(entry);
    f->rel = rel;
    f->e.record.folder = rel;
    cache_[rel] = std::move(f);
  }
  return true;
}

std::size_t RegisterReader::unsaved() const {
  std::size_t n = removed_.size();
  for (const auto& [rel, f] : cache_) n += f->dirty ? 1 : 0;
  return n;
}

bool RegisterReader::SaveIndex(RegisterIndex& index) {
  std::vector<std::pair<std::string, const RegisterEntry*>> changed;
  for (const auto& [rel, f] : cache_)
    if (f->dirty) changed.emplace_back(rel, &f->e);
  if (changed.empty() && removed_.empty()) return true;
  if (!index.Save(changed, removed_)) return false;
  for (auto& [rel, f] : cache_) f->dirty = false;
  removed_.clear();
  return true;
}

std::vector<std::string> RegisterReader::FolderPaths() const {
  std::vector<std::string> out;
  out.reserve(cache_.size());
  for (const auto& [rel, f] : cache_) {
    if (rel.empty()) continue;
    std::string path = acts_folder_ + rel;
    std::replace(path.begin(), path.end(), '/', kDirSep);
    out.push_back(path + kDirSep);
  }
  std::sort(out.begin(), out.end());
  out.insert(out.begin(), acts_folder_);
  return out;
}

std::optional<std::string> RegisterReader::RelativeOf(const std::string& path_in) const {
  std::string path = path_in;
  if (!path.empty() && !IsDirSep(path.back())) path += kDirSep;
  const auto same = [](char a, char b) {
    return (IsDirSep(a) && IsDirSep(b)) ||
           (kPosix ? a == b : UpperCopy(std::string(1, a)) == UpperCopy(std::string(1, b)));
  };
  if (path.size() < acts_folder_.size() ||
      !std::equal(acts_folder_.begin(), acts_folder_.end(), path.begin(), same))
    return std::nullopt;
  std::string rel = path.substr(acts_folder_.size());
  if (!rel.empty()) rel.pop_back();
  std::replace_if(rel.begin(), rel.end(), IsDirSep, '/');
  return rel;
}

bool RegisterReader::Refresh(RegisterCheck check, const std::unordered_set<std::string>& notified) {
  if (check == RegisterCheck::kNotified && notified.empty() && !cancelled_) {
    // Nothing said to have changed but perhaps Acts itself: one look.
    const auto root = cache_.find("");
    if (root != cache_.end() && !root->second->e.stamp.recent &&
        SameStamp(root->second->e.stamp, StampOf(acts_folder_))) {
      folders_read_ = 0;
      return false;
    }
  }
  ++generation_;
  folders_read_ = 0;
  progress_read_ = 0;
  progress_total_ = 0;
  records_.clear();
  bool changed = false;
  const FileStamp top = StampOf(acts_folder_);
  auto& root = cache_[""];
  if (!root) {
    root = std::make_unique<Folder>();
    changed = true;
  }
  root->seen = generation_;
  if (root->e.stamp.recent || !SameStamp(root->e.stamp, top)) {
    root->e.stamp = top;
    root->e.children =
        top.exists ? SubfoldersOf(WithoutLinks(ListDir(acts_folder_))) : std::vector<std::string>();
    root->dirty = true;
  }
  if (check != RegisterCheck::kNotified) LookAhead();
  // First every folder is looked at, then those that changed are read: the
  // reading knows from the start how many folders it has to read.
  std::vector<Folder*> order, to_read;
  for (const std::string& name : std::vector<std::string>(root->e.children))
    Walk(acts_folder_ + name + kDirSep, name, 1, check, notified, order, to_read);
  progress_total_ = static_cast<int>(to_read.size());
  for (Folder* f : to_read) {
    if (cancelled_) {
      // Its new stamp must not vouch for the old record.
      f->e.files.clear();
      continue;
    }
    const bool was_unreadable = f->e.is_act && f->e.record.state == ActState::kUnreadable;
    f->e.is_act = ReadFolder(f->path, f->rel, f->e.present, f->e.record, &f->e.files);
    bool unreadable = false;
    // Nothing read: an empty folder, or one that cannot be read at all,
    // which is shown rather than left out.
    if (!f->e.is_act) ListDir(f->path, &unreadable);
    if (unreadable) {
      f->e.record = ActRecord();
      f->e.record.folder = f->rel;
      f->e.record.state = ActState::kUnreadable;
      f->e.is_act = true;
      f->e.files.clear();  // tried again at every reading, as access may be given
    }
    f->dirty = true;
    ++folders_read_;
    ++progress_read_;
    if (!(unreadable && was_unreadable)) changed = true;
  }
  for (const Folder* f : order)
    if (f->e.is_act) records_.push_back(&f->e.record);
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second->seen != generation_) {
      removed_.push_back(it->first);
      it = cache_.erase(it);
      changed = true;
    } else {
      ++it;
    }
  }
  return changed;
}

void RegisterReader::LookAhead() {
  // Thousands of folders (a start from the index): their stamps are taken on
  // a few threads at once, each a call to the system that mostly waits.
  if (cache_.size() < 2000) return;
  std::vector<Folder*> folders;
  folders.reserve(cache_.size());
  for (auto& [rel, f] : cache_)
    if (!rel.empty()) folders.push_back(f.get());
  const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
  const std::size_t chunk = (folders.size() + threads - 1) / threads;
  const auto part = [&](std::size_t from) {
    std::string path;
    for (std::size_t i = from; i < std::min(folders.size(), from + chunk); ++i) {
      Folder& f = *folders[i];
      path.assign(acts_folder_).append(f.rel);
      std::replace(path.begin() + static_cast<std::ptrdiff_t>(acts_folder_.size()), path.end(), '/',
                   kDirSep);
      path += kDirSep;
      f.ahead = StampOf(path);
      f.has_ahead = true;
    }
  };
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(part, t * chunk);
  part(0);
  for (std::thread& t : pool) t.join();
}

void RegisterReader::Walk(const std::string& path, const std::string& rel, int depth,
                          RegisterCheck check, const std::unordered_set<std::string>& notified,
                          std::vector<Folder*>& order, std::vector<Folder*>& to_read) {
  if (cancelled_) return;
  auto& slot = cache_[rel];
  if (!slot) slot = std::make_unique<Folder>();
  Folder& f = *slot;
  f.seen = generation_;
  f.path = path;
  f.rel = rel;
  RegisterEntry& e = f.e;
  // A folder the notifications did not name is taken as it was.
  const bool look = check != RegisterCheck::kNotified || !e.stamp.exists || e.stamp.recent ||
                    notified.count(rel) > 0;
  const FileStamp stamp = !look ? e.stamp : f.has_ahead ? f.ahead : StampOf(path);
  f.has_ahead = false;
  // A folder's own time changes whenever an entry is added, removed or
  // renamed (every save renames), so its listing holds until then; a file
  // written in place changes only its own time.
  const bool folder_same = e.stamp.exists && !e.stamp.recent && SameStamp(e.stamp, stamp);
  if (!folder_same) {
    if (kPosix && stamp.links == 2) {
      // No subfolders; opening each act file costs less than listing the folder.
      e.present.assign(kFileCount, true);
      e.children.clear();
    } else {
      std::vector<DirEntry> listing = ListDir(path);
      e.present = PresentFiles(listing);
      e.children = SubfoldersOf(WithoutLinks(std::move(listing)));
    }
    e.stamp = stamp;
    f.dirty = true;
  }
  // A folder the notifications named: its files too, where the system tells
  // of a file written in place.
  const bool files_too =
      check == RegisterCheck::kFull || (check == RegisterCheck::kNotified && notified.count(rel));
  if (!folder_same || e.files.empty() || (files_too && !StampsUnchanged(e.files, e.present, path)))
    to_read.push_back(&f);
  order.push_back(&f);
  for (const std::string& name : e.children) {
    if (depth < kRegisterDepth) {
      Walk(path + name + kDirSep, rel + "/" + name, depth + 1, check, notified, order, to_read);
      continue;
    }
    // Below the deepest level read: shown, not read.
    auto& deep = cache_[rel + "/" + name];
    if (!deep) deep = std::make_unique<Folder>();
    if (!deep->e.is_act || deep->e.record.state != ActState::kTooDeep) {
      deep->e = RegisterEntry();
      deep->e.is_act = true;
      deep->e.record.folder = rel + "/" + name;
      deep->e.record.state = ActState::kTooDeep;
      deep->dirty = true;
    }
    deep->rel = rel + "/" + name;
    deep->path = path + name + kDirSep;
    deep->seen = generation_;
    order.push_back(deep.get());
  }
}

}  // namespace kw
