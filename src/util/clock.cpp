/*
 * Supplies the current local time and year, and formats a DateTime as text. Now asks the
 * replacement clock if one is set and the system otherwise; CurrentYear reads through Now, so a
 * replacement reaches both. A mutex guards the replacement, while the cached year lives in two
 * atomics that SetClockForTesting invalidates.
 */
#include "util/clock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <utility>

namespace kw {

namespace {

std::mutex& ClockMutex() {
  static std::mutex m;
  return m;
}

std::function<DateTime()>& TestClock() {
  static std::function<DateTime()> clock;
  return clock;
}

// CurrentYear's cache: the year and the steady-clock minute it was read in.
std::atomic<int> cached_year{0};
std::atomic<long long> cached_minute{-1};

long long SteadyMinute() {
  return std::chrono::duration_cast<std::chrono::minutes>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

DateTime SystemNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &now);
#else
  localtime_r(&now, &tm);
#endif
  DateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second shows as :59
  return t;
}

}  // namespace

DateTime Now() {
  // The function is copied under the lock but called after it is released, so a clock that itself
  // calls Now or SetClockForTesting cannot deadlock.
  std::function<DateTime()> clock;
  {
    std::lock_guard<std::mutex> lock(ClockMutex());
    clock = TestClock();
  }
  return clock ? clock() : SystemNow();
}

void SetClockForTesting(std::function<DateTime()> clock) {
  {
    std::lock_guard<std::mutex> lock(ClockMutex());
    TestClock() = std::move(clock);
  }
  cached_minute.store(-1);
}

int CurrentYear() {
  const long long minute = SteadyMinute();
  if (cached_minute.load() != minute) {
    // The year is stored before its minute: a thread that sees the new minute must not pick up the
    // old year.
    cached_year.store(Now().year);
    cached_minute.store(minute);
  }
  return cached_year.load();
}

// printf's %d conversions do not depend on the locale (no grouping without the ' flag).
std::string FormatDate(const DateTime& t) {
  // Three ints of at most 11 characters, two dots and the terminator need 36 bytes, so even absurd
  // field values fit.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", t.day, t.month, t.year);
  return buf;
}

std::string FormatTime(const DateTime& t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

std::string FormatDateTime(const DateTime& t) {
  return FormatDate(t) + " " + FormatTime(t);
}

std::string ClockText(const DateTime& t) {
  if (t.hour == 0 && t.minute == 0 && t.second == 0) return FormatDate(t);
  return FormatDateTime(t);
}

}  // namespace kw
