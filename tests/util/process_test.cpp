#include "util/process.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "support/wait.h"
#include "util/files.h"
#include "util/platform.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

// What the user is told of an outcome, recorded as the scripted dialogs
// of the session's tests record it ("kind: text").
struct Shown {
  std::vector<std::string> shown;
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& s : shown) {
      if (s.rfind("message: ", 0) == 0) out.push_back(s.substr(9));
      if (s.rfind("error: ", 0) == 0) out.push_back(s.substr(7));
    }
    return out;
  }
};

bool Record(Shown* to, const Outcome& outcome) {
  if (to && !outcome.ok) {
    if (outcome.error_box) {
      to->shown.push_back("beep: ");
      to->shown.push_back("error: " + outcome.text);
    } else {
      to->shown.push_back("message: " + outcome.text);
    }
  }
  return outcome.ok;
}

bool CheckSingleInstanceNamed(Shown* to, const std::string& name) {
  return Record(to, kw::CheckSingleInstanceNamed(name));
}
#ifdef _WIN32
bool CheckSingleInstance(Shown* to) {
  return Record(to, kw::CheckSingleInstance());
}
#endif
bool RunCommand(Shown* to, const std::string& program, const std::vector<std::string>& args,
                int show_mode) {
  return Record(to, kw::RunCommand(program, args, show_mode));
}
bool OpenDocument(Shown* to, const std::string& path, int show_mode) {
  return Record(to, kw::OpenDocument(path, show_mode));
}
using test::FsPath;
using test::ReadAll;
using test::TempDir;
using test::U;
using test::W;
using test::WaitUntil;
using test::WriteAll;

unsigned long ProcessId() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(::getpid());
#endif
}

// The started programs run on their own; their traces appear a little later.
std::string WaitForFile(const std::string& path) {
  WaitUntil([&] { return fs::exists(FsPath(path)); });
  return ReadAll(path);
}

std::string UniqueGuardName(const char* stem) {
  static int n = 0;
  return std::string(stem) + "-" + std::to_string(ProcessId()) + "-" + std::to_string(++n) + ".exe";
}

#ifndef _WIN32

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

void WriteScript(const std::string& path, const std::string& body) {
  WriteAll(path, "#!/bin/sh\n" + body);
  ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
}

// A first copy of the program: a child process that takes the guard and
// runs until it is killed.
class FirstCopy {
 public:
  explicit FirstCopy(const std::string& name) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      char ok = CheckSingleInstanceNamed(nullptr, name) ? '1' : '0';
      (void)!::write(ready[1], &ok, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    holds_guard_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == '1';
    ::close(ready[0]);
  }
  ~FirstCopy() { Crash(); }
  FirstCopy(const FirstCopy&) = delete;
  FirstCopy& operator=(const FirstCopy&) = delete;

  bool holds_guard() const { return holds_guard_; }
  // Ends it as a crash would, with no clean-up of its own.
  void Crash() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool holds_guard_ = false;
};

#else

// Built beside the tests from tests/windows/test_helper.cpp.
std::string HelperExe() {
  return ExecutableFolder() + "kw_test_helper.exe";
}

// The helper started with `args` (ASCII: no quotes inside, no trailing "\"),
// its standard output readable; killed when the test ends.
class Helper {
 public:
  explicit Helper(const std::vector<std::string>& args) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_, &write_end, &sa, 0)) return;
    SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    std::wstring line = L"\"" + WidePath(HelperExe()) + L"\"";
    for (const auto& a : args) line += L" \"" + WidePath(a) + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write_end;
    si.hStdError = write_end;
    PROCESS_INFORMATION pi = {};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                       &pi)) {
      process_ = pi.hProcess;
      CloseHandle(pi.hThread);
    }
    CloseHandle(write_end);
  }
  ~Helper() {
    Crash();
    if (read_) CloseHandle(read_);
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  std::string ReadLine() {
    std::string line;
    char c = 0;
    DWORD n = 0;
    while (ReadFile(read_, &c, 1, &n, nullptr) && n == 1 && c != '\n')
      if (c != '\r') line += c;
    return line;
  }
  // Its exit code once it has ended, or nullopt when it was never started.
  std::optional<DWORD> Wait() {
    if (!process_) return std::nullopt;
    WaitForSingleObject(process_, 30000);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    CloseHandle(process_);
    process_ = nullptr;
    return code;
  }
  // Ends it as a crash would, with no clean-up of its own.
  void Crash() {
    if (!process_) return;
    TerminateProcess(process_, 9);
    WaitForSingleObject(process_, 30000);
    CloseHandle(process_);
    process_ = nullptr;
  }

 private:
  HANDLE read_ = nullptr;
  HANDLE process_ = nullptr;
};

