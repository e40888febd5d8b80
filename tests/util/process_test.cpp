#include "util/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace kw {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::ScriptedDialogs;
using test::TempDir;
using test::W;
using test::WriteAll;

// Restores an environment variable when the test ends.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvGuard() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Kills a process of ours if the test leaves early.
struct ChildGuard {
  pid_t pid = -1;
  ~ChildGuard() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

void WriteScript(const std::string& path, const std::string& body) {
  WriteAll(path, "#!/bin/sh\n" + body);
  ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
}

// The started programs run on their own; their traces appear a little later.
std::string WaitForFile(const std::string& path) {
  for (int i = 0; i < 500 && !fs::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return ReadAll(path);
}

std::string UniqueGuardName(const char* stem) {
  static int n = 0;
  return std::string(stem) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++n) + ".exe";
}

// ------------------------------------------------------------ single instance

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1); }
  EnvGuard xdg_{"XDG_RUNTIME_DIR"};
  EnvGuard tmp_{"TMPDIR"};
  TempDir dir_;
};

TEST_F(SingleInstanceTest, SecondCopyRefusedUntilTheFirstEnds) {
  const std::string name = UniqueGuardName("Kelvor_W");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  ChildGuard first;
  first.pid = ::fork();
  ASSERT_GE(first.pid, 0);
  if (first.pid == 0) {
    ::close(ready[0]);
    char ok = CheckSingleInstanceNamed(nullptr, name) ? '1' : '0';
    (void)!::write(ready[1], &ok, 1);
    for (;;) ::pause();  // runs until killed
  }
  ::close(ready[1]);
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(ok, '1');

  ScriptedDialogs second;
  EXPECT_FALSE(CheckSingleInstanceNamed(&second, name));
  EXPECT_EQ(second.shown, std::vector<std::string>{"message: " + W("Одна копия приложения : \"") +
                                                   name + W("\" - уже работает")});

  ScriptedDialogs renamed;
  EXPECT_TRUE(CheckSingleInstanceNamed(&renamed, UniqueGuardName("Kelvor_W-copy")));
  EXPECT_TRUE(renamed.shown.empty());

  // A crash, not a clean exit: the system must still let go of the guard.
  ASSERT_EQ(::kill(first.pid, SIGKILL), 0);
  ASSERT_EQ(::waitpid(first.pid, nullptr, 0), first.pid);
  first.pid = -1;

  ScriptedDialogs third;
  EXPECT_TRUE(CheckSingleInstanceNamed(&third, name));
  EXPECT_TRUE(third.shown.empty());
  EXPECT_FALSE(CheckSingleInstanceNamed(nullptr, name));  // now this process holds it
}

TEST_F(SingleInstanceTest, ProgramsStartedByTheFirstCopyDoNotHoldTheGuard) {
  const std::string name = UniqueGuardName("Kelvor_W");
  const std::string script = dir_.path() + "relay.sh";
  const std::string pid_file = dir_.path() + "relay.pid";
  WriteScript(script, "echo $$ > \"$1.part\"; mv \"$1.part\" \"$1\"; exec sleep 30\n");

  ChildGuard first;
  first.pid = ::fork();
  ASSERT_GE(first.pid, 0);
  if (first.pid == 0) {
    bool ok = CheckSingleInstanceNamed(nullptr, name) &&
              RunCommand(nullptr, script, {pid_file}, kShowMaximized);
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(first.pid, &status, 0), first.pid);
  first.pid = -1;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  ChildGuard relay;
  relay.pid = std::atoi(WaitForFile(pid_file).c_str());
  ASSERT_GT(relay.pid, 0);
  ASSERT_EQ(::kill(relay.pid, 0), 0) << "the started program should still run";
  EXPECT_TRUE(CheckSingleInstanceNamed(nullptr, name));
  // Not our child (its parent has ended), so only killed, not waited for.
  ::kill(relay.pid, SIGKILL);
  relay.pid = -1;
}

TEST_F(SingleInstanceTest, TemporaryFolderWhenNoRuntimeFolder) {
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("TMPDIR", dir_.path().c_str(), 1);
  const std::string name = UniqueGuardName("Kelvor_W");
  EXPECT_TRUE(CheckSingleInstanceNamed(nullptr, name));
  EXPECT_FALSE(CheckSingleInstanceNamed(nullptr, name));
  // Users sharing the folder each get their own guard.
  EXPECT_TRUE(fs::exists(dir_.path() + name + "." + std::to_string(::getuid()) + ".lock"));
}

TEST_F(SingleInstanceTest, GuardThatCannotBeSetUp) {
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("TMPDIR", (dir_.path() + "missing").c_str(), 1);
  ScriptedDialogs dialogs;
  EXPECT_FALSE(CheckSingleInstanceNamed(&dialogs, UniqueGuardName("Kelvor_W")));
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"message: " + W("Ошибка выделения памяти")});
  EXPECT_FALSE(CheckSingleInstanceNamed(nullptr, UniqueGuardName("Kelvor_W")));
}

