#include "report/register_reader.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "format/act_folder.h"
#include "model/act_content.h"
#include "model/ref_list.h"
#include "util/dates.h"
#include "util/ini.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw {

namespace {

constexpr std::string_view kCommon = "COMMON";
// Deeper than any act number with "\" needs; keeps a folder link that points
// back up from walking forever.
constexpr int kMaxDepth = 24;

// Positions in FilesRead.
enum FileIndex {
  kIni = 0,
  kStageTime,             // SG1_1
  kCrew0,                 // SG3_0 .. SG3_7
  kGisCode = kCrew0 + 8,  // SG6_0
  kGisTotal,              // SG6_5
  kGisName,               // SG6_6
  kGisUnit,               // SG6_7
  kPvrCode,               // SG7_0 .. SG7_3
  kFileCount = kPvrCode + 4,
};

std::vector<std::string> MakeFileNames() {
  std::vector<std::string> names{kActIni, TableFileName(kStages, 1)};
  for (int c = 0; c < 8; ++c) names.push_back(TableFileName(kCrew, c));
  for (int c : {0, 5, 6, 7}) names.push_back(TableFileName(kGis, c));
  for (int c = 0; c < 4; ++c) names.push_back(TableFileName(kPvr, c));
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

  if (!ini_text) {
    r.state = present[kIni] ? ActState::kBroken : ActState::kUnmarked;
  } else {
    const IniDocument doc(std::move(*ini_text));
    auto text = [&](std::string_view key) { return doc.ReadString(kCommon, key, ""); };
    r.number = doc.ReadString(kCommon, "NumAct", "???");
    r.date = text("DateAct");
    r.party = text("NumParty");
    r.customer = text("NameZak");
    r.well = text("NumSkv");
    r.oilfield = NamePart(text("NameMesto"));
    r.task = NamePart(text("NameTask"));
    r.date_key = ActDateKey(r.date);
    if (!doc.ReadBool(kCommon, "ItsAct", false))
      r.state = ActState::kUnmarked;
    else
      r.state = r.date_key ? ActState::kDated : ActState::kUndated;
  }
  if (!r.dated()) r.date_key = 0;

  r.hours = Number(cols[kStageTime].Cell(8), r.uncounted);  // "Всего часов"

  const int crew_rows = TableFixedRows(kCrew);
  for (int row = 1; row < crew_rows; ++row) {
    CrewLine c;
    c.name = cols[kCrew0 + 2].Cell(row);
    if (c.name.empty()) continue;  // a row without a name has no crew member
    c.position = cols[kCrew0].Cell(row);
    c.number = cols[kCrew0 + 1].Cell(row);
    c.well = Number(cols[kCrew0 + 3].Cell(row), r.uncounted);
    c.travel = Number(cols[kCrew0 + 4].Cell(row), r.uncounted);
    c.base = Number(cols[kCrew0 + 5].Cell(row), r.uncounted);
    c.night = Number(cols[kCrew0 + 6].Cell(row), r.uncounted);
    c.rk = Number(cols[kCrew0 + 7].Cell(row), r.uncounted);
    r.crew.push_back(std::move(c));
  }

  // The GIS and PVR tables have as many rows as their code column's file has
  // lines, as loading gives them (at least the caption and one data row).
  auto row_count = [&](int code_file) {
    if (!read[code_file]) return kInitialVariableRows;
    return std::max<int>(2, static_cast<int>(cols[code_file].lines.size()));
  };
  const int gis_rows = row_count(kGisCode);
  for (int row = 1; row < gis_rows; ++row) {
    GisLine g;
    g.code = cols[kGisCode].Cell(row);
    g.name = cols[kGisName].Cell(row);
    g.unit = cols[kGisUnit].Cell(row);
    const std::string total = cols[kGisTotal].Cell(row);
    if (g.code.empty() && g.name.empty() && total.empty()) continue;
    g.total = Number(total, r.uncounted);
    if (g.printed())
      r.gis += g.total;
    else if (!g.code.empty())
      r.left_out.push_back(g.code);
    r.gis_rows.push_back(std::move(g));
  }
  const int pvr_rows = row_count(kPvrCode);
  for (int row = 1; row < pvr_rows; ++row) {
    PvrLine p;
    p.code = cols[kPvrCode].Cell(row);
    p.name = cols[kPvrCode + 2].Cell(row);
    p.unit = cols[kPvrCode + 3].Cell(row);
    const std::string quantity = cols[kPvrCode + 1].Cell(row);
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
  std::string path;
  FileStamp stamp;
  std::vector<std::string> children;
  std::vector<bool> present;  // act files the last listing held
  std::vector<FileStamp> files;
  bool is_act = false;
  ActRecord record;
  unsigned seen = 0;
};

RegisterReader::RegisterReader(std::string acts_folder)
    : acts_folder_(NormalizeDirPathCopy(acts_folder)) {}

RegisterReader::~RegisterReader() = default;

std::string RegisterReader::PathOf(const ActRecord& record) const {
  std::string path = acts_folder_ + record.folder;
  std::replace(path.begin(), path.end(), '/', kDirSep);
  return path + kDirSep;
}

bool RegisterReader::Refresh() {
  ++generation_;
  folders_read_ = 0;
  records_.clear();
  bool changed = false;
  const FileStamp top = StampOf(acts_folder_);
  auto& root = cache_[""];
  if (!root) {
    root = std::make_unique<Folder>();
    changed = true;
  }
  root->seen = generation_;
  if (root->stamp.recent || !SameStamp(root->stamp, top)) {
    root->stamp = top;
    root->children = top.exists ? ListSubfolders(acts_folder_) : std::vector<std::string>();
  }
  for (const std::string& name : std::vector<std::string>(root->children))
    Walk(acts_folder_ + name + kDirSep, name, 1, changed);
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second->seen != generation_) {
      it = cache_.erase(it);
      changed = true;
    } else {
      ++it;
    }
  }
  return changed;
}

void RegisterReader::Walk(const std::string& path, const std::string& rel, int depth,
                          bool& changed) {
  auto& slot = cache_[rel];
  if (!slot) slot = std::make_unique<Folder>();
  Folder& f = *slot;
  f.seen = generation_;
  f.path = path;
  const FileStamp stamp = StampOf(path);
  // A folder's own time changes whenever an entry is added, removed or
  // renamed (every save renames), so its listing holds until then; a file
  // written in place changes only its own time.
  const bool folder_same = f.stamp.exists && !f.stamp.recent && SameStamp(f.stamp, stamp);
  if (!folder_same) {
    if (kPosix && stamp.links == 2) {
      // No subfolders; opening each act file costs less than listing the folder.
      f.present.assign(kFileCount, true);
      f.children.clear();
    } else {
      std::vector<DirEntry> listing = ListDir(path);
      f.present = PresentFiles(listing);
      f.children =
          depth < kMaxDepth ? SubfoldersOf(std::move(listing)) : std::vector<std::string>();
    }
    f.stamp = stamp;
  }
  if (!folder_same || f.files.empty() || !StampsUnchanged(f.files, f.present, path)) {
    f.is_act = ReadFolder(path, rel, f.present, f.record, &f.files);
    ++folders_read_;
    changed = true;
  }
  if (f.is_act) records_.push_back(&f.record);
  for (const std::string& name : f.children) {
    Walk(path + name + kDirSep, rel + "/" + name, depth + 1, changed);
  }
}

}  // namespace kw