// A first copy of the program: the helper, holding the guard until killed.
class FirstCopy {
 public:
  explicit FirstCopy(const std::string& name) : helper_({"--hold-guard", name}) {
    holds_guard_ = helper_.ReadLine() == "1";
  }
  bool holds_guard() const { return holds_guard_; }
  void Crash() { helper_.Crash(); }

 private:
  Helper helper_;
  bool holds_guard_ = false;
};

#endif

// ------------------------------------------------------------ single instance

class SingleInstanceTest : public ::testing::Test {
#ifndef _WIN32
 protected:
  // The guard's lock files go to a folder of the test's own.
  void SetUp() override {
    ::setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
  }
  EnvGuard xdg_{"XDG_RUNTIME_DIR"};
  EnvGuard tmp_{"TMPDIR"};
  TempDir dir_;
#endif
};

TEST_F(SingleInstanceTest, SecondCopyRefusedUntilTheFirstEnds) {
  const std::string name = UniqueGuardName("Kelvor_W");
  FirstCopy first(name);
  ASSERT_TRUE(first.holds_guard());

  Shown second;
  EXPECT_FALSE(CheckSingleInstanceNamed(&second, name));
  EXPECT_EQ(second.shown, std::vector<std::string>{"message: " + W("Одна копия приложения : \"") +
                                                   name + W("\" - уже работает")});

  Shown renamed;
  EXPECT_TRUE(CheckSingleInstanceNamed(&renamed, UniqueGuardName("Kelvor_W-copy")));
  EXPECT_TRUE(renamed.shown.empty());

  // A crash, not a clean exit: the system must still let go of the guard.
  first.Crash();

  Shown third;
  EXPECT_TRUE(CheckSingleInstanceNamed(&third, name));
  EXPECT_TRUE(third.shown.empty());
  EXPECT_FALSE(CheckSingleInstanceNamed(nullptr, name));  // now this process holds it
}

TEST_F(SingleInstanceTest, ProgramsStartedByTheFirstCopyDoNotHoldTheGuard) {
  const std::string name = UniqueGuardName("Kelvor_W");
  TempDir dir;
  const std::string pid_file = dir.path() + "relay.pid";
#ifndef _WIN32
  // The first copy takes the guard, starts a long-running program and ends.
  const std::string script = dir.path() + "relay.sh";
  WriteScript(script, "echo $$ > \"$1.part\"; mv \"$1.part\" \"$1\"; exec sleep 30\n");
  pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    bool ok = CheckSingleInstanceNamed(nullptr, name) &&
              RunCommand(nullptr, script, {pid_file}, kShowMaximized);
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const pid_t relay = std::atoi(WaitForFile(pid_file).c_str());
  ASSERT_GT(relay, 0);
  ASSERT_EQ(::kill(relay, 0), 0) << "the started program should still run";
  EXPECT_TRUE(CheckSingleInstanceNamed(nullptr, name));
  // Not our child (its parent has ended), so only killed, not waited for.
  ::kill(relay, SIGKILL);
#else
  Helper first({"--hold-guard-and-start", name, HelperExe(), "--linger", pid_file});
  ASSERT_EQ(first.Wait(), 0u);

  const DWORD relay_id = std::strtoul(WaitForFile(pid_file).c_str(), nullptr, 10);
  ASSERT_GT(relay_id, 0u);
  HANDLE relay = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, relay_id);
  ASSERT_NE(relay, nullptr);
  EXPECT_EQ(WaitForSingleObject(relay, 0), static_cast<DWORD>(WAIT_TIMEOUT))
      << "the started program should still run";
  EXPECT_TRUE(CheckSingleInstanceNamed(nullptr, name));
  TerminateProcess(relay, 9);
  WaitForSingleObject(relay, 30000);
  CloseHandle(relay);
#endif
}

#ifndef _WIN32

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
  Shown dialogs;
  EXPECT_FALSE(CheckSingleInstanceNamed(&dialogs, UniqueGuardName("Kelvor_W")));
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"message: " + W("Ошибка выделения памяти")});
  EXPECT_FALSE(CheckSingleInstanceNamed(nullptr, UniqueGuardName("Kelvor_W")));
}

#else

