// kw_bench: Google Benchmark entries for every timed operation, then the
// figures: each one a ratio against a reference measured in the same run,
// with its target and PASS or MISS.
//
//   kw_bench                 benchmarks, then the figures
//   kw_bench --figures-only  the figures alone
//   kw_bench --register-100000  also the register at 100,000 generated act-orders
//                            (minutes, and some GB of files in the temporary folder)
//   kw_bench --register-index-only  the register index's figures alone
//   kw_bench --startup-child core|plain PROGRAM_FOLDER
//                            one start-up in a fresh process (used for peak memory)
//   kw_bench --big-child none|load|save|compose PROGRAM_FOLDER ACT_FOLDER
//                            one operation on the 10 MB act-order in a fresh process
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench_world.h"
#include "big_act.h"
#include "entry/checks.h"
#include "format/act_folder.h"
#include "register_bench.h"
#include "register_window.h"
#include "session/save.h"
#include "util/files.h"
#include "util/folder_lock.h"
#include "window_startup.h"

namespace kw::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Nanoseconds per call of `fn`, over a batch of `n` calls.
double TimePerCall(const std::function<void()>& fn, int n) {
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) fn();
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n;
}

// Enough calls for a batch of about `batch_ms`.
int BatchSize(const std::function<void()>& fn, double batch_ms) {
  fn();  // warm the caches and the page cache
  const double once = TimePerCall(fn, 1);
  return std::max(1, static_cast<int>(batch_ms * 1e6 / std::max(once, 1.0)));
}

struct Comparison {
  double subject_ns = 0;
  double reference_ns = 0;
  double ratio = 0;
};

// Rounds alternate which side runs first, so that a drift of the machine
// (frequency, page cache) falls on both; the figure is the median of the
// per-round ratios.
Comparison Compare(const std::function<void()>& subject, const std::function<void()>& reference,
                   int rounds = 15, double batch_ms = 25) {
  const int ns = BatchSize(subject, batch_ms);
  const int nr = BatchSize(reference, batch_ms);
  std::vector<double> s, r, ratios;
  for (int i = 0; i < rounds; ++i) {
    double ts, tr;
    if (i % 2 == 0) {
      tr = TimePerCall(reference, nr);
      ts = TimePerCall(subject, ns);
    } else {
      ts = TimePerCall(subject, ns);
      tr = TimePerCall(reference, nr);
    }
    s.push_back(ts);
    r.push_back(tr);
    ratios.push_back(ts / tr);
  }
  return {Median(s), Median(r), Median(ratios)};
}

double MedianTime(const std::function<void()>& fn, int rounds = 15, double batch_ms = 25) {
  const int n = BatchSize(fn, batch_ms);
  std::vector<double> t;
  for (int i = 0; i < rounds; ++i) t.push_back(TimePerCall(fn, n));
  return Median(t);
}

std::string Duration(double ns) {
  char buf[64];
  if (ns >= 1e6)
    std::snprintf(buf, sizeof buf, "%.2f ms", ns / 1e6);
  else if (ns >= 1e3)
    std::snprintf(buf, sizeof buf, "%.1f us", ns / 1e3);
  else
    std::snprintf(buf, sizeof buf, "%.0f ns", ns);
  return buf;
}

// ---------------------------------------------------------------- the operations

struct Operations {
  BenchWorld& w;
  BigActs big;
  ActContent act;      // saved and loaded by the loops
  ActContent scratch;  // what LoadAct fills
  ActContent edited;   // the GIS keystroke target
  int keystroke = 0;

  explicit Operations(BenchWorld& world)
      : w(world),
        big(MakeBigActs(world)),
        act(world.saved_act),
        scratch(world.saved_act),
        edited(world.saved_act) {}

  // The save button on 100,000 blank GIS rows, from the act-order as loaded.
  void CompactBlankRows() {
    ActContent a = big.blank_act;
    SaveAct(a, w.session.lists, w.dialogs, true, big.blank_folder);
  }
  // Writing its files with the blank rows, durably, as a save that keeps them must.
  void WriteBlankRowsPlain() {
    for (const auto& [name, bytes] : big.blank_files)
      PlainDurableWrite(big.blank_folder + name, bytes);
  }