// ------------------------------------------------------------ starting programs

TEST(RunCommandTest, ArgumentsArriveUnchangedWithoutAShell) {
  TempDir dir;
  const std::string script = dir.path() + W("печать ё.sh");  // a Russian name with a blank
  const std::string out = dir.path() + "argv.txt";
  WriteScript(dir.path() + "печать ё.sh",
              "out=\"$1\"; shift\n"
              "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$out.part\"\n"
              "mv \"$out.part\" \"$out\"\n");
  const std::vector<std::string> args = {
      out, "two words", "\"quoted\" 'single'", "$HOME;`id`|x>y", "*", W("Акт-1 №2.txt"), ""};
  ScriptedDialogs dialogs;
  EXPECT_TRUE(RunCommand(&dialogs, script, args, kShowMaximized));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(WaitForFile(out),
            "[two words]\n[\"quoted\" 'single']\n[$HOME;`id`|x>y]\n[*]\n[Акт-1 №2.txt]\n[]\n");
}

TEST(RunCommandTest, FailedStartShowsTheSystemCode) {
  TempDir dir;
  WriteAll(dir.path() + "plain.txt", "not a program");
  fs::create_directory(dir.path() + "folder");
  struct Case {
    std::string program;
    int code;
  };
  const Case cases[] = {
      {dir.path() + "Tyvrel.exe", 2},
      {"Q:\\Tyvrel.exe", 2},  // a drive that does not exist
      {dir.path() + "plain.txt", 13},
      {dir.path() + "folder", 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    ScriptedDialogs dialogs;
    EXPECT_FALSE(RunCommand(&dialogs, c.program, {"Act-1.txt", "x y"}, kShowMaximized));
    EXPECT_EQ(dialogs.shown,
              (std::vector<std::string>{"beep: ", "error: " + W("ОШИБКА ЗАПУСКА : ") + c.program +
                                                      " Act-1.txt x y" + W("  (КодОшибки=") +
                                                      std::to_string(c.code) + ")"}));
  }
  EXPECT_FALSE(RunCommand(nullptr, dir.path() + "Tyvrel.exe", {}, kShowMaximized));
  ScriptedDialogs no_args;
  EXPECT_FALSE(RunCommand(&no_args, dir.path() + "Tyvrel.exe", {}, kShowMaximized));
  EXPECT_EQ(no_args.Messages(), std::vector<std::string>{W("ОШИБКА ЗАПУСКА : ") + dir.path() +
                                                         "Tyvrel.exe" + W("  (КодОшибки=2)")});
}

// ------------------------------------------------------------ opening documents

// xdg-open is looked up on PATH; each test puts its own stand-in there.
class OpenDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(bin_);
    ::setenv("PATH", bin_.c_str(), 1);
    fs::create_directory(docs_);
    WriteAll(docs_ + "~Tmp ё.txt", "page");
  }
  EnvGuard path_{"PATH"};
  TempDir dir_;
  const std::string bin_ = dir_.path() + "bin";
  const std::string docs_ = dir_.path() + "docs/";
  const std::string doc_ = docs_ + W("~Tmp ё.txt");
  const std::string failure_ = "message: " + W("Ошибка при открытии документа : ");
};

TEST_F(OpenDocumentTest, HandsTheFileToXdgOpen) {
  const std::string record = dir_.path() + "opened.txt";
  WriteScript(bin_ + "/xdg-open", "printf '%s|%s' \"$PWD\" \"$1\" > '" + record + "'\n");
  ScriptedDialogs dialogs;
  EXPECT_TRUE(OpenDocument(&dialogs, doc_, kShowMaximized));
  EXPECT_TRUE(dialogs.shown.empty());
  // Started in the document's folder, with the file's name as the system spells it.
  EXPECT_EQ(WaitForFile(record), fs::canonical(docs_).string() + "|" + docs_ + "~Tmp ё.txt");
}

TEST_F(OpenDocumentTest, Failures) {
  struct Case {
    const char* what;
    std::optional<std::string> xdg_open;  // script body; nullopt: none on PATH
    std::string path;
  };
  const Case cases[] = {
      {"no associated program", "exit 3\n", doc_},
      {"no xdg-open at all", std::nullopt, doc_},
      {"no such document", "exit 0\n", docs_ + "none.txt"},
      {"no such drive", "exit 0\n", "Q:\\none.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(bin_ + "/xdg-open");
    if (c.xdg_open) WriteScript(bin_ + "/xdg-open", *c.xdg_open);
    ScriptedDialogs dialogs;
    EXPECT_FALSE(OpenDocument(&dialogs, c.path, kShowMaximized));
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{failure_ + c.path});
    EXPECT_FALSE(OpenDocument(nullptr, c.path, kShowMaximized));
  }
}

}  // namespace
}  // namespace kw