TEST_F(SingleInstanceTest, GuardIsANamedFileMappingOfTheExecutableName) {
  const std::string name = UniqueGuardName("Kelvor_W");
  ASSERT_TRUE(CheckSingleInstanceNamed(nullptr, name));
  // Any program may look for it by that name: 32 bytes of read-only pages.
  HANDLE seen = OpenFileMappingW(FILE_MAP_READ, FALSE, WidePath(name).c_str());
  ASSERT_NE(seen, nullptr);
  const void* view = MapViewOfFile(seen, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  MEMORY_BASIC_INFORMATION info = {};
  ASSERT_NE(VirtualQuery(view, &info, sizeof info), 0u);
  EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_READONLY));
  EXPECT_GE(info.RegionSize, 32u);
  EXPECT_LT(info.RegionSize, 32u + 65536u);
  UnmapViewOfFile(view);
  CloseHandle(seen);

  // Without a name given, the guard is named after the running program.
  ASSERT_TRUE(CheckSingleInstance(nullptr));
  HANDLE own = OpenFileMappingW(FILE_MAP_READ, FALSE, L"util_tests.exe");
  EXPECT_NE(own, nullptr);
  if (own) CloseHandle(own);
  EXPECT_FALSE(CheckSingleInstance(nullptr));
}

TEST_F(SingleInstanceTest, GuardThatCannotBeSetUp) {
  // Another kind of object already holds the name: no mapping can have it.
  const std::string name = UniqueGuardName("Kelvor_W");
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, WidePath(name).c_str());
  ASSERT_NE(event, nullptr);
  Shown dialogs;
  EXPECT_FALSE(CheckSingleInstanceNamed(&dialogs, name));
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"message: " + W("Ошибка выделения памяти")});
  CloseHandle(event);
}

#endif

// ------------------------------------------------------------ starting programs

TEST(RunCommandTest, ArgumentsArriveUnchangedWithoutAShell) {
  TempDir dir;
  // Blanks, quotes, shell characters, a wildcard, Russian text, an empty
  // argument, and backslashes before a quote and at the end.
  std::vector<std::string> args = {"two words", "\"quoted\" 'single'", "$HOME;`id`|x>y",
                                   "*",         W("Акт-1 №2.txt"),     "",
                                   "a\\\"b",    "C:\\Acts\\"};
  const std::string expected_args =
      "[two words][\"quoted\" 'single'][$HOME;`id`|x>y][*][Акт-1 №2.txt][][a\\\"b][C:\\Acts\\]";
#ifndef _WIN32
  const std::string program = dir.path() + W("печать ё.sh");  // a Russian name with a blank
  const std::string out = dir.path() + "argv.txt";
  WriteScript(dir.path() + "печать ё.sh",
              "out=\"$1\"; shift\n"
              "for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$out.part\"\n"
              "mv \"$out.part\" \"$out\"\n");
  args.insert(args.begin(), out);
  const std::string expected = expected_args;
#else
  const std::string program = dir.path() + W("печать ё.exe");  // a Russian name with a blank
  const std::string out = dir.path() + "calls.log";
  ASSERT_TRUE(CopyFileW(WidePath(HelperExe()).c_str(), WidePath(program).c_str(), TRUE));
  // The started program works in our working folder.
  std::string cwd = U(CurrentDir());
  cwd.pop_back();
  const std::string expected = cwd + "|" + expected_args + "\n";
#endif
  Shown dialogs;
  EXPECT_TRUE(RunCommand(&dialogs, program, args, kShowMaximized));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(WaitForFile(out), expected);
}

TEST(RunCommandTest, FailedStartShowsTheSystemCode) {
  TempDir dir;
  WriteAll(dir.path() + "plain.txt", "not a program");
  fs::create_directory(dir.path() + "folder");
  struct Case {
    std::string program;
    std::optional<int> code;  // nullopt: whichever the system gives
  };
  const std::string missing_drive = std::string(1, test::MissingDrive()) + ":\\Tyvrel.exe";
  // The system's own codes: errno on POSIX; on Windows those WinExec gives.
  // Wine's codes for a missing drive and a folder are not those of Windows.
  const Case cases[] = {
      {dir.path() + "Tyvrel.exe", 2},
#ifndef _WIN32
      {missing_drive, 2},
      {dir.path() + "plain.txt", 13},
      {dir.path() + "folder", 13},
#else
      {missing_drive, std::nullopt},
      {dir.path() + "plain.txt", 11},  // bad format
      {dir.path() + "folder", std::nullopt},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Shown dialogs;
    EXPECT_FALSE(RunCommand(&dialogs, c.program, {"Act-1.txt", "x y"}, kShowMaximized));
    const std::string head =
        W("ОШИБКА ЗАПУСКА : ") + c.program + " Act-1.txt x y" + W("  (КодОшибки=");
    if (c.code) {
      EXPECT_EQ(dialogs.shown, (std::vector<std::string>{
                                   "beep: ", "error: " + head + std::to_string(*c.code) + ")"}));
    } else {
      ASSERT_EQ(dialogs.shown.size(), 2u);
      EXPECT_EQ(dialogs.shown[0], "beep: ");
      const std::string& error = dialogs.shown[1];
      ASSERT_EQ(error.rfind("error: " + head, 0), 0u) << error;
      const std::string code = error.substr(7 + head.size());
      EXPECT_TRUE(code.size() >= 2 && code.back() == ')' &&
                  code.find_first_not_of("0123456789") == code.size() - 1 && std::stoi(code) > 0 &&
                  std::stoi(code) < 32)
          << code;
    }
  }
  EXPECT_FALSE(RunCommand(nullptr, dir.path() + "Tyvrel.exe", {}, kShowMaximized));
  Shown no_args;
  EXPECT_FALSE(RunCommand(&no_args, dir.path() + "Tyvrel.exe", {}, kShowMaximized));
  EXPECT_EQ(no_args.Messages(), std::vector<std::string>{W("ОШИБКА ЗАПУСКА : ") + dir.path() +
                                                         "Tyvrel.exe" + W("  (КодОшибки=2)")});
}