  void SaveFull() { SaveAct(act, w.session.lists, w.dialogs, false, w.act_folder); }
  void WritePlain() {
    for (const auto& [name, bytes] : w.act_files) PlainDurableWrite(w.act_folder + name, bytes);
  }
  void LoadFull() { LoadAct(scratch, w.session.lists, w.act_folder); }
  void ReadPlain() {
    std::size_t total = 0;
    for (const auto& [name, bytes] : w.act_files) total += PlainRead(w.act_folder + name).size();
    benchmark::DoNotOptimize(total);
  }
  void Compose() {
    // The command works on the open act-order; start each run from the saved one.
    w.session.act = w.saved_act;
    w.session.Compose();
  }
  // Starts from a copy, as the compose loop does, so the copy weighs on both sides.
  void TwoSavesTwoLoads() {
    ActContent a = w.composed_act;
    SaveAct(a, w.session.lists, w.dialogs, true, w.act_folder);
    LoadAct(a, w.session.lists, w.act_folder);
    SaveAct(a, w.session.lists, w.dialogs, true, w.act_folder);
    LoadAct(a, w.session.lists, w.act_folder);
  }

  void StartCore() {
    QuietDialogs d;
    Session s(w.crowded_program_folder, d);
    s.Create();
    s.Start();
    benchmark::DoNotOptimize(ListSubfolders(s.ActsFolder()).size());
  }
  void StartPlain() {
    std::size_t total = 0;
    for (const char* name :
         {"LGIS.txt", "LPVR.txt", "LZak.txt", "LMesto.txt", "LTask.txt", "LSP.txt"})
      total += PlainRead(w.crowded_program_folder + "!SYS/" + name).size();
    total += static_cast<std::size_t>(PlainCountEntries(w.crowded_program_folder + "Acts"));
    benchmark::DoNotOptimize(total);
  }

  // Typing a code: the partial texts match nothing, the whole one matches.
  void GisKeystroke() {
    static const char* texts[] = {"1", "12", "123", "1234", "123", "12"};
    const std::string text = texts[keystroke++ % 6];
    edited.table(kGis).SetCell(0, 150, text);
    GisTextEdited(edited, w.session.lists.gis, 0, 150, text);
  }
  void GisNumberKeystroke() {
    const std::string text = std::to_string(1200 + keystroke++ % 50);
    edited.table(kGis).SetCell(4, 150, text);
    GisTextEdited(edited, w.session.lists.gis, 4, 150, text);
  }
  void CheckGis300() { CheckGis(act, w.session.lists.gis, false); }
};

// ---------------------------------------------------------------- peak memory

struct ChildResult {
  double ns = -1;
  double kib = -1;
  double steps[4] = {0, 0, 0, 0};  // window start-ups: application, built, shown, ready
};

// Starts this program again with the arguments and gives what it printed, or nothing when it
// failed. A fresh process reports its own time and high-water mark: rusage seen from here would
// also count the pages the child had as a copy of this large process before its exec.
std::optional<std::string> ChildOutput(const char* self, std::vector<const char*> args) {
  args.insert(args.begin(), self);
  args.push_back(nullptr);
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    ::execv(self, const_cast<char* const*>(args.data()));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return std::nullopt;
  return out;
}

// One start-up in a fresh process.
ChildResult RunChild(const char* self, const char* mode, const std::string& folder) {
  std::optional<std::string> out = ChildOutput(self, {"--startup-child", mode, folder.c_str()});
  if (!out) return {};
  ChildResult r;
  if (std::sscanf(out->c_str(), "%lf %lf %lf %lf %lf %lf", &r.ns, &r.kib, &r.steps[0], &r.steps[1],
                  &r.steps[2], &r.steps[3]) < 2)
    return {};
  return r;
}

// One operation on the 10 MB act-order in a fresh process.
ChildResult RunBigChild(const char* self, const char* mode, const BigActs& big,
                        const std::string& program_folder) {
  std::optional<std::string> out =
      ChildOutput(self, {"--big-child", mode, program_folder.c_str(), big.memory_folder.c_str()});
  if (!out) return {};
  ChildResult r;
  if (std::sscanf(out->c_str(), "%lf %lf", &r.ns, &r.kib) < 2) return {};
  return r;
}

