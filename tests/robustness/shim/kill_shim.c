// Loaded with LD_PRELOAD into a program under test: counts the calls that
// change the disk (writes to files, also through C streams, renames, folder creation and removal,
// unlinks) and, at the Nth of them, kills the process before the call
// (KW_SHIM_KILL_AT=N) or makes the call fail (KW_SHIM_FAIL_AT=N). With
// KW_SHIM_COUNT_FILE the number of calls made is written there at exit.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

static long g_calls;

static long EnvNumber(const char* name) {
  const char* v = getenv(name);
  return v && *v ? atol(v) : -1;
}

#define REAL(type, name) ((type)dlsym(RTLD_NEXT, name))

// True when this call is to fail with `fail_errno`; never returns when it is to be killed.
static int Step(int fail_errno) {
  static long kill_at = -2, fail_at = -2;
  if (kill_at == -2) {
    kill_at = EnvNumber("KW_SHIM_KILL_AT");
    fail_at = EnvNumber("KW_SHIM_FAIL_AT");
  }
  const long n = __atomic_add_fetch(&g_calls, 1, __ATOMIC_SEQ_CST);
  if (n == kill_at) raise(SIGKILL);
  if (n == fail_at) {
    errno = fail_errno;
    return 1;
  }
  return 0;
}

__attribute__((destructor)) static void WriteCount(void) {
  const char* path = getenv("KW_SHIM_COUNT_FILE");
  if (!path || !*path) return;
  ssize_t (*real_write)(int, const void*, size_t) =
      REAL(ssize_t (*)(int, const void*, size_t), "write");
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char buf[32];
  int len = snprintf(buf, sizeof buf, "%ld\n", __atomic_load_n(&g_calls, __ATOMIC_SEQ_CST));
  if (len > 0) (void)real_write(fd, buf, (size_t)len);
  close(fd);
}

// The terminal's output is no file the program saves.
ssize_t write(int fd, const void* buf, size_t n) {
  static ssize_t (*real)(int, const void*, size_t);
  if (!real) real = REAL(ssize_t (*)(int, const void*, size_t), "write");
  if (fd > 2 && Step(ENOSPC)) return -1;
  return real(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) {
  static ssize_t (*real)(int, const void*, size_t, off_t);
  if (!real) real = REAL(ssize_t (*)(int, const void*, size_t, off_t), "pwrite");
  if (fd > 2 && Step(ENOSPC)) return -1;
  return real(fd, buf, n, off);
}

// SQLite (the register index) writes its pages through this one.
ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t off) {
  static ssize_t (*real)(int, const void*, size_t, off64_t);
  if (!real) real = REAL(ssize_t (*)(int, const void*, size_t, off64_t), "pwrite64");
  if (fd > 2 && Step(ENOSPC)) return -1;
  return real(fd, buf, n, off);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
  static ssize_t (*real)(int, const struct iovec*, int);
  if (!real) real = REAL(ssize_t (*)(int, const struct iovec*, int), "writev");
  if (fd > 2 && Step(ENOSPC)) return -1;
  return real(fd, iov, count);
}

// Libraries that write through the C streams (libxlsxwriter's zip) reach
// the system inside libc, past the write above.
size_t fwrite(const void* buf, size_t size, size_t count, FILE* stream) {
  static size_t (*real)(const void*, size_t, size_t, FILE*);
  if (!real) real = REAL(size_t (*)(const void*, size_t, size_t, FILE*), "fwrite");
  if (fileno(stream) > 2 && Step(ENOSPC)) return 0;
  return real(buf, size, count, stream);
}

int rename(const char* from, const char* to) {
  static int (*real)(const char*, const char*);
  if (!real) real = REAL(int (*)(const char*, const char*), "rename");
  if (Step(EIO)) return -1;
  return real(from, to);
}

int renameat(int fd1, const char* from, int fd2, const char* to) {
  static int (*real)(int, const char*, int, const char*);
  if (!real) real = REAL(int (*)(int, const char*, int, const char*), "renameat");
  if (Step(EIO)) return -1;
  return real(fd1, from, fd2, to);
}

int renameat2(int fd1, const char* from, int fd2, const char* to, unsigned flags) {
  static int (*real)(int, const char*, int, const char*, unsigned);
  if (!real) real = REAL(int (*)(int, const char*, int, const char*, unsigned), "renameat2");
  if (Step(EIO)) return -1;
  return real(fd1, from, fd2, to, flags);
}

int mkdir(const char* path, mode_t mode) {
  static int (*real)(const char*, mode_t);
  if (!real) real = REAL(int (*)(const char*, mode_t), "mkdir");
  if (Step(ENOSPC)) return -1;
  return real(path, mode);
}

int mkdirat(int fd, const char* path, mode_t mode) {
  static int (*real)(int, const char*, mode_t);
  if (!real) real = REAL(int (*)(int, const char*, mode_t), "mkdirat");
  if (Step(ENOSPC)) return -1;
  return real(fd, path, mode);
}

int unlink(const char* path) {
  static int (*real)(const char*);
  if (!real) real = REAL(int (*)(const char*), "unlink");
  if (Step(EIO)) return -1;
  return real(path);
}

int unlinkat(int fd, const char* path, int flags) {
  static int (*real)(int, const char*, int);
  if (!real) real = REAL(int (*)(int, const char*, int), "unlinkat");
  if (Step(EIO)) return -1;
  return real(fd, path, flags);
}

int rmdir(const char* path) {
  static int (*real)(const char*);
  if (!real) real = REAL(int (*)(const char*), "rmdir");
  if (Step(EIO)) return -1;
  return real(path);
}
