// Every command that changes act folders, run as `actorder` with a shim
// (LD_PRELOAD) that kills it at its Nth write, rename, folder creation or
// removal, for every N in turn; and once more making that call fail. After
// each, the act-orders load exactly as before the command or as after it,
// nothing half made is listed, and the next command works.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>

#include "format/act_folder.h"
#include "format/list_files.h"
#include "format/recycle_bin.h"
#include "robustness_fixture.h"
#include "util/files.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

struct RunResult {
  bool killed = false;
  int code = -1;
  std::string out;
};

// actorder with `args`, the shim preloaded and `env` set in the child.
RunResult Actorder(const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& env) {
  RunResult r;
  int pipe_fd[2];
  if (::pipe(pipe_fd) != 0) return r;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe_fd[1], 1);
    ::dup2(pipe_fd[1], 2);
    ::close(pipe_fd[0]);
    ::close(pipe_fd[1]);
    ::setenv("LD_PRELOAD", KW_KILL_SHIM, 1);
    // A sanitizer build wants its runtime first; the shim only wraps libc.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options =
        std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(KW_ACTORDER_EXE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(KW_ACTORDER_EXE, argv.data());
    ::_exit(127);
  }
  ::close(pipe_fd[1]);
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipe_fd[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
  ::close(pipe_fd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Every act-order a program folder and its export drive hold, as the program
// loads them (which finishes an interrupted save first).
using Snapshot = std::map<std::string, ActContent>;

// Names of scratch files and folders anywhere under `root`.
std::vector<std::string> ScratchUnder(const std::string& root) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (IsScratchName(e.path().filename().string())) out.push_back(e.path().string());
  return out;
}

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/kwkill-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern + "/";
    template_ = root_ + "template/";
    work_ = root_ + "work/";
    program_ = work_ + "prog/";
    drive_ = work_ + "drive/";
    act_ = program_ + "Acts/A/";

    // The template: a program folder with the shipped lists and form, one
    // act-order with blank GIS rows between full ones, and an export drive.
    fs::create_directories(template_ + "prog/!SYS");
    fs::create_directories(template_ + "drive");
    for (const auto& e : fs::directory_iterator(std::string(KW_SAMPLES_DIR) + "/SYS"))
      fs::copy_file(e.path(), template_ + "prog/!SYS/" + e.path().filename().string());
    WriteAll(template_ + "prog/Kelvor_W.ini",
             "[DEFAULT]\r\nNumParty=5\r\n[DRIVES]\r\nE=" + drive_ + "\r\n");
    {
      ScriptedDialogs dialogs;
      Session session(template_ + "prog/", dialogs);
      session.Create();
      session.Start();
      dialogs.inputs.push_back(std::string("A"));
      ASSERT_FALSE(session.NewAct().empty());
      ActContent a = BigAct();
      Grid& gis = a.table(kGis);
      for (int r = 2; r < gis.rows(); r += 3)
        for (int c = 0; c < gis.cols(); ++c) gis.SetCell(c, r, "");
      session.act = a;
      ASSERT_TRUE(session.Save(false));
    }
    LoadLists(lists_, template_ + "prog/!SYS/");
  }

  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void Prepare() {
    fs::remove_all(work_);
    fs::create_directories(work_);
    fs::copy(template_, work_, fs::copy_options::recursive);
    if (!setup_.empty()) {
      ASSERT_EQ(Command(setup_).code, 0);
    }
  }

  Snapshot Take() {
    Snapshot s;
    for (const std::string& acts : {program_ + "Acts/", drive_ + "Kelvor_W/Acts/"}) {
      if (!fs::is_directory(acts)) continue;
      for (const std::string& name : ListSubfolders(acts)) {
        ActContent a;
        LoadAct(a, lists_, acts + name);
        s[acts + name] = std::move(a);
      }
    }
    // The bin's act-orders, each byte of each file of them.
    RecycleBin bin(program_ + kBinFolderName);
    int position = 0;
    for (const BinItem& item : bin.Items()) {
      ActContent a;
      for (const auto& e : fs::directory_iterator(bin.ActFolder(item)))
        a.page1.push_back(e.path().filename().string() + "=" + ReadAll(e.path().string()));
      std::sort(a.page1.begin(), a.page1.end());
      // Not by the item's name, which the moment of each run's delete gives.
      s["bin " + std::to_string(position++) + ": " + item.folder + " " + item.number] =
          std::move(a);
    }
    return s;
  }

  RunResult Command(const std::vector<std::string>& args,
                    std::map<std::string, std::string> env = {}) {
    std::vector<std::string> all{"--program-folder", program_};
    all.insert(all.end(), args.begin(), args.end());
    return Actorder(all, env);
  }

  // Kills and faults at the counted calls of one command in part `part` of
  // `parts` equal ranges (the ranges run as tests of their own, side by side).
  struct Figures {
    long calls = 0, first = 0, last = 0;
    int kills_before = 0, kills_after = 0;
    int faults_reported = 0, faults_harmless = 0;
  };
  // `again` is the exit code of the same command run once more after it was done.
  Figures Exercise(const std::vector<std::string>& args, int again, int part = 0, int parts = 1) {
    Figures f;
    Prepare();
    const Snapshot before = Take();
    const std::string count_file = root_ + "count";
    RunResult clean = Command(args, {{"KW_SHIM_COUNT_FILE", count_file}});
    EXPECT_EQ(clean.code, 0) << clean.out;
    const Snapshot after = Take();
    EXPECT_NE(before, after) << "the command changed nothing to test";
    f.calls = std::atol(ReadAll(count_file).c_str());
    EXPECT_GT(f.calls, 0);
    f.first = f.calls * part / parts + 1;
    f.last = f.calls * (part + 1) / parts;

    for (long n = f.first; n <= f.last; ++n) {
      SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(f.calls));
      Prepare();
      RunResult killed = Command(args, {{"KW_SHIM_KILL_AT", std::to_string(n)}});
      EXPECT_TRUE(killed.killed) << killed.code << " " << killed.out;
      const Snapshot now = Take();
      const bool is_before = now == before, is_after = now == after;
      EXPECT_TRUE(is_before || is_after) << "a kill left neither the old nor the new act-orders";
      f.kills_before += is_before;
      f.kills_after += is_after;
      // The next command works: the same again gives the outcome of one run.
      RunResult next = Command(args);
      EXPECT_EQ(next.code, is_before ? 0 : again) << next.out;
      EXPECT_EQ(Take(), after);
      // The next start leaves nothing half made behind.
      {
        ScriptedDialogs dialogs;
        Session(program_, dialogs).Create();
      }
      EXPECT_EQ(ScratchUnder(program_), std::vector<std::string>{});
      if (is_before || again == 0) {
        EXPECT_EQ(ScratchUnder(drive_), std::vector<std::string>{});
      }
      if (::testing::Test::HasFailure()) return f;
    }

    for (long n = f.first; n <= f.last; ++n) {
      SCOPED_TRACE("failed call " + std::to_string(n) + " of " + std::to_string(f.calls));
      Prepare();
      RunResult failed = Command(args, {{"KW_SHIM_FAIL_AT", std::to_string(n)}});
      const Snapshot now = Take();
      const bool is_before = now == before, is_after = now == after;
      EXPECT_TRUE(is_before || is_after);
      // A refused write is never reported as done.
      if (failed.code == 0)
        EXPECT_TRUE(is_after) << failed.out;
      else
        EXPECT_EQ(failed.code, 1) << failed.out;
      (failed.code == 0 ? f.faults_harmless : f.faults_reported)++;
      if (::testing::Test::HasFailure()) return f;
    }
    return f;
  }

  static void Note(const std::string& what, const Figures& f) {
    std::printf(
        "%-24s calls %4ld-%4ld of %4ld; kills: %d left the act-orders before, %d after; "
        "failed calls: %d reported (exit 1), %d passed over harmlessly\n",
        what.c_str(), f.first, f.last, f.calls, f.kills_before, f.kills_after, f.faults_reported,
        f.faults_harmless);
  }

  // A command run after each preparation, before the one exercised.
  std::vector<std::string> setup_;
  std::string root_, template_, work_, program_, drive_, act_;
  Lists lists_;
};

