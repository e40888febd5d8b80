// Two programs on one Acts folder, folders named from elsewhere, and links:
// actorder run as separate processes, at the same time where it matters.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "cli/run_actorder.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "util/folder_lock.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

int CurrentPid() {
#ifdef _WIN32
  return static_cast<int>(GetCurrentProcessId());
#else
  return static_cast<int>(::getpid());
#endif
}

bool Exists(const std::string& path) {
  return fs::exists(FsPath(path));
}

// Name -> bytes of every plain file of a folder, and every name under it.
std::map<std::string, std::string> Files(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(FsPath(folder)))
    if (e.is_regular_file())
      out[Utf8Name(e.path().filename())] = ReadAll(folder + Utf8Name(e.path().filename()));
  return out;
}

std::vector<std::string> Tree(const std::string& root) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(FsPath(root)))
    out.push_back(Utf8Name(e.path()) + (e.is_symlink() ? " link" : "") + " " +
                  (e.is_regular_file() && !e.is_symlink() ? ReadAll(Utf8Name(e.path())) : ""));
  std::sort(out.begin(), out.end());
  return out;
}

// Runs both at once; each returns its exit code.
std::pair<RunResult, RunResult> Together(const std::vector<std::string>& a,
                                         const std::vector<std::string>& b) {
  RunResult ra, rb;
  std::thread t([&] { ra = Actorder(a); });
  rb = Actorder(b);
  t.join();
  return {ra, rb};
}

class TwoWritersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteAll(prog_ + "Kelvor_W.ini", "[DEFAULT]\r\nNumParty=7\r\n");
    WriteAll(prog_ + "!SYS/Blank1.txt", "AAAA @@@@\r\n");
  }
  std::vector<std::string> In(std::vector<std::string> args, const std::string& prog = {}) {
    args.insert(args.begin(), {"--program-folder", prog.empty() ? prog_ : prog});
    return args;
  }
  RunResult Run(std::vector<std::string> args) { return Actorder(In(std::move(args))); }
  // A new act-order with a filled GIS table, so that a copy has many files.
  std::string MakeAct(const std::string& number) {
    EXPECT_EQ(Run({"new", number}).code, 0);
    const std::string act = prog_ + Sep("Acts/") + number + kDirSep;
    std::string gis = "Code\r\n";
    for (int i = 0; i < 300; ++i) gis += std::to_string(i) + "\r\n";
    WriteAll(act + "SG6_0.txt", gis);
    EXPECT_EQ(Run({"compose", act}).code, 0);
    return act;
  }

  TempDir dir_;
  const std::string prog_ = dir_.path("prog/");
};