long OwnPeakKiB() {
  std::string status = PlainRead("/proc/self/status");
  auto at = status.find("VmHWM:");
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6);
}

// The core start-up alone, and the plain reading of the same files.
int StartupChild(const std::string& mode, const std::string& folder) {
  const auto start = Clock::now();
  bool ok = false;
  if (mode == "core") {
    QuietDialogs d;
    Session s(folder, d);
    s.Create();
    s.Start();
    ok = ListSubfolders(s.ActsFolder()).size() == static_cast<std::size_t>(kActFolders);
  } else if (mode == "plain") {
    std::vector<std::string> lists;
    for (const char* name :
         {"LGIS.txt", "LPVR.txt", "LZak.txt", "LMesto.txt", "LTask.txt", "LSP.txt"})
      lists.push_back(PlainRead(folder + "!SYS/" + name));
    ok = PlainCountEntries(folder + "Acts") >= kActFolders;
  } else if (mode == "register-filter") {
    return RegisterFilterChild(folder);
  } else {
    return WindowStartupChild(mode, folder);
  }
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  std::printf("%.0f %ld\n", ns, OwnPeakKiB());
  return ok ? 0 : 1;
}

// Medians of `rounds` fresh-process start-ups of each mode, run in turn.
bool CompareChildren(const char* self, const char* subject, const char* reference,
                     const std::string& folder, int rounds, ChildResult& s, ChildResult& r) {
  std::vector<ChildResult> as, bs;
  for (int i = 0; i < rounds; ++i) {
    as.push_back(RunChild(self, subject, folder));
    bs.push_back(RunChild(self, reference, folder));
    if (as.back().ns < 0 || bs.back().ns < 0) return false;
  }
  auto median_of = [](const std::vector<ChildResult>& v) {
    ChildResult m;
    auto field = [&](auto get) {
      std::vector<double> x;
      for (const ChildResult& c : v) x.push_back(get(c));
      return Median(x);
    };
    m.ns = field([](const ChildResult& c) { return c.ns; });
    m.kib = field([](const ChildResult& c) { return c.kib; });
    for (int k = 0; k < 4; ++k)
      m.steps[k] = field([k](const ChildResult& c) { return c.steps[k]; });
    return m;
  };
  s = median_of(as);
  r = median_of(bs);
  return true;
}

std::string MiB(double kib) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f MiB", kib / 1024);
  return buf;
}

// ---------------------------------------------------------------- the table

struct Figure {
  std::string name;
  std::string subject;
  std::string reference;
  double value;
  double target;
  std::string unit;  // "x" for a ratio, "%" for a share of a frame, "ms" of a core
};

int PrintFigures(const std::vector<Figure>& figures, const std::vector<std::string>& notes) {
  std::printf("\n%-66s %12s %12s %9s %9s  %s\n", "Figure", "measured", "reference", "value",
              "target", "result");
  std::printf("%s\n", std::string(120, '-').c_str());
  int missed = 0;
  for (const Figure& f : figures) {
    const bool pass = f.value <= f.target;
    if (!pass) ++missed;
    char value[32], target[32];
    if (f.unit == "x") {
      std::snprintf(value, sizeof value, "%.2fx", f.value);
      std::snprintf(target, sizeof target, f.target < 0.1 ? "<=%.2fx" : "<=%.1fx", f.target);
    } else if (f.unit == "ms") {
      std::snprintf(value, sizeof value, "%.2f ms", f.value);
      std::snprintf(target, sizeof target, "<=%.0f ms", f.target);
    } else {
      std::snprintf(value, sizeof value, "%.4f%%", f.value);
      std::snprintf(target, sizeof target, "<=%.0f%%", f.target);
    }
    std::printf("%-66s %12s %12s %9s %9s  %s\n", f.name.c_str(), f.subject.c_str(),
                f.reference.c_str(), value, target, pass ? "PASS" : "MISS");
  }
  for (const std::string& n : notes) std::printf("  note: %s\n", n.c_str());
  std::printf("%s\n", missed == 0 ? "All figures PASS." : "Some figures MISS their target.");
  return missed;
}