// One command's sweep, cut into ranges of calls that ctest runs in parallel.
struct Sweep {
  const char* name;
  std::vector<std::string> (*args)(const std::string& act);
  int again;  // the exit code of the command run once more after it was done
  int parts;
  bool first_kill_leaves_before;  // a kill at the first call changed nothing yet
  bool last_kill_leaves_after;    // a kill at the last call finds the change made
};

const Sweep kSweeps[] = {
    {"CompactingSave",
     [](const std::string& act) {
       return std::vector<std::string>{"save", "--compact", act};
     },
     0, 4, true, true},
    {"Compose",
     [](const std::string& act) {
       return std::vector<std::string>{"compose", act};
     },
     0, 6, true, false},
    {"NewAct",
     [](const std::string&) {
       return std::vector<std::string>{"new", "N-1"};
     },
     1, 2, false, false},
    {"Copy",
     [](const std::string& act) {
       return std::vector<std::string>{"copy", act, "C-1"};
     },
     1, 2, false, false},
    {"Export",
     [](const std::string& act) {
       return std::vector<std::string>{"export", act, "E", "X-1"};
     },
     1, 2, false, false},
    {"Delete",
     [](const std::string& act) {
       return std::vector<std::string>{"delete", act};
     },
     2, 2, false, false},
};

