/*
 * Runs the KW_ACTORDER_EXE program as a child process and returns its exit code with all it
 * printed. The POSIX branch goes through popen, the Windows one through CreateProcessW, and each
 * quotes arguments to suit whoever splits them. Both drain the pipe before waiting for the exit,
 * because a child stuck on a full pipe would never end. If the pipe can't be opened, the result
 * keeps its code of -1 and empty text.
 */
#include "cli/run_actorder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <cstdio>

namespace kw::test {

#ifndef _WIN32

std::string Quote(const std::string& s) {
  std::string q = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds \' and reopens
  // it: a'b becomes 'a'\''b'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Arguments in UTF-8, through the shell.
RunResult Actorder(const std::vector<std::string>& args, const std::string& cwd) {
  RunResult r;
  std::string cmd = (cwd.empty() ? std::string() : "cd " + Quote(cwd) + " && ") + KW_ACTORDER_EXE;
  for (const auto& a : args) cmd += " " + Quote(a);
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

#else

namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  // The first call only measures. With an explicit length, no terminator is counted.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

// One argument as the C run-time splits the command line back.
std::wstring Quote(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: \" becomes \\\", two for the backslash and one
    // for the quote.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // The closing quote follows, so a trailing run is doubled too.
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace

// Arguments in UTF-8, without a shell. The console's text mode ends lines in
// CR LF; they come back as LF.
RunResult Actorder(const std::vector<std::string>& args, const std::string& cwd) {
  RunResult r;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &sa, 0)) return r;
  // The child inherits only the write end.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  std::wstring line = Quote(Wide(KW_ACTORDER_EXE));
  for (const auto& a : args) line += L" " + Quote(Wide(a));
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = write_end;
  si.hStdError = write_end;
  PROCESS_INFORMATION pi = {};
  BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                cwd.empty() ? nullptr : Wide(cwd).c_str(), &si, &pi);
  // While this copy stays open, ReadFile would never see the end of the pipe.
  CloseHandle(write_end);
  if (started) {
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(read_end, buf, sizeof buf, &n, nullptr) && n > 0) r.out.append(buf, n);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    r.code = static_cast<int>(code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  CloseHandle(read_end);
  for (std::size_t p; (p = r.out.find("\r\n")) != std::string::npos;) r.out.erase(p, 1);
  return r;
}

#endif

}  // namespace kw::test