// The register index against plain reads of the same files, in this run.
struct IndexScale {
  double start_ns = 0, first_read_ns = 0, refresh_cpu_ns = 0;
};
IndexScale MeasureIndexScale(RegisterOps& reg) {
  IndexScale s;
  s.start_ns = MedianTime([&] { reg.IndexedStart(); }, 5, 1);
  s.first_read_ns = MedianTime([&] { reg.ReadRegister(); }, 3, 1);
  s.refresh_cpu_ns = reg.RefreshCpu(RegisterCheck::kFolders, 11);
  return s;
}

void RegisterIndexFigures(RegisterOps& reg, std::vector<Figure>& out,
                          std::vector<std::string>& notes) {
  const std::string n = std::to_string(reg.records());
  {
    const Comparison c = Compare([&] { reg.IndexedStart(); }, [&] { reg.PlainReadSameFiles(); }, 9);
    out.push_back({"9 Register start, nothing changed (index + folder stamps) / plain reads",
                   Duration(c.subject_ns), Duration(c.reference_ns), c.ratio, 0.05, "x"});
  }
  {
    const double plain = MedianTime([&] { reg.PlainReadSameFiles(); }, 7, 1);
    double save_ns = 0;
    int read = 0;
    const double start = reg.IndexedStartAfterChanges(100, 7, save_ns, read);
    out.push_back({"9 Register start after 100 act-orders saved (index) / plain reads",
                   Duration(start), Duration(plain), start / plain, 0.1, "x"});
    notes.push_back("register index: a start after 100 act-orders were saved read " +
                    std::to_string(read) + " folders; writing them into the index then took " +
                    Duration(save_ns));
  }
  // The window's refresh while the register is shown: every 3 s a look at
  // what the notifications named, every 15 s at every folder's stamp, every
  // 60 s at every act file's (as src/app/register_source.cpp schedules them).
  const double notified = reg.RefreshCpu(RegisterCheck::kNotified, 51);
  const double folders = reg.RefreshCpu(RegisterCheck::kFolders, 11);
  const double full = reg.RefreshCpu(RegisterCheck::kFull, 3);
  out.push_back({"9 Register refresh, nothing changed, " + n + " act-orders, CPU of a core",
                 Duration(notified), "", notified / 1e6, 5, "ms"});
  char line[400];
  std::snprintf(line, sizeof line,
                "register refresh with nothing changed, CPU of a core: notified folders only %s "
                "(every 3 s), every folder's stamp %s (every 15 s), every act file's %s (every "
                "60 s): %.2f%% of a core while the register is shown",
                Duration(notified).c_str(), Duration(folders).c_str(), Duration(full).c_str(),
                100 * (notified / 3e9 + folders / 15e9 + full / 60e9));
  notes.push_back(line);
}

// The same figures at 100,000 generated act-orders, per act-order against 10,000.
void RegisterScaleFigures(RegisterOps& reg, const std::string& root, std::vector<Figure>& out,
                          std::vector<std::string>& notes) {
  constexpr int kBig = 100000;
  std::printf("Preparing: a register of %d act-orders...\n", kBig);
  std::fflush(stdout);
  const std::string acts = root + "register100k/Acts/";
  MakeRegisterActs(acts, kBig);
  IndexScale big;
  {
    RegisterOps large(acts);
    big = MeasureIndexScale(large);
  }
  const IndexScale small = MeasureIndexScale(reg);
  const double per = static_cast<double>(kBig) / reg.records();
  auto line = [&](const char* what, double b, double s) {
    out.push_back({std::string("10 ") + what + ", per act-order, 100,000 / 10,000",
                   Duration(b / kBig), Duration(s / reg.records()), b / s / per, 1.5, "x"});
  };
  line("Register start from the index", big.start_ns, small.start_ns);
  line("Register look at every folder's stamp (CPU)", big.refresh_cpu_ns, small.refresh_cpu_ns);
  line("Register read without an index", big.first_read_ns, small.first_read_ns);
  notes.push_back("100,000 act-orders: start from the index " + Duration(big.start_ns) +
                  ", a look at every folder's stamp " + Duration(big.refresh_cpu_ns) +
                  " of a core, read without an index " + Duration(big.first_read_ns));
  std::error_code ec;
  std::filesystem::remove_all(root + "register100k", ec);
}