struct SweepPart {
  const Sweep* sweep;
  int part;
};

// How gtest names the part in the test list (not its bytes, which differ per run).
void PrintTo(const SweepPart& p, std::ostream* os) {
  *os << p.sweep->name << " " << p.part + 1 << "/" << p.sweep->parts;
}

std::vector<SweepPart> SweepParts() {
  std::vector<SweepPart> out;
  for (const Sweep& s : kSweeps)
    for (int part = 0; part < s.parts; ++part) out.push_back({&s, part});
  return out;
}

class KillSweepTest : public KillTest, public ::testing::WithParamInterface<SweepPart> {};

TEST_P(KillSweepTest, EveryKillAndFailureLeavesTheOldOrTheNewActOrders) {
  const auto [sweep, part] = GetParam();
  const Figures f = Exercise(sweep->args(act_), sweep->again, part, sweep->parts);
  if (sweep->first_kill_leaves_before && part == 0) {
    EXPECT_GT(f.kills_before, 0);
  }
  if (sweep->last_kill_leaves_after && part == sweep->parts - 1) {
    EXPECT_GT(f.kills_after, 0);
  }
  Note(std::string(sweep->name) + " " + std::to_string(part + 1) + "/" +
           std::to_string(sweep->parts),
       f);
}

INSTANTIATE_TEST_SUITE_P(, KillSweepTest, ::testing::ValuesIn(SweepParts()),
                         [](const ::testing::TestParamInfo<SweepPart>& info) {
                           return std::string(info.param.sweep->name) + "_part" +
                                  std::to_string(info.param.part + 1) + "of" +
                                  std::to_string(info.param.sweep->parts);
                         });

// Every file of the act folder as it is on disk.
std::map<std::string, std::string> FilesOf(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(folder))
    out[e.path().filename().string()] = ReadAll(e.path().string());
  return out;
}

TEST_F(KillTest, RestoreFromTheBin) {
  Prepare();
  const auto original = FilesOf(act_);
  setup_ = {"delete", act_};
  const Figures f = Exercise({"restore", "A"}, 1);
  EXPECT_GT(f.kills_before, 0);
  EXPECT_GT(f.kills_after, 0);
  Note("restore", f);
  // Killed anywhere and run again, it comes back byte for byte.
  for (long n = 1; n <= f.calls && !HasFailure(); ++n) {
    Prepare();
    Command({"restore", "A"}, {{"KW_SHIM_KILL_AT", std::to_string(n)}});
    Command({"restore", "A"});
    EXPECT_EQ(FilesOf(act_), original) << "killed at call " << n;
  }
}

