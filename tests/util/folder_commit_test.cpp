// Several files of a folder replaced together, and folders put in place
// whole: what a crash at each step leaves, and what the next look makes of it.
#include "util/folder_commit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "util/files.h"
#include "util/folder_lock.h"
#include "util/platform.h"

namespace kw {
namespace {

namespace fs = std::filesystem;
using test::FsPath;
using test::ReadAll;
using test::TempDir;
using test::W;
using test::WriteAll;

// Name -> bytes of every file of a folder (UTF-8 names).
std::map<std::string, std::string> Files(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(FsPath(folder)))
    if (e.is_regular_file())
      out[test::Utf8Name(e.path().filename())] =
          ReadAll(folder + test::Utf8Name(e.path().filename()));
  return out;
}

std::vector<std::string> Subfolders(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(FsPath(folder)))
    if (e.is_directory()) out.push_back(test::Utf8Name(e.path().filename()));
  std::sort(out.begin(), out.end());
  return out;
}

class FolderCommitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteAll(root + "a.txt", "old a");
    WriteAll(root + "b.txt", "old b");
  }
  void TearDown() override { SetWriteFaultForTesting(nullptr); }

  const std::map<std::string, std::string> old_files{{"a.txt", "old a"}, {"b.txt", "old b"}};
  const std::map<std::string, std::string> new_files{
      {"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}};
  TempDir dir;
  const std::string root = dir.path();
};

TEST_F(FolderCommitTest, ReplacesEveryFileAndLeavesNoScratch) {
  {
    FolderCommit commit(root);
    commit.Add("a.txt", "new a");
    commit.Add("b.txt", "new b");
    commit.Add("c.txt", "new c");
    // Before the commit: the old files and scratch files only.
    for (const auto& [name, bytes] : Files(root))
      EXPECT_TRUE(old_files.count(name) || IsScratchName(name)) << name;
    EXPECT_EQ(Files(root).size(), 5u);
    commit.Commit();
  }
  EXPECT_EQ(Files(root), new_files);
}

TEST_F(FolderCommitTest, AFailedOrAbandonedCommitChangesNothing) {
  {
    FolderCommit commit(root);
    commit.Add("a.txt", "new a");
  }  // abandoned before Commit
  EXPECT_EQ(Files(root), old_files);

  SetWriteFaultForTesting([&](std::string_view path) { return path == root + "b.txt"; });
  {
    FolderCommit commit(root);
    commit.Add("a.txt", "new a");
    try {
      commit.Add("b.txt", "new b");
      ADD_FAILURE() << "the refused write was not reported";
    } catch (const IoError& e) {
      EXPECT_NE(std::string(e.what()).find(root + "b.txt"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(Files(root), old_files);
}

// What a crash leaves at each step, by hand: scratch files without a record
// are dropped; a whole record is carried out, even when some of its renames
// were done; a record cut short counts as none.
TEST_F(FolderCommitTest, RecoveryFinishesARecordedCommitAndDropsTheRest) {
  struct Case {
    const char* what;
    bool record;
    bool record_whole;
    bool a_renamed;  // the crash came after the first rename
    std::map<std::string, std::string> expected;
  };
  const Case cases[] = {
      {"scratch files, no record", false, false, false, old_files},
      {"record cut short", true, false, false, old_files},
      {"whole record, no rename yet", true, true, false, new_files},
      {"whole record, one rename done", true, true, true, new_files},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(FsPath(root));
    fs::create_directories(FsPath(root));
    WriteAll(root + "a.txt", c.a_renamed ? "new a" : "old a");
    WriteAll(root + "b.txt", "old b");
    if (!c.a_renamed) WriteAll(root + ".~ a.txt.1.0.tmp", "new a");
    WriteAll(root + ".~ b.txt.1.1.tmp", "new b");
    WriteAll(root + ".~ c.txt.1.2.tmp", "new c");
    WriteAll(root + ".~ stray.9.9.tmp", "from another crash");
    if (c.record) {
      std::string record =
          "KW-COMMIT 1\n.~ a.txt.1.0.tmp\ta.txt\n.~ b.txt.1.1.tmp\tb.txt\n.~ "
          "c.txt.1.2.tmp\tc.txt\n";
      if (c.record_whole) record += "END\n";
      WriteAll(root + ".~ commit", record);
    }
    EXPECT_TRUE(RecoverFolder(root));
    EXPECT_EQ(Files(root), c.expected);
    EXPECT_TRUE(RecoverFolder(root));  // a second look changes nothing
    EXPECT_EQ(Files(root), c.expected);
  }
}

TEST_F(FolderCommitTest, ARecordNeverRenamesOutsideItsFolderOrOverScratch) {
  fs::create_directories(FsPath(root + "sub"));
  WriteAll(root + ".~ x.tmp", "x");
  for (const std::string target : {"sub/a.txt", "../a.txt", ".~ other", ""}) {
    SCOPED_TRACE(target);
    WriteAll(root + ".~ x.tmp", "x");
    WriteAll(root + ".~ commit", "KW-COMMIT 1\n.~ x.tmp\t" + target + "\nEND\n");
    EXPECT_TRUE(RecoverFolder(root));
    EXPECT_EQ(Files(root), old_files);
    EXPECT_TRUE(Files(root + "sub").empty());
  }
}

TEST_F(FolderCommitTest, WithoutSweepOnlyARecordIsLookedFor) {
  WriteAll(root + ".~ a.txt.1.0.tmp", "new a");
  EXPECT_TRUE(RecoverFolder(root, false));
  EXPECT_EQ(Files(root).size(), 3u);
  WriteAll(root + ".~ commit", "KW-COMMIT 1\n.~ a.txt.1.0.tmp\ta.txt\nEND\n");
  EXPECT_TRUE(RecoverFolder(root, false));
  EXPECT_EQ(Files(root),
            (std::map<std::string, std::string>{{"a.txt", "new a"}, {"b.txt", "old b"}}));
}

TEST(ScratchFolderTest, PlacedWholeOrNotAtAll) {
  TempDir dir;
  const std::string parent = dir.path() + "Acts" + kDirSep;
  const std::string target = parent + W("Акт 1");
  {
    ScratchFolder scratch(target);  // makes the missing parent too
    scratch.Write("ThisAct.ini", "[COMMON]\r\n");
    scratch.Write("SG1_0.txt", "x\r\n");
    // Only a scratch folder, which no number names, is there yet.
    const auto names = Subfolders(test::U(parent));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(IsScratchName(W(names[0])));
    EXPECT_TRUE(ListSubfolders(parent).empty());
    scratch.Place();
  }
  EXPECT_EQ(Subfolders(test::U(parent)), std::vector<std::string>{"Акт 1"});
  EXPECT_EQ(Files(test::U(target) + kDirSep).size(), 2u);

  // Not placed (a failure or an abandoned command): nothing is left.
  {
    ScratchFolder scratch(parent + "B");
    scratch.Write("ThisAct.ini", "x");
  }
  EXPECT_EQ(Subfolders(test::U(parent)), std::vector<std::string>{"Акт 1"});

  // A target that appeared meanwhile is never replaced, not even an empty one.
  fs::create_directories(FsPath(test::U(parent) + "C"));
  {
    ScratchFolder scratch(parent + "C");
    scratch.Write("ThisAct.ini", "x");
    EXPECT_THROW(scratch.Place(), IoError);
  }
  EXPECT_TRUE(fs::is_empty(FsPath(test::U(parent) + "C")));
  EXPECT_EQ(Subfolders(test::U(parent)), (std::vector<std::string>{"C", "Акт 1"}));
}

TEST(ScratchFolderTest, LeftoversAreNeverListedAndAreRemoved) {
  TempDir dir;
  const std::string acts = dir.path();
  fs::create_directories(FsPath(acts + ".~ 5.77.0.tmp"));
  WriteAll(acts + ".~ 5.77.0.tmp/ThisAct.ini", "[COMMON]\r\nItsAct=1\r\n");
  fs::create_directories(FsPath(acts + "A"));
  EXPECT_EQ(ListSubfolders(acts), std::vector<std::string>{"A"});
  RemoveScratchFolders(acts);
  EXPECT_EQ(Subfolders(acts), std::vector<std::string>{"A"});
}

// A sweep takes only what a program that has ended left: never a folder
// another command is building right now, never through a link.
TEST(ScratchFolderTest, ASweepSparesLiveScratchAndLinks) {
  TempDir dir;
  const std::string acts = dir.path();
  ScratchFolder building(acts + "5");  // this process is alive: its scratch is live
  building.Write("ThisAct.ini", "x");
  fs::create_directories(FsPath(acts + ".~ 6.77.0.tmp"));  // no owner named: an old leftover
  RemoveScratchFolders(acts);
  const auto names = Subfolders(acts);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(IsScratchName(W(names[0])));
  building.Place();
  EXPECT_EQ(Subfolders(acts), std::vector<std::string>{"5"});
#ifndef _WIN32
  // A scratch-named link to a folder elsewhere: its files stay.
  TempDir outside;
  WriteAll(outside.path() + "keep.txt", "keep");
  fs::create_directory_symlink(FsPath(outside.path()), FsPath(acts + ".~ 7.77.0.tmp"));
  RemoveScratchFolders(acts);
  EXPECT_EQ(ReadAll(outside.path() + "keep.txt"), "keep");
  // Deleted through a link, the files removed would be those it points to.
  fs::create_directory_symlink(FsPath(outside.path()), FsPath(acts + "L"));
  EXPECT_FALSE(RemoveFolderWhole(acts + "L"));
  EXPECT_EQ(ReadAll(outside.path() + "keep.txt"), "keep");
#endif
}

// Scratch files of a save that was killed go at the next sweep; those of a
// writer that still runs stay, and so does a lock.
TEST_F(FolderCommitTest, ASweepTakesOnlyWhatEndedProgramsLeft) {
  WriteAll(root + ".~ a.txt.77.0.tmp", "old writer's");
  FolderCommit live(root);
  live.Add("a.txt", "mine");
  SweepScratchFiles(root);
  auto files = Files(root);
  EXPECT_EQ(files.count(".~ a.txt.77.0.tmp"), 0u);
  EXPECT_EQ(files.size(), 3u) << "a.txt, b.txt and the live scratch file";
  live.Commit();
  EXPECT_EQ(Files(root),
            (std::map<std::string, std::string>{{"a.txt", "mine"}, {"b.txt", "old b"}}));
}

// One holder at a time; the file names who holds it and goes when let go.
TEST(FolderLockTest, OneHolderAtATimeAndNothingLeft) {
  TempDir dir;
  const std::string folder = dir.path() + "A";
  fs::create_directories(FsPath(folder));
  {
    FolderLock held(folder);
    EXPECT_NE(ReadAll(FolderLockPath(folder)).find("~"), std::string::npos);
    EXPECT_FALSE(FolderLock::Try(folder, 50).has_value());
    bool other_thread_got_it = true;
    std::thread([&] { other_thread_got_it = FolderLock::Try(folder, 50).has_value(); }).join();
    EXPECT_FALSE(other_thread_got_it);
    EXPECT_TRUE(FolderLock::Try(dir.path() + "B", 0).has_value()) << "another folder is free";
  }
  EXPECT_FALSE(fs::exists(FsPath(FolderLockPath(folder))));
  EXPECT_TRUE(FolderLock::Try(folder, 0).has_value());
  // A lock file no one holds is no lock, and a sweep removes it.
  WriteAll(FolderLockPath(folder), "gone~1~1\t01.01.2020 00:00:00\r\n");
  RemoveScratchFolders(dir.path());
  EXPECT_FALSE(fs::exists(FsPath(FolderLockPath(folder))));
}

}  // namespace
}  // namespace kw