// Every command takes a relative folder from where it was started, even
// after it made another folder current: delete removed the program's own
// Acts/5 instead of the folder named.
TEST_F(TwoWritersTest, RelativeFoldersNameWhatTheCallerSees) {
  MakeAct("5");
  const std::string elsewhere = dir_.path("elsewhere/");
  fs::create_directories(FsPath(elsewhere));
  fs::copy(FsPath(prog_ + Sep("Acts/5")), FsPath(elsewhere + "5"));
  const auto own = Files(prog_ + Sep("Acts/5/"));
  const std::string drive = dir_.path("drive/");
  fs::create_directories(FsPath(drive));
#ifndef _WIN32
  WriteAll(prog_ + "Kelvor_W.ini", "[DEFAULT]\r\nNumParty=7\r\n[DRIVES]\r\nE=" + drive + "\r\n");
#endif
  struct Case {
    std::vector<std::string> args;
    std::function<void()> check;
  };
  const std::string theirs = elsewhere + "5" + kDirSep;
  const std::vector<Case> cases = {
      {{"show", "5"}, [] {}},
      {{"save", "5"}, [] {}},
      {{"compose", "5"}, [] {}},
      {{"copy", "5", "6"}, [&] { EXPECT_TRUE(Exists(prog_ + Sep("Acts/6/ThisAct.ini"))); }},
      {{"delete", "5"}, [&] { EXPECT_FALSE(Exists(theirs)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    // The program folder named relative to the caller too.
    std::vector<std::string> args = {"--program-folder", "../prog"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = Actorder(args, elsewhere);
    EXPECT_EQ(r.code, 0) << r.out;
    if (c.args[0] == "show") {
      EXPECT_NE(UpperCopy(r.out).find("ELSEWHERE"), std::string::npos) << r.out;
    }
    c.check();
    // The program's own act-order of that number is never touched.
    EXPECT_EQ(Files(prog_ + Sep("Acts/5/")), own);
  }
#ifndef _WIN32
  fs::copy(FsPath(prog_ + Sep("Acts/5")), FsPath(elsewhere + "5"));
  RunResult r = Actorder({"--program-folder", "../prog", "export", "5", "E", "9"}, elsewhere);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(Files(drive + "Kelvor_W/Acts/9/"), Files(theirs));
#endif
}

// While another program holds an act folder, a save waits, then says who
// holds it and changes nothing; once let go, the save goes through.
TEST_F(TwoWritersTest, AHeldFolderIsRefusedNamingItsHolder) {
  const std::string act = MakeAct("1");
  const auto before = Files(act);
  {
    FolderLock held(act);
    for (const char* command : {"save", "delete"}) {
      RunResult r = Run({command, act});
      EXPECT_EQ(r.code, 1) << command;
      EXPECT_NE(r.out.find("занят другой программой"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("процесс " + std::to_string(CurrentPid())), std::string::npos) << r.out;
    }
    RunResult r = Run({"copy", act, "2"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_FALSE(Exists(prog_ + Sep("Acts/2")));
    EXPECT_EQ(Files(act), before);
  }
  EXPECT_EQ(Run({"save", act}).code, 0);
  EXPECT_FALSE(Exists(FolderLockPath(act))) << "a lock let go leaves no file";
}

// A lock whose holder has gone, whether its file stayed or it was killed
// holding it, is simply taken.
TEST_F(TwoWritersTest, AStaleLockIsTakenOver) {
  const std::string act = MakeAct("1");
  WriteAll(FolderLockPath(act), "otherhost~4242~1\t01.01.2020 00:00:00\r\n");
  EXPECT_EQ(Run({"save", act}).code, 0);
#ifndef _WIN32
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FolderLock held(act);
    (void)::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_TRUE(Exists(FolderLockPath(act)));
  RunResult r = Run({"save", act});
  EXPECT_EQ(r.code, 0) << r.out;
#endif
}

// Copies and new act-orders at once: no command sweeps away what another is
// building, and every one that says done made a whole folder.
TEST_F(TwoWritersTest, CopiesBesideNewActOrdersAreWhole) {
  const std::string act = MakeAct("A");
  const auto source = Files(act);
  for (int round = 0; round < 20; ++round) {
    const std::string copy = "C" + std::to_string(round), fresh = "N" + std::to_string(round);
    auto [rc, rn] = Together(In({"copy", act, copy}), In({"new", fresh}));
    ASSERT_EQ(rc.code, 0) << rc.out;
    ASSERT_EQ(rn.code, 0) << rn.out;
    // Everything but the pages the copy leaves out.
    EXPECT_EQ(Files(prog_ + Sep("Acts/") + copy + kDirSep).size(), source.size() - 2)
        << "round " << round;
    EXPECT_TRUE(Exists(prog_ + Sep("Acts/") + fresh + Sep("/ThisAct.ini")));
  }
  // Two copies to one number: one is made whole, the other refused.
  for (int round = 0; round < 10; ++round) {
    const std::string copy = "D" + std::to_string(round);
    auto [a, b] = Together(In({"copy", act, copy}), In({"copy", act, copy}));
    EXPECT_EQ((a.code == 0) + (b.code == 0), 1) << a.out << b.out;
    EXPECT_EQ(Files(prog_ + Sep("Acts/") + copy + kDirSep).size(), source.size() - 2);
  }
}

// Pages built from one template or the other, never a mix: Act.txt always
// holds the Act-1.txt beside it.
void ExpectOneSave(const std::string& act) {
  const std::string page1 = ReadAll(act + "Act-1.txt"), pages = ReadAll(act + "Act.txt");
  EXPECT_TRUE(page1.rfind("AAAA", 0) == 0 || page1.rfind("BBBB", 0) == 0) << page1;
  EXPECT_EQ(pages.substr(0, page1.size()), page1);
}

TEST_F(TwoWritersTest, SavesAndCommandsOnOneActOrderNeverMix) {
  const std::string other = dir_.path("other/");
  WriteAll(other + "Kelvor_W.ini", "[DEFAULT]\r\nNumParty=7\r\n");
  WriteAll(other + "!SYS/Blank1.txt", "BBBB @@@@\r\n");
  const std::string act = MakeAct("1");
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto [a, b] = Together(In({"compose", act}), In({"compose", act}, other));
    EXPECT_EQ(a.code, 0) << a.out;
    EXPECT_EQ(b.code, 0) << b.out;
    ExpectOneSave(act);
    // A copy taken during a save holds one save's files.
    const std::string copy = "K" + std::to_string(round);
    auto [c, s] = Together(In({"copy", act, copy}), In({"compose", act}, other));
    EXPECT_EQ(c.code, 0) << c.out;
    EXPECT_EQ(s.code, 0) << s.out;
    const std::string copied = prog_ + Sep("Acts/") + copy + kDirSep;
    const std::string pages = ReadAll(copied + "Act.txt");
    EXPECT_TRUE(pages.rfind("AAAA", 0) == 0 || pages.rfind("BBBB", 0) == 0) << pages;
  }
  // A delete beside a save: the folder is gone or whole, and each says what it did.
  auto [d, s] = Together(In({"delete", act}), In({"save", act}));
  EXPECT_EQ(d.code, 0) << d.out;
  EXPECT_FALSE(Exists(act)) << "the delete said done";
  // The save either went first (0) or found the folder gone (1 or 2).
  EXPECT_NE(s.code, -1) << s.out;
}

#ifndef _WIN32
// An export taken while another program saves the act-order holds exactly
// one save's files: the two saves differ in their pages' template.
TEST_F(TwoWritersTest, ExportsBesideSavesHoldOneSaveEach) {
  const std::string drive = dir_.path("drive/");
  fs::create_directories(FsPath(drive));
  WriteAll(prog_ + "Kelvor_W.ini", "[DEFAULT]\r\nNumParty=7\r\n[DRIVES]\r\nE=" + drive + "\r\n");
  const std::string other = dir_.path("other/");
  WriteAll(other + "Kelvor_W.ini", "[DEFAULT]\r\nNumParty=7\r\n");
  WriteAll(other + "!SYS/Blank1.txt", "BBBB @@@@\r\n");
  const std::string act = MakeAct("1");
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string number = "E" + std::to_string(round);
    // Each round's saves alternate templates, so that two saves differ.
    auto [e, s] =
        Together(In({"export", act, "E", number}), In({"compose", act}, round % 2 ? prog_ : other));
    ASSERT_EQ(e.code, 0) << e.out;
    ASSERT_EQ(s.code, 0) << s.out;
    const std::string exported = drive + "Kelvor_W/Acts/" + number + "/";
    ExpectOneSave(exported);
    // Every file of the act-order, and no scratch file of a save.
    std::vector<std::string> names, source;
    for (const auto& [name, bytes] : Files(exported)) names.push_back(name);
    for (const auto& [name, bytes] : Files(act)) source.push_back(name);
    EXPECT_EQ(names, source);
  }
}
#endif

#ifndef _WIN32
// Links lead nowhere outside the program folder: not through a delete, a
// save, a sweep or the register.
TEST_F(TwoWritersTest, LinksChangeNothingOutsideTheProgramFolder) {
  const std::string outside = dir_.path("outside/");
  WriteAll(outside + "victim/ThisAct.ini", "[COMMON]\r\nItsAct=1\r\nNumAct=V\r\n");
  WriteAll(outside + "victim/SG1_0.txt", "keep\r\n");
  WriteAll(outside + "file.txt", "keep");
  const auto before = Tree(outside);
  const std::string act = MakeAct("1");
  fs::create_directory_symlink(outside + "victim", prog_ + "Acts/linked");
  // A scratch-named link, as a sweep meets it.
  fs::create_directory_symlink(outside + "victim", prog_ + "Acts/.~ x.1.0.tmp");
  fs::create_directory_symlink(prog_ + "Acts", prog_ + "Acts/loop1");
  fs::create_directory_symlink(prog_ + "Acts", prog_ + "Acts/loop2");
  fs::remove(FsPath(act + "SG2_0.txt"));
  fs::create_symlink(outside + "file.txt", act + "SG2_0.txt");

  RunResult r = Run({"delete", prog_ + "Acts/linked"});
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("ссылка"), std::string::npos) << r.out;
  r = Run({"save", act});
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("ссылка"), std::string::npos) << r.out;
  EXPECT_EQ(Run({"new", "2"}).code, 0);  // sweeps Acts
  r = Run({"register", "--json"});
  EXPECT_EQ(r.code, 0) << r.out.substr(0, 500);
  EXPECT_LT(r.out.size(), 20000u) << "the walk went round the links";
  EXPECT_EQ(Tree(outside), before);
  EXPECT_TRUE(fs::is_symlink(FsPath(act + "SG2_0.txt")));
}
#endif

}  // namespace
}  // namespace kw::test