// A report saved as .xlsx over an older file, killed or failed at each call
// (libxlsxwriter's own writes included): the file is the old one or a whole
// workbook, never a torn one, and the next save works.
TEST_F(KillTest, ReportWorkbook) {
  const std::string out = root_ + "out/", target = out + "register.xlsx", tmp = root_ + "tmp/";
  const std::vector<std::string> args{"register", "--xlsx", target};
  // A workbook ends in the zip's directory and its end record, which gives
  // the number of entries; a torn one lacks them.
  const auto entries = [](const std::string& bytes) {
    if (bytes.size() < 22 || bytes.compare(0, 4, "PK\x03\x04") != 0 ||
        bytes.compare(bytes.size() - 22, 4, "PK\x05\x06") != 0)
      return -1;
    return static_cast<unsigned char>(bytes[bytes.size() - 12]) +
           256 * static_cast<unsigned char>(bytes[bytes.size() - 11]);
  };
  const auto prepare = [&] {
    Prepare();
    for (const std::string& folder : {out, tmp}) {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
    WriteAll(target, "the old file");
  };
  // What lies beside the target besides it: scratch files only.
  const auto others = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out))
      if (e.path().filename() != "register.xlsx" && !IsScratchName(e.path().filename().string()))
        names.push_back(e.path().filename().string());
    return names;
  };
  prepare();
  const std::string count_file = root_ + "count";
  RunResult clean = Command(args, {{"KW_SHIM_COUNT_FILE", count_file}, {"TMPDIR", tmp}});
  ASSERT_EQ(clean.code, 0) << clean.out;
  const int whole = entries(ReadAll(target));
  ASSERT_GT(whole, 5);
  EXPECT_TRUE(fs::is_empty(tmp)) << "a save leaves its temporary workbook behind";
  const long calls = std::atol(ReadAll(count_file).c_str());
  ASSERT_GT(calls, 10);
  int old_kept = 0, new_made = 0, reported = 0;
  for (long n = 1; n <= calls && !HasFailure(); ++n) {
    SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls));
    prepare();
    RunResult killed = Command(args, {{"KW_SHIM_KILL_AT", std::to_string(n)}, {"TMPDIR", tmp}});
    EXPECT_TRUE(killed.killed) << killed.out;
    const std::string now = ReadAll(target);
    EXPECT_TRUE(now == "the old file" || entries(now) == whole) << now.size() << " bytes";
    (now == "the old file" ? old_kept : new_made)++;
    EXPECT_EQ(others(), std::vector<std::string>{});
    if (n == calls) {  // the next save works
      RunResult again = Command(args, {{"TMPDIR", tmp}});
      EXPECT_EQ(again.code, 0) << again.out;
      EXPECT_EQ(entries(ReadAll(target)), whole);
    }

    prepare();
    RunResult failed = Command(args, {{"KW_SHIM_FAIL_AT", std::to_string(n)}, {"TMPDIR", tmp}});
    const std::string after_fault = ReadAll(target);
    if (failed.code == 0) {
      EXPECT_EQ(entries(after_fault), whole) << failed.out;
    } else {
      ++reported;
      EXPECT_EQ(failed.code, 1) << failed.out;
      EXPECT_EQ(after_fault, "the old file");
      EXPECT_NE(failed.out.find("xlsx"), std::string::npos) << failed.out;
    }
    EXPECT_EQ(others(), std::vector<std::string>{});
  }
  // The last call is the rename that puts the whole workbook in place.
  EXPECT_EQ(old_kept, calls);
  EXPECT_GT(reported, 0);
  std::printf(
      "register --xlsx: %ld calls; kills left the old file %d times, the new %d; "
      "%d failed calls reported\n",
      calls, old_kept, new_made, reported);
}

TEST_F(KillTest, EmptyTheBin) {
  setup_ = {"delete", act_};
  Note("bin --empty", Exercise({"bin", "--empty"}, 0));
}

}  // namespace
}  // namespace kw::test