std::vector<Figure> MeasureFigures(Operations& ops, RegisterOps& reg, const char* self,
                                   std::vector<std::string>& notes) {
  std::vector<Figure> out;
  auto ratio = [&](const std::string& name, const std::function<void()>& s,
                   const std::function<void()>& r, double target) {
    Comparison c = Compare(s, r);
    out.push_back({name, Duration(c.subject_ns), Duration(c.reference_ns), c.ratio, target, "x"});
  };

  ratio(
      "1 SaveAct, full act (GIS 300, PVR 50) / plain durable writes", [&] { ops.SaveFull(); },
      [&] { ops.WritePlain(); }, 1.5);
  ratio(
      "2 LoadAct, same act-order / plain reads of its files", [&] { ops.LoadFull(); },
      [&] { ops.ReadPlain(); }, 1.5);
  ratio(
      "3 Compose (Blank1.txt) / 2 SaveAct + 2 LoadAct", [&] { ops.Compose(); },
      [&] { ops.TwoSavesTwoLoads(); }, 1.2);
  ratio(
      "6 save button on 100,000 blank GIS rows / durable writes of its files",
      [&] { ops.CompactBlankRows(); }, [&] { ops.WriteBlankRowsPlain(); }, 1.5);
  {
    // What every save, copy, export and delete adds for the act folder's
    // lock; start-up takes none (the Acts folder it opens is no act folder).
    const std::string folder = ops.w.act_folder;
    Comparison c = Compare([&] { FolderLock lock(folder); }, [&] { ops.SaveFull(); });
    out.push_back({"8 an act folder's lock taken and let go / SaveAct, full act",
                   Duration(c.subject_ns), Duration(c.reference_ns), 100 * c.ratio, 5, "%"});
  }
  {
    // What the window adds to each save to notice another program's: the
    // comparison before and the stamp after, on a ThisAct.ini just written
    // (so its bytes are hashed too, the dearer case).
    const std::string folder = ops.w.act_folder;
    ops.SaveFull();
    ActFolderStamp seen = StampActFolder(folder);
    Comparison c = Compare(
        [&] {
          benchmark::DoNotOptimize(SameActFolder(seen, folder));
          seen = StampActFolder(folder);
        },
        [&] { ops.SaveFull(); });
    out.push_back({"9 a save's check for changes by others / SaveAct, full act",
                   Duration(c.subject_ns), Duration(c.reference_ns), 100 * c.ratio, 5, "%"});
  }

  // Peak memory of each operation on the act-order with a 10 MB table file,
  // each in fresh processes (median of five), above a process that only
  // loads the lists, against the size of the act-order's files.
  {
    const std::string program = ops.w.session.program_folder();
    auto median_kib = [&](const char* mode) {
      std::vector<double> v;
      for (int i = 0; i < 5; ++i) {
        const ChildResult c = RunBigChild(self, mode, ops.big, program);
        if (c.kib < 0) return -1.0;
        v.push_back(c.kib);
      }
      return Median(v);
    };
    const double base = median_kib("none");
    for (const char* mode : {"load", "save", "compose"}) {
      const double kib = median_kib(mode);
      // The files as the operation leaves them (compose adds the pages),
      // which are also what the later rounds start from.
      const double files_kib = static_cast<double>(FolderBytes(ops.big.memory_folder)) / 1024;
      if (base < 0 || kib < 0) {
        notes.push_back(std::string("peak memory of ") + mode + ": the child failed");
        continue;
      }
      out.push_back({std::string("7 peak memory of ") + mode +
                         ", act-order with a 10 MB table file / its files",
                     MiB(kib - base), MiB(files_kib), (kib - base) / files_kib, 4.0, "x"});
    }
  }
  // Start-up: each side in a fresh process, as the user meets it.
  const std::string& crowded = ops.w.crowded_program_folder;
  const bool have_window = WindowModeAvailable("window");
  const bool have_qt = WindowModeAvailable("bare");
  ChildResult s, r;
  if (have_qt &&
      CompareChildren(self, have_window ? "window" : "bare+core", "bare", crowded, 7, s, r)) {
    const std::string what = have_window ? "4 Start-up: TForm1 + first tick / bare QMainWindow"
                                         : "4 Start-up: bare window + core start-up / bare window";
    out.push_back({what + ", time", Duration(s.ns), Duration(r.ns), s.ns / r.ns, 2.0, "x"});
    out.push_back({what + ", peak memory", MiB(s.kib), MiB(r.kib), s.kib / r.kib, 1.5, "x"});
    auto steps = [](const char* who, const ChildResult& c) {
      char line[200];
      std::snprintf(line, sizeof line,
                    "%s: application %s, window built %s, shown %s, ready (first tick) %s", who,
                    Duration(c.steps[0]).c_str(), Duration(c.steps[1]).c_str(),
                    Duration(c.steps[2]).c_str(), Duration(c.steps[3]).c_str());
      return std::string(line);
    };
    notes.push_back(steps(have_window ? "TForm1 start-up" : "bare window + core", s));
    notes.push_back(steps("bare window", r));
  } else {
    notes.push_back("start-up with a window: Qt is not built into kw_bench or a child failed");
  }
  if (!have_window)
    notes.push_back(
        "the program's window (TForm1) is not built into kw_bench: its start-up figure is "
        "pending; the lines above put the core start-up into a bare window instead");

  // The core start-up in this process, against plain reading of the same
  // files and folder: shown for reference, the target belongs to the window.
  Comparison core = Compare([&] { ops.StartCore(); }, [&] { ops.StartPlain(); }, 9);
  char line[200];
  std::snprintf(line, sizeof line,
                "core start-up (Create + Start + listing 10,000 act folders) %s; plain reads of "
                "the six lists and readdir of Acts %s (%.1fx)",
                Duration(core.subject_ns).c_str(), Duration(core.reference_ns).c_str(), core.ratio);
  notes.push_back(line);

  constexpr double kFrameNs = 16e6;
  const double key = MedianTime([&] { ops.GisKeystroke(); });
  const double number_key = MedianTime([&] { ops.GisNumberKeystroke(); });
  const double check = MedianTime([&] { ops.CheckGis300(); }) / kGisRows;
  out.push_back({"5 GIS code keystroke, 5,000-entry list, share of 16 ms", Duration(key),
                 "16.00 ms", 100 * key / kFrameNs, 1, "%"});
  out.push_back({"5 GIS interval keystroke (total recomputed), share of 16 ms",
                 Duration(number_key), "16.00 ms", 100 * number_key / kFrameNs, 1, "%"});
  out.push_back({"5 CheckGis, per row of 300, share of 16 ms", Duration(check), "16.00 ms",
                 100 * check / kFrameNs, 1, "%"});

  // The register: every act folder read, against reading the same files plainly.
  ratio(
      "6 Register read, 10,000 act-orders / plain reads of the same files",
      [&] { reg.ReadRegister(); }, [&] { reg.PlainReadSameFiles(); }, 1.5);
  ratio(
      "7 Month's reports (read, timesheet, works) / plain reads of same",
      [&] { reg.MonthReports(); }, [&] { reg.PlainReadSameFiles(); }, 1.5);
  const double filter = MedianTime([&] { reg.FilterKeystroke(); });
  out.push_back({"8 Register text filter keystroke, 10,000 lines, share of 16 ms", Duration(filter),
                 "16.00 ms", 100 * filter / kFrameNs, 100, "%"});
  // The same keystroke on the register page itself: filtered, laid out and painted.
  if (RegisterWindowAvailable()) {
    const ChildResult page = RunChild(self, "register-filter", reg.acts_folder());
    if (page.ns >= 0)
      out.push_back({"8 Register page filter keystroke (widgets), share of 16 ms",
                     Duration(page.ns), "16.00 ms", 100 * page.ns / kFrameNs, 100, "%"});
    else
      notes.push_back("register page filter keystroke: the child failed");
  } else {
    notes.push_back("register page filter keystroke: the window is not built into kw_bench");
  }
  const double refresh = MedianTime([&] { reg.RefreshUnchanged(); }, 5);
  notes.push_back("register: " + std::to_string(reg.records()) + " act-orders, " +
                  std::to_string(reg.files()) + " files read; a refresh with nothing changed " +
                  "looking at every file " + Duration(refresh));
  RegisterIndexFigures(reg, out, notes);
  return out;
}

