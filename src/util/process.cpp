#include "util/process.h"

#include <string_view>

#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;
#endif

#include "util/cp1251.h"
#include "util/cp1251_table.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

namespace {

Outcome StartFailure(const std::string& command_line, long code) {
  return {false,
          std::string("ОШИБКА ЗАПУСКА : "_w) + command_line + std::string("  (КодОшибки="_w) +
              std::to_string(code) + ")",
          true};
}

Outcome OpenFailure(const std::string& path) {
  return {false, std::string("Ошибка при открытии документа : "_w) + path, false};
}

Outcome NoMemory() {
  return {false, std::string("Ошибка выделения памяти"_w), false};
}

Outcome AlreadyRunning(const std::string& exe_file_name) {
  return {false,
          std::string("Одна копия приложения : "_w) + '"' + exe_file_name + '"' +
              std::string(" - уже работает"_w),
          false};
}

std::string CommandLineText(const std::string& program, const std::vector<std::string>& args) {
  std::string line = program;
  for (const auto& a : args) line += " " + a;
  return line;
}

#ifndef _WIN32

// A started program is never waited for, but it must not stay a zombie.
void ReapInBackground(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// The child starts clean: no blocked signals, the usual dispositions.
class SpawnAttr {
 public:
  SpawnAttr() {
    ::posix_spawnattr_init(&attr_);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, s);
    ::posix_spawnattr_setsigmask(&attr_, &none);
    ::posix_spawnattr_setsigdefault(&attr_, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;  // it lives on if our terminal goes
#endif
    ::posix_spawnattr_setflags(&attr_, flags);
  }
  ~SpawnAttr() {
    ::posix_spawnattr_destroy(&attr_);
  }
  SpawnAttr(const SpawnAttr&) = delete;
  SpawnAttr& operator=(const SpawnAttr&) = delete;
  const posix_spawnattr_t* get() const {
    return &attr_;
  }

 private:
  posix_spawnattr_t attr_;
};

std::vector<char*> ArgvOf(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return argv;
}

std::string LockFilePath(const std::string& exe_file_name) {
  std::string name = Cp1251ToUtf8(exe_file_name);
  for (char& c : name)
    if (c == '/') c = '_';
  const char* runtime = ::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  if (runtime && *runtime && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
    return std::string(runtime) + "/" + name + ".lock";
  // The shared temporary folder holds every user's guards: keep them apart.
  const char* tmp = ::getenv("TMPDIR");
  std::string dir = (tmp && *tmp) ? tmp : "/tmp";
  return dir + "/" + name + "." + std::to_string(::getuid()) + ".lock";
}

#endif

}  // namespace

Outcome CheckSingleInstance() {
  return CheckSingleInstanceNamed(ExecutableFileName());
}

#ifndef _WIN32

Outcome CheckSingleInstanceNamed(const std::string& exe_file_name) {
  const std::string path = LockFilePath(exe_file_name);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  int lock_error = 0;
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    lock_error = errno;
    ::close(fd);
  }
  if (fd < 0 || (lock_error != 0 && lock_error != EWOULDBLOCK)) {
    return NoMemory();
  }
  if (lock_error == EWOULDBLOCK) {
    return AlreadyRunning(exe_file_name);
  }
  // The descriptor stays open for good: the system drops the lock when this
  // process ends, however it ends, and started programs do not inherit it.
  return {};
}

Outcome OpenDocument(const std::string& path, int /*show_mode*/) {
  auto native = NativePath(path);
  struct stat st;
  if (!native || ::stat(native->c_str(), &st) != 0) return OpenFailure(path);

  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
  // The document's folder is the viewer's working folder, as the shell does it.
  auto slash = native->rfind('/');
  if (slash != std::string::npos)
    ::posix_spawn_file_actions_addchdir_np(&actions, native->substr(0, slash + 1).c_str());
#endif
  std::vector<std::string> words = {"xdg-open", *native};
  auto argv = ArgvOf(words);
  SpawnAttr attr;
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, "xdg-open", &actions, attr.get(), argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return OpenFailure(path);

  // xdg-open answers at once when nothing can open the file; a viewer it
  // starts may keep it running, so after a short while it counts as opened.
  for (int i = 0; i < 50; ++i) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
      return OpenFailure(path);
    }
    if (r < 0 && errno != EINTR) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ReapInBackground(pid);
  return {};
}

