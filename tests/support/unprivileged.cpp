/*
 * Runs permission checks without root's rights: directly when the process is not root, else in a
 * forked child that becomes nobody, while the parent waits and turns the exit status into a test
 * failure or a returned reason.
 */
#ifndef _WIN32

#include "support/unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace kw::test {

std::string AsUnprivileged(const std::string& tree, const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return {};
  }
  const passwd* pw = ::getpwnam("nobody");
  if (!pw) return "there is no user nobody to run as";
  const uid_t uid = pw->pw_uid;
  const gid_t gid = pw->pw_gid;
  namespace fs = std::filesystem;
  if (::lchown(tree.c_str(), uid, gid) != 0) return "cannot hand " + tree + " over to nobody";
  for (const auto& e : fs::recursive_directory_iterator(tree))
    if (::lchown(e.path().c_str(), uid, gid) != 0)
      return "cannot hand " + e.path().string() + " over";
  // Output still buffered here would be copied into the child and printed twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    // The user id goes last: after setuid the process may no longer change its groups. Status 3
    // keeps this failure apart from a failed check, which gives 1.
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(3);
    body();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return "lost the child running as nobody";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return "cannot give up root";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the checks run as nobody failed (their messages are above), status " << status;
  return {};
}

}  // namespace kw::test

#endif