void RegisterBenchmarks(Operations& ops, RegisterOps& acts) {
  auto reg = [](const char* name, std::function<void()> fn) {
    benchmark::RegisterBenchmark(name, [fn](benchmark::State& state) {
      for (auto _ : state) fn();
    })->Unit(benchmark::kMicrosecond);
  };
  reg("SaveAct/full", [&] { ops.SaveFull(); });
  reg("SaveAct/plain_durable_writes", [&] { ops.WritePlain(); });
  reg("LoadAct/full", [&] { ops.LoadFull(); });
  reg("LoadAct/plain_reads", [&] { ops.ReadPlain(); });
  reg("Compose/Blank1", [&] { ops.Compose(); });
  reg("Compose/two_saves_two_loads", [&] { ops.TwoSavesTwoLoads(); });
  reg("Startup/core", [&] { ops.StartCore(); });
  reg("Startup/plain", [&] { ops.StartPlain(); });
  reg("Gis/code_keystroke", [&] { ops.GisKeystroke(); });
  reg("Gis/interval_keystroke", [&] { ops.GisNumberKeystroke(); });
  reg("Gis/CheckGis_300_rows", [&] { ops.CheckGis300(); });
  reg("SaveAct/compact_100000_blank_rows", [&] { ops.CompactBlankRows(); });
  reg("SaveAct/plain_durable_writes_100000_blank_rows", [&] { ops.WriteBlankRowsPlain(); });
  reg("Register/read_10000", [&] { acts.ReadRegister(); });
  reg("Register/month_reports", [&] { acts.MonthReports(); });
  reg("Register/plain_reads", [&] { acts.PlainReadSameFiles(); });
  reg("Register/refresh_unchanged", [&] { acts.RefreshUnchanged(); });
  reg("Register/filter_keystroke", [&] { acts.FilterKeystroke(); });
  reg("Register/start_from_index", [&] { acts.IndexedStart(); });
}

}  // namespace
}  // namespace kw::bench

