// A save killed at any moment leaves the act folder as one finished save or
// the other wrote it, whole: no file torn and no two saves mixed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "format/act_folder.h"
#include "robustness_fixture.h"
#include "session/save.h"
#include "util/files.h"
#include "util/folder_commit.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const FileMap& files) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  return names;
}

// A folder in memory when the system has /dev/shm. A kill, unlike a power
// cut, leaves the page cache alone, so what is tested here is the same as on
// a disk, and many saves run without waiting for one.
class MemoryDir {
 public:
  MemoryDir() {
    const std::string base =
        fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
    std::string pattern = base + "/kwcrash-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create " + pattern);
    path_ = pattern + "/";
  }
  ~MemoryDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class CrashSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClockForTesting([] { return DateTime{2026, 12, 17, 10, 20, 30}; });
    session.Create();
    session.Start();
    session.lists = CodeLists();
  }
  void TearDown() override { SetClockForTesting({}); }

  std::string NewAct(const std::string& number) {
    dialogs.inputs.push_back(number);
    return session.NewAct();
  }

  // The files a finished save of `content` leaves, written in the reference folder.
  FileMap SavedFiles(const ActContent& content) {
    ActContent a = content;
    EXPECT_TRUE(SaveAct(a, session.lists, dialogs, false, reference));
    return FolderFiles(reference);
  }

  // Starts a child that saves the two act-orders in turn until it is killed.
  // It says so once it has saved each of them: by then the memory it copied
  // from this process is its own and it saves at full speed, so a kill after
  // a delay of up to two saves falls inside one.
  pid_t StartSaving(const std::string& folder, const ActContent& first, const ActContent& second) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      for (unsigned i = 0;; ++i) {
        ActContent a = i % 2 == 0 ? first : second;
        try {
          SaveAct(a, session.lists, dialogs, false, folder);
        } catch (...) {
          ::_exit(3);
        }
        const char go = 1;
        if (i == 1 && ::write(ready[1], &go, 1) != 1) ::_exit(4);
      }
    }
    ::close(ready[1]);
    char go = 0;
    const bool started = pid > 0 && ::read(ready[0], &go, 1) == 1;
    ::close(ready[0]);
    return started ? pid : -1;
  }

  MemoryDir dir;
  ScriptedDialogs dialogs;
  Session session{dir.path(), dialogs};
  std::string reference;
};

TEST_F(CrashSafetyTest, KilledSavesLeaveWholeFilesAndALoadableAct) {
  const ActContent big = BigAct();
  const ActContent small = SmallAct();
  reference = NewAct("REF");
  ASSERT_FALSE(reference.empty());
  const FileMap old_files = SavedFiles(big);
  const FileMap new_files = SavedFiles(small);
  ASSERT_EQ(SavedFiles(big), old_files) << "a save must not depend on the save before it";
  ASSERT_EQ(Names(old_files), Names(new_files));
  int differing = 0;
  for (const auto& [name, bytes] : old_files) differing += bytes != new_files.at(name);
  // All but the four files of fixed captions.
  ASSERT_EQ(differing, static_cast<int>(old_files.size()) - 4);

  // How long one save of each takes, so the kills fall inside saves.
  const auto t0 = std::chrono::steady_clock::now();
  SavedFiles(small);
  SavedFiles(big);
  const auto pair_us = std::max<long>(200, std::chrono::duration_cast<std::chrono::microseconds>(
                                               std::chrono::steady_clock::now() - t0)
                                               .count());

  const std::string folder = NewAct("KILL");
  ASSERT_FALSE(folder.empty());
  {
    ActContent a = big;
    ASSERT_TRUE(SaveAct(a, session.lists, dialogs, false, folder));
  }
  ASSERT_EQ(FolderFiles(folder), old_files);

  std::mt19937 rng(20261217);
  std::uniform_int_distribution<long> delay_us(0, pair_us);
  int cut_short = 0, whole_old = 0, whole_new = 0;
  std::set<std::string> leftovers;
  constexpr int kKills = 200;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t pid = StartSaving(folder, big, small);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saving child ended by itself, status " << status;

    // What the kill left: scratch files, and a commit record once the
    // renames had begun. The next open or save finishes or discards them.
    std::vector<std::string> hidden;
    FolderFiles(folder, &hidden);
    for (const std::string& h : hidden) {
      ASSERT_TRUE(IsScratchName(h)) << h;
      leftovers.insert(h);
    }
    cut_short += !hidden.empty();
    ASSERT_TRUE(RecoverFolder(folder));
    std::vector<std::string> after_recovery;
    const FileMap now = FolderFiles(folder, &after_recovery);
    ASSERT_TRUE(after_recovery.empty()) << after_recovery.front();
    ASSERT_EQ(Names(now), Names(old_files)) << "after kill " << kill;
    int olds = 0, news = 0;
    for (const auto& [name, bytes] : now) {
      const bool is_old = bytes == old_files.at(name);
      const bool is_new = bytes == new_files.at(name);
      ASSERT_TRUE(is_old || is_new)
          << name << " is torn after kill " << kill << ": " << bytes.size() << " bytes";
      if (old_files.at(name) != new_files.at(name)) {
        olds += is_old;
        news += is_new;
      }
    }
    ASSERT_FALSE(olds > 0 && news > 0)
        << "after kill " << kill << " the folder mixes two saves: " << olds << " old files, "
        << news << " new";
    ++(olds > 0 ? whole_old : whole_new);

    ASSERT_TRUE(HasActMarker(folder)) << "after kill " << kill;
    ActContent loaded;
    ASSERT_TRUE(LoadAct(loaded, session.lists, folder));
    ASSERT_EQ(loaded.num_act, olds > 0 ? "A-1" : "B-2");
    const int gis_rows = loaded.table(kGis).rows();
    ASSERT_EQ(gis_rows, olds > 0 ? 301 : 3);
  }
  // Kills between two saves would prove nothing: most must have cut a save
  // short, and both act-orders must have been found whole.
  EXPECT_GE(cut_short, kKills / 4);
  EXPECT_GT(whole_old, 0);
  EXPECT_GT(whole_new, 0);
  EXPECT_FALSE(leftovers.empty());

  // The temporary files a killed write left are no act files: the folder
  // still saves, copies without them and can be deleted.
  session.ChangeFolder(folder);
  dialogs.shown.clear();
  EXPECT_TRUE(session.Save(false));
  EXPECT_TRUE(dialogs.shown.empty());
  dialogs.inputs.push_back("COPY");
  session.CopyAct();
  std::vector<std::string> copied_hidden;
  const FileMap copied = FolderFiles(session.OpenFolder(), &copied_hidden);
  EXPECT_TRUE(copied_hidden.empty());
  EXPECT_EQ(copied.count("ThisAct.ini"), 1u);
  EXPECT_EQ(copied.at("SG6_0.txt"), FolderFiles(folder).at("SG6_0.txt"));

  session.ChangeFolder(folder);
  dialogs.confirms = {true, true, true};
  session.DeleteAct();
  EXPECT_FALSE(DirExists(folder));
  EXPECT_EQ(ListSubfolders(session.ActsFolder()), (std::vector<std::string>{"COPY", "REF"}));
}

}  // namespace
}  // namespace kw::test