Outcome RunCommand(const std::string& program, const std::vector<std::string>& args,
                   int /*show_mode*/) {
  const std::string command_line = CommandLineText(program, args);
  auto native = NativePath(program);
  if (!native) {
    return StartFailure(command_line, ENOENT);
  }
  std::vector<std::string> words;
  words.push_back(*native);
  for (const auto& a : args) words.push_back(Cp1251ToUtf8(a));
  auto argv = ArgvOf(words);
  SpawnAttr attr;
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, native->c_str(), nullptr, attr.get(), argv.data(), environ);
  if (rc != 0) {
    return StartFailure(command_line, rc);
  }
  ReapInBackground(pid);
  return {};
}

#else  // _WIN32

namespace {

// One argument as the C run-time's command-line parser splits it back.
std::wstring QuoteArg(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"')
      out.append(backslashes * 2 + 1, L'\\');
    else
      out.append(backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

}  // namespace

Outcome CheckSingleInstanceNamed(const std::string& exe_file_name) {
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 32,
                                      WidePath(exe_file_name).c_str());
  if (!mapping) {
    return NoMemory();
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mapping);
    return AlreadyRunning(exe_file_name);
  }
  // Never closed: the mapping lives exactly as long as this copy.
  return {};
}

Outcome OpenDocument(const std::string& path, int show_mode) {
  std::string folder;
  auto sep = path.find_last_of('\\');
  if (sep != std::string::npos) folder = path.substr(0, sep + 1);
  auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
      nullptr, L"open", WidePath(path).c_str(), nullptr, WidePath(folder).c_str(), show_mode));
  if (result > 32) return {};
  // No program for ".txt" (a fresh system, Wine): Notepad, which every Windows
  // has, reads the program's text files. Other failures stay failures.
  const bool txt =
      path.size() >= 4 && UpperCopy(std::string_view(path).substr(path.size() - 4)) == ".TXT";
  wchar_t windows[MAX_PATH];
  const UINT length = result == SE_ERR_NOASSOC && txt ? GetWindowsDirectoryW(windows, MAX_PATH) : 0;
  if (length > 0 && length < MAX_PATH) {
    std::wstring notepad = std::wstring(windows, length) + L"\\notepad.exe";
    std::wstring line = L"\"" + notepad + L"\" " + QuoteArg(WidePath(path));
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(show_mode);
    PROCESS_INFORMATION pi = {};
    const std::wstring wfolder = WidePath(folder);
    if (CreateProcessW(notepad.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       wfolder.empty() ? nullptr : wfolder.c_str(), &si, &pi)) {
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
      return {};
    }
  }
  return OpenFailure(path);
}

Outcome RunCommand(const std::string& program, const std::vector<std::string>& args,
                   int show_mode) {
  const std::string command_line = CommandLineText(program, args);
  std::wstring wprogram = WidePath(program);
  std::wstring line = L"\"" + wprogram + L"\"";
  for (const auto& a : args) line += L" " + QuoteArg(WidePath(a));
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = static_cast<WORD>(show_mode);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(wprogram.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi)) {
    // The codes WinExec gives, which these messages have always shown:
    // anything from 32 up (193, not a program) is its 11, bad format.
    DWORD code = GetLastError();
    if (code >= 32) code = ERROR_BAD_FORMAT;
    return StartFailure(command_line, static_cast<long>(code));
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return {};
}

#endif

}  // namespace kw