int main(int argc, char** argv) {
  using namespace kw::bench;
  if (argc == 4 && std::strcmp(argv[1], "--startup-child") == 0)
    return StartupChild(argv[2], argv[3]);
  if (argc == 5 && std::strcmp(argv[1], "--big-child") == 0)
    return BigActChild(argv[2], argv[3], argv[4]);

  bool figures_only = false;
  bool register_100000 = false;
  bool register_only = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--figures-only") == 0)
      figures_only = true;
    else if (std::strcmp(argv[i], "--register-100000") == 0)
      register_100000 = true;
    else if (std::strcmp(argv[i], "--register-index-only") == 0)
      register_only = true;
    else
      args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());

  std::printf("Preparing: %d act folders, 6 lists of %d entries, GIS %d rows, PVR %d rows...\n",
              kActFolders, kListEntries, kGisRows, kPvrRows);
  std::fflush(stdout);
  BenchWorld world;
  if (register_only) {
    // The register index's figures alone, without the other preparations.
    std::printf("Preparing: a register of %d act-orders...\n", kRegisterActs);
    std::fflush(stdout);
    MakeRegisterActs(world.root() + "register/Acts/");
    RegisterOps reg(world.root() + "register/Acts/");
    std::vector<std::string> notes;
    std::vector<Figure> figures;
    RegisterIndexFigures(reg, figures, notes);
    if (register_100000) RegisterScaleFigures(reg, world.root(), figures, notes);
    PrintFigures(figures, notes);
    return 0;
  }
  Operations ops(world);
  std::printf("Preparing: a register of %d act-orders...\n", kRegisterActs);
  std::fflush(stdout);
  MakeRegisterActs(world.root() + "register/Acts/");
  RegisterOps reg(world.root() + "register/Acts/");

  if (!figures_only) {
    benchmark::Initialize(&n, args.data());
    RegisterBenchmarks(ops, reg);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }

  std::vector<std::string> notes;
  auto figures = MeasureFigures(ops, reg, "/proc/self/exe", notes);
  if (register_100000) RegisterScaleFigures(reg, world.root(), figures, notes);
  PrintFigures(figures, notes);
  if (world.dialogs.errors > 0) {
    std::printf("The session reported %d write errors; the figures are not valid.\n",
                world.dialogs.errors);
    return 1;
  }
  return 0;
}
