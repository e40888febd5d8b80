// Stands in for the programs the tests start on Windows:
//   kw_test_helper --hold-guard NAME
//       takes the single-instance guard NAME, prints 1 (taken) or 0, and
//       runs until it is killed: a first copy of the program;
//   kw_test_helper --hold-guard-and-start NAME PROGRAM ARG...
//       takes the guard, starts PROGRAM through RunCommand and ends;
//   kw_test_helper --linger PIDFILE
//       writes its process id to PIDFILE and runs for a minute;
//   anything else (the helper copied under another name, a relay or a
//   document viewer): appends "folder|[arg][arg]..." in UTF-8, one line per
//   start, to calls.log beside the executable, where folder is the working
//   folder it was started in.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "util/platform.h"
#include "util/process.h"

namespace {

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

// The program's own Windows-1251 form; the tests pass ASCII and Russian only.
std::string Cp1251(const std::wstring& w) {
  auto r = kw::NarrowName(w.c_str());
  return r ? *r : std::string();
}

void AppendFile(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD done = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  CloseHandle(h);
}

int Record(int argc, wchar_t** argv) {
  std::wstring exe(MAX_PATH * 4, L'\0');
  exe.resize(GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size())));
  std::wstring log = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"calls.log";
  std::wstring cwd(GetCurrentDirectoryW(0, nullptr), L'\0');
  cwd.resize(GetCurrentDirectoryW(static_cast<DWORD>(cwd.size()), cwd.data()));
  std::string line = Utf8(cwd) + "|";
  for (int i = 1; i < argc; ++i) line += "[" + Utf8(argv[i]) + "]";
  AppendFile(log, line + "\n");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"--hold-guard" && argc == 3) {
    bool ok = static_cast<bool>(kw::CheckSingleInstanceNamed(Cp1251(argv[2])));
    std::printf("%d\n", ok ? 1 : 0);
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
  }
  if (mode == L"--hold-guard-and-start" && argc >= 4) {
    std::vector<std::string> args;
    for (int i = 4; i < argc; ++i) args.push_back(Cp1251(argv[i]));
    bool ok = static_cast<bool>(kw::CheckSingleInstanceNamed(Cp1251(argv[2]))) &&
              static_cast<bool>(kw::RunCommand(Cp1251(argv[3]), args, kw::kShowMaximized));
    return ok ? 0 : 1;
  }
  if (mode == L"--linger" && argc == 3) {
    std::wstring part = std::wstring(argv[2]) + L".part";
    AppendFile(part, std::to_string(GetCurrentProcessId()));
    MoveFileExW(part.c_str(), argv[2], MOVEFILE_REPLACE_EXISTING);
    Sleep(60000);
    return 0;
  }
  return Record(argc, argv);
}
