// The register index killed while it is written: a program that brings it up
// to date is killed at its Nth write, rename or removal (the shim of the kill
// tests), for N across the whole update. Whatever is left, the next start
// shows what the folders say: the index is rolled back or finished, never
// taken half written.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "report/register_reader.h"
#include "support/register_data.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::string> Keys(const RegisterReader& reader) {
  std::vector<std::string> out;
  for (const ActRecord* r : reader.records()) {
    RegisterEntry e;
    e.record = *r;
    out.push_back(EncodeRegisterEntry(e));
  }
  return out;
}

// The writer with the shim; true when it was killed.
bool RunWriter(const std::string& acts, const std::string& index, const std::string& env_name,
               const std::string& env_value, int& code) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("LD_PRELOAD", KW_KILL_SHIM, 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options =
        std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    ::setenv(env_name.c_str(), env_value.c_str(), 1);
    ::execl(KW_INDEX_WRITER_EXE, KW_INDEX_WRITER_EXE, acts.c_str(), index.c_str(), nullptr);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(RegisterIndexKill, AKilledUpdateIsRolledBackOrFinishedNeverTakenHalfWritten) {
  if (!RegisterIndex::Available()) GTEST_SKIP() << "this build has no SQLite";
  RegisterClock clock;
  TempDir dir;
  const std::string acts = dir.path("Acts");
  CopyRegisterData(acts);
  // Enough act-orders for an update of many pages.
  for (int i = 0; i < 60; ++i) {
    const std::string to = dir.path("Acts/N" + std::to_string(i));
    fs::copy(FsPath(dir.path("Acts/A1")), FsPath(to));
    for (const auto& e : fs::directory_iterator(FsPath(to))) SetAge(Utf8Name(e.path()), 1h);
    SetAge(to, 1h);
  }
  SetAge(acts, 1h);
  const std::string index = dir.path(std::string(kRegisterIndexFile));
  int code = 0;
  ASSERT_FALSE(RunWriter(acts, index, "KW_SHIM_KILL_AT", "-1", code));
  ASSERT_EQ(code, 0);
  const std::string before = ReadAll(index);

  // Saved while the program was closed: every second act-order anew.
  for (int i = 0; i < 60; i += 2) {
    const std::string ini = dir.path("Acts/N" + std::to_string(i) + "/ThisAct.ini");
    std::string text = ReadAll(ini);
    text.replace(text.find("NumAct=A-1"), 10, "NumAct=M" + std::to_string(i));
    WriteFileAtomic(ini, text);
    SetAge(ini, 10min);
    SetAge(dir.path("Acts/N" + std::to_string(i)), 10min);
  }
  RegisterReader truth_reader(acts);
  truth_reader.Refresh();
  const std::vector<std::string> truth = Keys(truth_reader);

  const std::string count_file = dir.path("calls");
  ASSERT_FALSE(RunWriter(acts, index, "KW_SHIM_COUNT_FILE", count_file, code));
  ASSERT_EQ(code, 0);
  const int calls = std::stoi(ReadAll(count_file));
  ASSERT_GT(calls, 2);
  // At most about forty kills, spread over the update, its first and last call included.
  const int step = std::max(1, calls / 40);
  int killed = 0;
  std::vector<int> points;
  for (int at = 1; at < calls; at += step) points.push_back(at);
  points.push_back(calls);
  for (int at : points) {
    SCOPED_TRACE("killed at call " + std::to_string(at) + " of " + std::to_string(calls));
    fs::remove(FsPath(index + "-journal"));
    WriteAll(index, before);
    if (RunWriter(acts, index, "KW_SHIM_KILL_AT", std::to_string(at), code)) ++killed;
    // A reader (which rolls nothing back) and a writer (which does) both show the folders.
    for (auto mode : {RegisterIndex::Mode::kRead, RegisterIndex::Mode::kWrite}) {
      RegisterReader reader(acts);
      {
        RegisterIndex i(index, mode);
        if (i.usable()) reader.LoadIndex(i);
      }
      reader.Refresh(RegisterCheck::kFolders);
      EXPECT_EQ(Keys(reader), truth);
    }
    // And the index is whole again: another update gets through.
    ASSERT_FALSE(RunWriter(acts, index, "KW_SHIM_KILL_AT", "-1", code));
    EXPECT_EQ(code, 0);
    RegisterReader next(acts);
    {
      RegisterIndex i(index, RegisterIndex::Mode::kRead);
      ASSERT_TRUE(i.usable()) << i.problem();
      EXPECT_TRUE(next.LoadIndex(i));
    }
    next.Refresh(RegisterCheck::kFolders);
    EXPECT_EQ(next.folders_read(), 0);
    EXPECT_EQ(Keys(next), truth);
  }
  EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace kw::test