// ------------------------------------------------------------ opening documents

#ifndef _WIN32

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
  Shown dialogs;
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
    Shown dialogs;
    EXPECT_FALSE(OpenDocument(&dialogs, c.path, kShowMaximized));
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{failure_ + c.path});
    EXPECT_FALSE(OpenDocument(nullptr, c.path, kShowMaximized));
  }
}

#else

// Documents of a file type of the test's own, opened by the helper through
// an association in the user's part of the registry.
class OpenDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(FsPath(docs_));
    WriteAll(docs_ + "~Tmp ё.kwtestdoc", "page");
    WriteAll(docs_ + "page.kwnoassoc", "page");
    ASSERT_TRUE(CopyFileW(WidePath(HelperExe()).c_str(),
                          WidePath(dir_.path() + "viewer.exe").c_str(), TRUE));
  }
  void TearDown() override {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      RegDeleteTreeW(root, L"Software\\Classes\\.kwtestdoc");
      RegDeleteTreeW(root, L"Software\\Classes\\KelvorTest.Document");
    }
  }
  // The user's part of the registry, where Windows keeps a user's own file
  // types; Wine's shell reads only the machine's part, so it goes there too
  // when the test may write it.
  static bool SetValue(const wchar_t* key, const std::wstring& value) {
    bool user = SetValueIn(HKEY_CURRENT_USER, key, value);
    SetValueIn(HKEY_LOCAL_MACHINE, key, value);
    return user;
  }
  static bool SetValueIn(HKEY root, const wchar_t* key, const std::wstring& value) {
    HKEY h = nullptr;
    if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr)) return false;
    LSTATUS rc = RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
  }
  TempDir dir_;
  const std::string docs_ = dir_.path() + "docs\\";
  const std::string doc_ = docs_ + W("~Tmp ё.kwtestdoc");
  const std::string failure_ = "message: " + W("Ошибка при открытии документа : ");
};

TEST_F(OpenDocumentTest, HandsTheFileToItsAssociatedProgram) {
  ASSERT_TRUE(SetValue(L"Software\\Classes\\.kwtestdoc", L"KelvorTest.Document"));
  ASSERT_TRUE(SetValue(L"Software\\Classes\\KelvorTest.Document\\shell\\open\\command",
                       L"\"" + WidePath(dir_.path()) + L"viewer.exe\" \"%1\""));
  Shown dialogs;
  EXPECT_TRUE(OpenDocument(&dialogs, doc_, kShowMaximized));
  EXPECT_TRUE(dialogs.shown.empty());
  // Started in the document's folder, with the document's path.
  const std::string folder = docs_.substr(0, docs_.size() - 1);
  EXPECT_EQ(WaitForFile(dir_.path() + "calls.log"), folder + "|[" + U(doc_) + "]\n");
}

TEST_F(OpenDocumentTest, Failures) {
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"no associated program", docs_ + "page.kwnoassoc"},
      {"no such document", docs_ + "none.txt"},
      {"no such drive", std::string(1, test::MissingDrive()) + ":\\none.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shown dialogs;
    EXPECT_FALSE(OpenDocument(&dialogs, c.path, kShowMaximized));
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{failure_ + c.path});
    EXPECT_FALSE(OpenDocument(nullptr, c.path, kShowMaximized));
  }
}

#endif

}  // namespace
}  // namespace kw
