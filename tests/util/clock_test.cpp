/*
 * Checks how a DateTime is written as text and how the replaceable clock behind Now works. The
 * formatting tests use fixed values; the clock tests install a function with SetClockForTesting,
 * read it through Now and then compare the restored clock with the C library's. The installed
 * function is shared by the whole process, so the fixture clears it after each test.
 */
#include "util/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace kw {
namespace {

std::tm LocalTime(std::time_t t) {
  std::tm tm{};
#ifdef _WIN32
  // The two calls take their arguments in opposite order: the result comes first on Windows, the
  // time first on POSIX.
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  return tm;
}

// Restores the system clock after each test, whatever happens.
class ClockTest : public testing::Test {
 protected:
  void TearDown() override { SetClockForTesting({}); }
};

TEST_F(ClockTest, Formats) {
  const DateTime t{2024, 3, 5, 8, 7, 9};
  EXPECT_EQ(FormatDate(t), "05.03.2024");
  EXPECT_EQ(FormatTime(t), "08:07:09");
  EXPECT_EQ(FormatDateTime(t), "05.03.2024 08:07:09");
  const DateTime u{1999, 12, 31, 23, 59, 59};
  EXPECT_EQ(FormatDateTime(u), "31.12.1999 23:59:59");
  const DateTime early{987, 1, 2, 0, 0, 0};
  EXPECT_EQ(FormatDate(early), "02.01.0987");  // four-digit year
}

TEST_F(ClockTest, ClockTextLeavesOutExactMidnight) {
  struct Case {
    DateTime t;
    const char* text;
  };
  const Case cases[] = {
      {{2024, 3, 5, 0, 0, 0}, "05.03.2024"},
      {{2024, 3, 5, 0, 0, 1}, "05.03.2024 00:00:01"},
      {{2024, 3, 5, 0, 1, 0}, "05.03.2024 00:01:00"},
      {{2024, 3, 5, 1, 0, 0}, "05.03.2024 01:00:00"},
      {{2024, 3, 5, 12, 30, 0}, "05.03.2024 12:30:00"},
      {{2024, 3, 5, 23, 59, 59}, "05.03.2024 23:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ClockText(c.t), c.text);
  }
}

TEST_F(ClockTest, FixedClockReplacesTheSystemClock) {
  int calls = 0;
  SetClockForTesting([&calls] {
    ++calls;
    return DateTime{2024, 2, 29, 23, 59, 58};
  });
  const DateTime t = Now();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(FormatDateTime(t), "29.02.2024 23:59:58");
  // A second call must ask the function again, so a test may move its time between calls.
  Now();
  EXPECT_EQ(calls, 2);
}

TEST_F(ClockTest, EmptyFunctionRestoresTheSystemClock) {
  SetClockForTesting([] { return DateTime{1990, 1, 1, 0, 0, 0}; });
  EXPECT_EQ(Now().year, 1990);
  SetClockForTesting({});

  // The system clock agrees with localtime around the call.
  const std::time_t before = std::time(nullptr);
  // The hour or date may change during the call, so each field may match either side: with
  // 23:59:59 before and 00:00:00 after, hours 23 and 0 both pass.
  const DateTime now = Now();
  const std::time_t after = std::time(nullptr);
  const std::tm lo = LocalTime(before);
  const std::tm hi = LocalTime(after);
  EXPECT_GE(now.year, 2024);
  // tm_year counts from 1900 and tm_mon from 0: December 2026 is 126 and 11.
  EXPECT_TRUE(now.year == lo.tm_year + 1900 || now.year == hi.tm_year + 1900);
  EXPECT_TRUE(now.month == lo.tm_mon + 1 || now.month == hi.tm_mon + 1);
  EXPECT_TRUE(now.day == lo.tm_mday || now.day == hi.tm_mday);
  EXPECT_TRUE(now.hour == lo.tm_hour || now.hour == hi.tm_hour);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.minute, 0);
  EXPECT_LE(now.minute, 59);
  EXPECT_GE(now.second, 0);
  EXPECT_LE(now.second, 59);
}

}  // namespace
}  // namespace kw
