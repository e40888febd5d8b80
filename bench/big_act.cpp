/*
 * Builds two oversized act-orders in the benchmark world and measures work on one of them in a
 * separate process. MakeBigActs copies the world's full act-order, swells its GIS table, saves it
 * under a new folder and leaves the session on the full act-order. BigActChild needs a fresh
 * process, because the kernel's peak memory figure covers the whole life of a process and does not
 * fall when memory is released.
 */
#include "big_act.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "format/act_folder.h"
#include "format/list_files.h"
#include "session/save.h"
#include "util/files.h"
#include "util/strings.h"

namespace kw::bench {

namespace {

long PeakKiB() {
  // VmHWM is the high-water mark of resident memory in kB; atol skips the blanks after the
  // six-character label.
  const std::string status = PlainRead("/proc/self/status");
  const auto at = status.find("VmHWM:");
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6);
}

}  // namespace

long long FolderBytes(const std::string& folder) {
  long long total = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.is_regular_file()) total += static_cast<long long>(e.file_size());
  return total;
}

BigActs MakeBigActs(BenchWorld& w) {
  BigActs b;
  Session& s = w.session;

  // 100,000 blank rows, a coded work after every 2,000 of them.
  b.blank_folder = NormalizeDirPathCopy(s.CreateAct("BLANK"));
  if (b.blank_folder.empty()) throw std::runtime_error("the blank-row act-order was not created");
  ActContent a = w.saved_act;
  Grid& gis = a.table(kGis);
  const int works = kBlankRows / 2000;
  // 100,000 blank rows and 50 works below the caption row make 100,051 rows. They are cleared next
  // because the copy still holds its own works.
  gis.SetRowCount(1 + kBlankRows + works);
  for (int r = 1; r < gis.rows(); ++r)
    for (int c = 0; c < gis.cols(); ++c) gis.At(c, r).clear();
  for (int k = 0; k < works; ++k) {
    // A block is 2,000 blank rows and one work: k = 0 gives row 2001, k = 49 gives row 100,050,
    // the last one.
    const int r = 1 + k * 2001 + 2000;
    gis.SetCell(0, r, std::to_string(1000 + k));
    gis.SetCell(2, r, "1");
    gis.SetCell(3, r, std::to_string(1000 + 10 * k));
    gis.SetCell(4, r, std::to_string(1005 + 10 * k));
  }
  if (!SaveAct(a, s.lists, w.dialogs, false, b.blank_folder))
    throw std::runtime_error("the blank-row act-order was not saved");
  LoadAct(b.blank_act, s.lists, b.blank_folder);
  b.blank_files = ReadFolderFiles(b.blank_folder);

  // A 10 MB table file: 100,000 GIS works whose column 1 holds a 100-byte
  // note each; the checks keep that column as it is.
  b.memory_folder = NormalizeDirPathCopy(s.CreateAct("MEMORY"));
  if (b.memory_folder.empty()) throw std::runtime_error("the 10 MB act-order was not created");
  ActContent m = w.saved_act;
  Grid& g = m.table(kGis);
  // Each note takes 100 bytes and a two-byte line end, so 10,485,760 / 102 gives 102,801 rows.
  const int rows = static_cast<int>(kBigTableBytes / 102);
  g.SetRowCount(rows + 1);
  for (int r = 1; r <= rows; ++r) {
    g.SetCell(0, r, std::to_string(1000 + r % kListEntries));
    g.SetCell(1, r, std::string(100, static_cast<char>('a' + r % 26)));
  }
  if (!SaveAct(m, s.lists, w.dialogs, false, b.memory_folder))
    throw std::runtime_error("the 10 MB act-order was not saved");
  // The other loops work on the open act-order: open the full one again.
  s.ChangeFolder(w.act_folder);
  s.act = w.saved_act;
  return b;
}

int BigActChild(const std::string& mode, const std::string& program_folder,
                const std::string& act_folder) {
  QuietDialogs d;
  Session s(program_folder, d);
  LoadLists(s.lists, s.SysFolder());
  // Timing starts after the session and lists are loaded, so "none" takes next to no time and
  // gives the memory baseline for the other modes.
  const auto start = std::chrono::steady_clock::now();
  bool ok = true;
  if (mode == "load") {
    ok = LoadAct(s.act, s.lists, act_folder);
  } else if (mode == "save") {
    ok = LoadAct(s.act, s.lists, act_folder) && SaveAct(s.act, s.lists, d, false, act_folder);
  } else if (mode == "compose") {
    s.ChangeFolder(act_folder);
    s.Compose();
    ok = !s.act.page2.empty() && d.errors == 0;
  } else if (mode != "none") {
    return 2;
  }
  const double ns =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.0f %ld\n", ns, PeakKiB());
  return ok ? 0 : 1;
}

}  // namespace kw::bench
