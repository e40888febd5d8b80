// The lists and the register read while the window is built: taken by the
// first tick only when nothing changed since.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <thread>

#include "session/session.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "util/files.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ReadAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(FsPath(dir.path("Acts/")));
    fs::create_directories(FsPath(dir.path("!SYS/")));
    for (const char* act : {"B", "a"}) fs::create_directories(FsPath(dir.path("Acts/") + act));
    Write("LGIS.txt", "1=Gamma\r\n2=Neutron\r\n");
    Write("LZak.txt", "OLD\r\n");
    // Written long ago: a read-ahead of such files may be trusted.
    for (const char* path : {"!SYS/LGIS.txt", "!SYS/LZak.txt", "Acts/"})
      SetModified(dir.path(path), kLongAgo);
  }

  void Write(const char* list, const std::string& text) {
    WriteAll(dir.path("!SYS/") + list, text);
  }
  // Sets a file's or folder's modification time to `seconds` after 1970.
  static void SetModified(const std::string& path, std::int64_t seconds) {
#ifdef _WIN32
    // The library cannot set a folder's time here, nor keep a file's exactly; the system can.
    HANDLE h = CreateFileW(FsPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    ULARGE_INTEGER t;
    t.QuadPart = static_cast<ULONGLONG>(seconds) * 10000000 + 116444736000000000ULL;
    FILETIME then{t.LowPart, t.HighPart};
    const bool set = SetFileTime(h, nullptr, nullptr, &then);
    CloseHandle(h);
    ASSERT_TRUE(set) << path;
#else
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, FsPath(path).c_str(), times, 0), 0) << path;
#endif
  }
  // Sets it `by` into the past.
  static void Age(const std::string& path, std::chrono::seconds by) {
    SetModified(path, static_cast<std::int64_t>(std::time(nullptr)) - by.count());
  }
  void WaitForReadAhead() {
    ASSERT_TRUE(WaitUntil([&] { return session.ReadAheadFinished(); }));
  }
  // The act list's subfolders as the window asks for them at the first tick.
  void StartAndListActs() {
    session.on_folder_changed = [this] { acts = session.Subfolders(session.current_folder()); };
    session.Create();
    session.Start();
  }

  static constexpr std::int64_t kLongAgo = 1600000000;  // September 2020
  std::int64_t just_now_ = 0;                           // set by the test that needs it
  TempDir dir;
  ScriptedDialogs dialogs;
  Session session{dir.path(), dialogs};
  std::vector<std::string> acts;
};

TEST_F(ReadAheadTest, UnchangedFilesAreTakenAsRead) {
  session.ReadAhead();
  WaitForReadAhead();
  // A change the stamps cannot show (same size, same time) proves the tick
  // took what was read ahead rather than reading again.
  Write("LZak.txt", "NEW\r\n");
  SetModified(dir.path("!SYS/LZak.txt"), kLongAgo);

  StartAndListActs();
  EXPECT_EQ(session.lists.zak.entries(), std::vector<std::string>{"OLD"});
  EXPECT_EQ(session.lists.gis.size(), 2);
  EXPECT_TRUE(session.lists.pvr.empty());  // no file
  EXPECT_EQ(acts, (std::vector<std::string>{"a", "B"}));
  // Later listings read the folder anew.
  fs::create_directories(FsPath(dir.path("Acts/C")));
  EXPECT_EQ(session.Subfolders(session.ActsFolder()).size(), 3u);
}

TEST_F(ReadAheadTest, ChangesMadeMeanwhileAreReadAgain) {
  session.ReadAhead();
  WaitForReadAhead();
  Write("LZak.txt", "NEWER\r\n");
  Age(dir.path("!SYS/LZak.txt"), 50s);
  Write("LPVR.txt", "7=Charge\r\n");  // appeared, and only just written
  std::error_code ec;
  fs::remove(FsPath(dir.path("!SYS/LGIS.txt")), ec);
  fs::create_directories(FsPath(dir.path("Acts/C")));
  Age(dir.path("Acts/"), 50s);

  StartAndListActs();
  EXPECT_EQ(session.lists.zak.entries(), std::vector<std::string>{"NEWER"});
  EXPECT_EQ(session.lists.pvr.entries(), std::vector<std::string>{"7=Charge"});
  EXPECT_TRUE(session.lists.gis.empty());
  EXPECT_EQ(acts, (std::vector<std::string>{"a", "B", "C"}));
}

TEST_F(ReadAheadTest, FilesChangedJustBeforeAreNotTrusted) {
  // Changed within the file system's time step before the read-ahead: a
  // further change could keep the same time, so the tick reads again.
  Write("LZak.txt", "ONE\r\n");
  just_now_ = static_cast<std::int64_t>(std::time(nullptr));
  SetModified(dir.path("!SYS/LZak.txt"), just_now_);
  session.ReadAhead();
  WaitForReadAhead();
  Write("LZak.txt", "TWO\r\n");
  SetModified(dir.path("!SYS/LZak.txt"), just_now_);

  StartAndListActs();
  EXPECT_EQ(session.lists.zak.entries(), std::vector<std::string>{"TWO"});
}

TEST_F(ReadAheadTest, StartWithoutReadAheadReadsEverything) {
  StartAndListActs();
  EXPECT_EQ(session.lists.zak.entries(), std::vector<std::string>{"OLD"});
  EXPECT_EQ(acts, (std::vector<std::string>{"a", "B"}));
  EXPECT_FALSE(session.ReadAheadFinished());
}

}  // namespace
}  // namespace kw::test
