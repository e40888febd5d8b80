/*
 * Checks the date and time helpers row by row: a table pairs input with the expected result, and a
 * loop runs the functions on it and labels failures with the row. The tests go from lenient checks
 * (IsDate, IsTime, IsNumber) and in-place normalising, through month lengths and day numbers, to
 * the strict readers SplitDate and SplitTime and the day and hour sums. The rows also fix where
 * these layers disagree, since a text that IsDate accepts can be refused by SplitDate. The shared
 * state is the testing clock, which has to be set before a two-digit year is read.
 */
#include "util/dates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "util/clock.h"

namespace kw {
namespace {

// Two-digit years follow the current year: every test here runs in 2026
// unless it sets another year.
class DatesTest : public ::testing::Test {
 protected:
  // Pins the clock before the test body runs, so a row such as "29.02.44" means 2044 whatever the
  // real year is.
  void SetUp() override { SetYear(2026); }
  // Runs after a failed test too, so a year pinned here, or by a test's own SetYear call, does not
  // stay behind for later tests in the same process.
  void TearDown() override { SetClockForTesting({}); }
  // May be called again in the middle of a test; the latest year then holds. The lambda captures
  // the year by value, because it is called long after this function has returned.
  static void SetYear(int year) {
    SetClockForTesting([year] { return DateTime{year, 6, 15, 12, 0, 0}; });
  }
};
// The empty subclasses inherit the pinned clock and give each group its own suite name, so that a
// filter such as DatesSplitTest.* runs one group alone.
class DatesCheckTest : public DatesTest {};
class DatesNormalizeTest : public DatesTest {};
class DatesCalendarTest : public DatesTest {};
class DatesSplitTest : public DatesTest {};
class DatesComputeTest : public DatesTest {};

// ---------------------------------------------------------------- date and time checks

struct ValidityCase {
  const char* text;
  // The Is function must return exactly this. The matching Check function returns 0 for true and
  // its own code for false: 1 for a number, 2 for a date, 3 for a time.
  bool valid;
};

// Fields are cut by position after trimming, not at separators: day in characters 1-2, month in
// 4-5, year from 7 to at most 10. So "5.3.2024" yields the month ".2", and "05.03.-2024" loses its
// last digit. The year must be 1583 or later, which is why 202 fails. Two-digit years are widened
// before the leap check: with the clock in 2026, 44 becomes 2044 and 48 becomes 1948, both leap
// years.
TEST_F(DatesCheckTest, IsDate) {
  const ValidityCase cases[] = {
      // The cases users meet.
      {"05.03.2024", true},
      {"05/03/2024", true},
      {"5.3.2024", false},   // the month field is ".2", whose whole part is 0
      {"01.02.202", false},  // length 9
      {"01.02.2024 08:30", true},
      {"01.01.15", true},
      {"01.01.16", true},
      {"29.02.2000", true},
      {"29.02.1900", false},
      {"29.02.2023", false},
      {"01.01.1582", false},
      {"01.01.1583", true},
      {"31.04.2024", false},
      // Lengths and trimming.
      {"", false},
      {"        ", false},
      {"1.1.24", false},
      {"01.01.2", false},
      {"  05.03.2024  ", true},
      {"01.01.2024xyz", true},  // characters after position 10 are ignored
      // Any separators.
      {"05-03-24", true},
      {"05x03y2024", true},
      {"05\t03\t2024", true},
      // Two-digit years.
      {"31.12.99", true},   // 1999
      {"29.02.00", true},   // 2000, leap
      {"29.02.16", true},   // 2016, leap
      {"29.02.17", false},  // 2017
      {"29.02.44", true},   // 2044, leap
      {"29.02.48", true},   // 1948, leap
      // Field ranges.
      {"00.01.2024", false},
      {"32.01.2024", false},
      {"31.01.2024", true},
      {"30.02.2024", false},
      {"01.00.2024", false},
      {"01.13.2024", false},
      {"31.12.9999", true},
      {"01.01.0000", false},
      // Fields that do not convert.
      {"ab.01.2024", false},
      {"01.ab.2024", false},
      {"01.01.abcd", false},
      {"01.01.ab", false},
      {"01.01.24xx", false},  // length 10: the year field is "24xx"
      {"1,.01.2024", false},  // a comma is no decimal separator
      {"1e.01.2024", false},
      // The real-number rule: absolute value of the whole part.
      {"-5.03.2024", true},
      {"+5.03.2024", true},
      {"05.-3.2024", true},
      {"5..03.2024", true},    // day "5." is 5
      {".5.03.2024", false},   // day ".5" is 0
      {"05. 3.2024", true},    // month " 3" is read as 3
      {"01.01.2e03", true},    // year 2000 in exponent form
      {"05.03.-2024", false},  // the year field is "-202", year 202
  };
  for (const ValidityCase& c : cases) {
    // Adds the input to the message of any failure in this pass of the loop; without it a failure
    // would show the values but not the row.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsDate(c.text), c.valid);
    EXPECT_EQ(CheckDate(c.text), c.valid ? 0 : 2);
  }
}

// The trimmed text must be 5 or 8 characters long, with fields at 1-2, 4-5 and 7-8. "12345"
// therefore passes as 12, separator "3", 45, while "12:30:5" fails on its length before its fields
// matter. Hours stop at 23, so 24:00 is not midnight.
TEST_F(DatesCheckTest, IsTime) {
  const ValidityCase cases[] = {
      // The cases users meet.
      {"08.30", true},
      {"8:30", false},  // length 4
      {"24:00", false},
      {"23:59:59", true},
      {"ab:cd", false},
      {"12:ab", false},
      // More.
      {"", false},
      {"00:00", true},
      {"00:00:00", true},
      {"23:59", true},
      {"12:60", false},
      {"12:30:60", false},
      {"12:30:5", false},  // length 7
      {"12:30:", false},   // length 6
      {"12:30:00:00", false},
      {" 08:30 ", true},
      {"12345", true},  // any character separates
      {"12:30:ab", false},
      {"1e:00", false},
      {"-8:30", true},   // |-8| = 8
      {"12:3.", true},   // "3." is 3
      {"12,30", true},   // the separator may be a comma
      {"1,:30", false},  // but not inside a field
  };
  for (const ValidityCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsTime(c.text), c.valid);
    EXPECT_EQ(CheckTime(c.text), c.valid ? 0 : 3);
  }
}

// The syntax is narrower than that of strtod, which would also take "nan", "inf" and "0x10". A
// comma is refused here; turning it into a point is the job of TypedNumberText.
TEST_F(DatesCheckTest, IsNumber) {
  const ValidityCase cases[] = {
      {"12.5", true}, {"12,5", false}, {"", false},     {"   ", false}, {" 7 ", true},
      {"-1e3", true}, {"+0.5", true},  {".5", true},    {"5.", true},   {"abc", false},
      {"nan", false}, {"inf", false},  {"0x10", false}, {"$10", false}, {"1 000", false},
  };
  for (const ValidityCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsNumber(c.text), c.valid);
    EXPECT_EQ(CheckNumber(c.text), c.valid ? 0 : 1);
  }
}

// One comma is turned into a point, and the new text is kept if it then reads as a number.
// "1200,5" becomes "1200.5", but "1.200,5" would become "1.200.5", which is no number, so the
// typed text comes back with its comma. No thousands separator is understood, neither a point nor
// a blank.
TEST_F(DatesCheckTest, TypedNumbersTakeADecimalComma) {
  struct Case {
    const char* typed;
    const char* stored;
    bool number;
    // Compared when number is true; the 0 in the other rows is filler.
    double value;
  };
  const Case cases[] = {
      {"1200,5", "1200.5", true, 1200.5},
      {" 6,5 ", "6.5", true, 6.5},
      {"12.5", "12.5", true, 12.5},
      {",5", ".5", true, 0.5},
      {"-0,25", "-0.25", true, -0.25},
      {"7", "7", true, 7},
      {"1,2,3", "1,2,3", false, 0},
      {"1.200,5", "1.200,5", false, 0},
      {"12,", "12.", true, 12},
      {"abc,d", "abc,d", false, 0},
      {",", ",", false, 0},
      {"", "", false, 0},
      {"1 200,5", "1 200,5", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(TypedNumberText(c.typed), c.stored);
    const std::optional<double> v = TypedNumber(c.typed);
    // An ASSERT, because the next step dereferences the optional. After a mere EXPECT a row that
    // wrongly gave no value would go on to read an empty optional, which is undefined behaviour.
    ASSERT_EQ(v.has_value(), c.number);
    if (c.number) {
      EXPECT_DOUBLE_EQ(*v, c.value);
    }
  }
}

// The month is judged before the day: month 13 with day 0 gives 102, not 101. The day limit then
// depends on the year, so 29 February passes in 2000 and 2024 but fails in 1900 and 2023.
TEST_F(DatesCheckTest, ValidateDate) {
  struct Case {
    int year, month, day, code;
  };
  const Case cases[] = {
      {2024, 2, 29, 0},   {2023, 2, 29, 101},    {1900, 2, 29, 101},     {2000, 2, 29, 0},
      {2024, 1, 0, 101},  {2024, 1, 31, 0},      {2024, 1, 32, 101},     {2024, 4, 31, 101},
      {2024, 0, 1, 102},  {2024, 13, 1, 102},    {2024, 13, 0, 102},     {2024, 0, 40, 102},
      {0, 1, 1, 0},  // the year is not checked here
      {65535, 12, 31, 0}, {2024, 65535, 1, 102}, {2024, 12, 65535, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    // The rows hold int and the function takes 16-bit values. All rows lie within 0 to 65535, so
    // the casts change nothing; a row with -1 would silently be tested as 65535.
    EXPECT_EQ(ValidateDate(static_cast<std::uint16_t>(c.year), static_cast<std::uint16_t>(c.month),
                           static_cast<std::uint16_t>(c.day)),
              c.code);
  }
}

// With several bad fields the rightmost one decides the code: 24:60:00 gives 102 and 24:60:60
// gives 103. This is the reverse of reporting the first error found from left to right.
TEST_F(DatesCheckTest, ValidateTime) {
  struct Case {
    int hour, minute, second, code;
  };
  const Case cases[] = {
      {0, 0, 0, 0},     {23, 59, 59, 0},  {24, 0, 0, 101},  {0, 60, 0, 102},   {0, 0, 60, 103},
      {24, 60, 0, 102}, {24, 0, 60, 103}, {0, 60, 60, 103}, {24, 60, 60, 103}, {65535, 0, 0, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" +
                 std::to_string(c.second));
    EXPECT_EQ(ValidateTime(static_cast<std::uint16_t>(c.hour), static_cast<std::uint16_t>(c.minute),
                           static_cast<std::uint16_t>(c.second)),
              c.code);
  }
}

// ---------------------------------------------------------------- normalising

TEST_F(DatesNormalizeTest, Dates) {
  // The three functions differ in what they do with a bad date. For " 31/04/2024 " NormalizeDate
  // leaves the string untouched, blanks included, DateCopyOrEmpty gives an empty string, and
  // NormalizeDateCopy trims it but keeps the slashes. For a good date all three agree: " 05-03-24
  // " is trimmed and characters 3 and 6 become points, giving "05.03.24".
  struct Case {
    const char* in;
    bool valid;
    const char* normalized;  // NormalizeDate's result (the input when invalid)
    const char* or_empty;    // DateCopyOrEmpty
    const char* copy;        // NormalizeDateCopy
  };
  const Case cases[] = {
      {"05/03/2024", true, "05.03.2024", "05.03.2024", "05.03.2024"},
      {"05.03.2024", true, "05.03.2024", "05.03.2024", "05.03.2024"},
      {" 05-03-24 ", true, "05.03.24", "05.03.24", "05.03.24"},
      {"01.02.2024 08:30", true, "01.02.2024 08:30", "01.02.2024 08:30", "01.02.2024 08:30"},
      {"01/02/2024 08:30", true, "01.02.2024 08:30", "01.02.2024 08:30", "01.02.2024 08:30"},
      {"05. 3.2024", true, "05. 3.2024", "05. 3.2024", "05. 3.2024"},  // only 3 and 6 change
      {"31.04.2024", false, "31.04.2024", "", "31.04.2024"},
      {" 31.04.2024 ", false, " 31.04.2024 ", "", "31.04.2024"},
      {" 31/04/2024 ", false, " 31/04/2024 ", "", "31/04/2024"},
      {"", false, "", "", ""},
      {"   ", false, "   ", "", ""},
      {"5.3.2024", false, "5.3.2024", "", "5.3.2024"},
  };
  for (const Case& c : cases) {
    // The brackets make leading and trailing blanks visible in a failure message.
    SCOPED_TRACE(std::string("[") + c.in + "]");
    // NormalizeDate edits its argument, so it gets a string of its own while the other two still
    // see the original input.
    std::string s = c.in;
    EXPECT_EQ(NormalizeDate(s), c.valid);
    EXPECT_EQ(s, c.normalized);
    EXPECT_EQ(DateCopyOrEmpty(c.in), c.or_empty);
    EXPECT_EQ(NormalizeDateCopy(c.in), c.copy);
  }
}

TEST_F(DatesNormalizeTest, Times) {
  // A valid time is trimmed and gets colons at characters 3 and 6. An invalid one keeps its blanks
  // in both functions, unlike NormalizeDateCopy, which trims; hence a single expected text serves
  // both here.
  struct Case {
    const char* in;
    bool valid;
    const char* out;
  };
  const Case cases[] = {
      {"08.30", true, "08:30"},
      {"08:30", true, "08:30"},
      {" 23.59.59 ", true, "23:59:59"},
      {"12 30", true, "12:30"},
      {"8:30", false, "8:30"},
      {" 8:30 ", false, " 8:30 "},  // an invalid time is returned exactly as given
      {"24:00", false, "24:00"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.in + "]");
    std::string s = c.in;
    EXPECT_EQ(NormalizeTime(s), c.valid);
    EXPECT_EQ(s, c.out);
    EXPECT_EQ(NormalizeTimeCopy(c.in), c.out);
  }
}

// ---------------------------------------------------------------- calendar

TEST_F(DatesCalendarTest, MonthLen) {
  struct Case {
    int year, month, days;
    bool ok;
    // Month 0 or 13 gives -1, not the length of the nearest month, so a caller must test for it
    // before using the result as a length.
    int clamped;
  };
  const Case cases[] = {
      {2024, 1, 31, true, 31},  {2024, 2, 29, true, 29}, {2023, 2, 28, true, 28},
      {1900, 2, 28, true, 28},  {2000, 2, 29, true, 29}, {2024, 4, 30, true, 30},
      {2024, 12, 31, true, 31}, {2024, 0, 0, false, -1}, {2024, 13, 0, false, -1},
      {2024, -1, 0, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    const MonthLength m = MonthLen(c.year, c.month);
    EXPECT_EQ(m.days, c.days);
    EXPECT_EQ(m.ok, c.ok);
    EXPECT_EQ(MonthLenClamped(c.year, c.month), c.clamped);
  }
}

// Differences from 1 January 1583 are compared, so the numbering may start anywhere. The range
// covers century years that are leap (1600, 2000, 2400) and ones that are not (1700, 1800, 1900).
TEST_F(DatesCalendarTest, DayNumberAgreesWithTheGregorianCalendar) {
  // Compared with the C++20 calendar for every day from 1583 to 2400.
  using namespace std::chrono;
  const sys_days origin = sys_days{year{1583} / January / 1};
  const long origin_number = DayNumber(1583, 1, 1);
  // The step is taken on the day count, so the standard library decides where months and years
  // turn over, independently of the code under test.
  for (sys_days d = origin; d <= sys_days{year{2400} / December / 31}; d += days{1}) {
    const year_month_day ymd{d};
    const int y = static_cast<int>(ymd.year());
    // The chrono month and day convert explicitly to unsigned, hence the two casts; the year
    // converts straight to int.
    const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    const int dd = static_cast<int>(static_cast<unsigned>(ymd.day()));
    // Stops at the first wrong day, since one misplaced leap day would make all the later days
    // fail too.
    ASSERT_EQ(DayNumber(y, m, dd) - origin_number, (d - origin).count())
        << y << "-" << m << "-" << dd;
  }
}

// The result is the second date minus the first, with its sign. A refused date gives 0 days, the
// same as two equal dates, so ok has to be read first. Year 70000 must be refused before any
// narrowing: cut to 16 bits it would become 4464, a year that looks valid.
TEST_F(DatesCalendarTest, DateDiffDays) {
  struct Case {
    int y1, m1, d1, y2, m2, d2;
    long days;
    bool ok;
  };
  const Case cases[] = {
      {2023, 12, 31, 2024, 1, 1, 1, true},  {2024, 1, 1, 2023, 12, 31, -1, true},
      {2035, 2, 28, 2035, 3, 1, 1, true},   {2024, 2, 28, 2024, 3, 1, 2, true},
      {2000, 1, 1, 2001, 1, 1, 366, true},  {1583, 1, 1, 1583, 1, 1, 0, true},
      {1582, 12, 31, 1583, 1, 1, 0, false},  // before 1583
      {1583, 1, 1, 1582, 12, 31, 0, false}, {2024, 2, 30, 2024, 3, 1, 0, false},
      {2024, 3, 1, 2024, 13, 1, 0, false},  {2024, 1, 0, 2024, 1, 1, 0, false},
      {2024, -1, 1, 2024, 1, 1, 0, false},  {2024, 1, -1, 2024, 1, 1, 0, false},
      {70000, 1, 1, 2024, 1, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y1 << "-" << c.m1 << "-" << c.d1 << " " << c.y2 << "-"
                                    << c.m2 << "-" << c.d2);
    const DayDifference r = DateDiffDays(c.y1, c.m1, c.d1, c.y2, c.m2, c.d2);
    EXPECT_EQ(r.days, c.days);
    EXPECT_EQ(r.ok, c.ok);
  }
}

// ---------------------------------------------------------------- two-digit years

TEST_F(DatesTest, TwoDigitYearsFollowTheCurrentYear) {
  // The window runs from 79 years before the current year to 20 after it. In 2026 that is 1947 to
  // 2046, so 46 is 2046 and 47 is 1947. In 2085 it is 2006 to 2105, so 5 crosses into the next
  // century and 6 does not.
  struct Case {
    int now, two_digits, year;
  };
  const Case cases[] = {
      {2026, 26, 2026}, {2026, 0, 2000},  {2026, 46, 2046}, {2026, 47, 1947},
      {2026, 99, 1999}, {2015, 15, 2015}, {2015, 35, 2035}, {2015, 36, 1936},
      {2085, 5, 2105},  {2085, 6, 2006},  {2099, 19, 2119}, {2100, 99, 2099},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.now) + ": " + std::to_string(c.two_digits));
    // Has to come before the call below, which takes the current year from the clock.
    SetYear(c.now);
    EXPECT_EQ(TwoDigitYear(c.two_digits), c.year);
  }
  // What the act date and the stamps read goes with it.
  SetYear(2026);
  EXPECT_EQ(SplitDate("18.12.26").year, 2026);
  SetYear(2003);
  // The same text as above moves back a century, because the window in 2003 ends at 2023 and 26
  // lies beyond it.
  EXPECT_EQ(SplitDate("18.12.26").year, 1926);
}

// ---------------------------------------------------------------- strict readers

TEST_F(DatesSplitTest, SplitDate) {
  // Stricter than IsDate: the trimmed text must be exactly 8 or 10 characters long, so a date with
  // a time behind it is refused. The window applies to the 8-character form; "01.01.0024" keeps
  // the year 24, whereas "01.01.24" would be 2024.
  struct Case {
    const char* text;
    bool ok;
    int year, month, day;
  };
  const Case cases[] = {
      {"05.03.2024", true, 2024, 3, 5},
      {" 05/03/2024 ", true, 2024, 3, 5},
      {"05/03/24", true, 2024, 3, 5},
      {"01.01.15", true, 2015, 1, 1},
      {"01.01.16", true, 2016, 1, 1},
      {"18.12.26", true, 2026, 12, 18},
      {"31.12.46", true, 2046, 12, 31},  // the window's far end: this year and 20 more
      {"01.01.47", true, 1947, 1, 1},
      {"01.01.00", true, 2000, 1, 1},
      {"01.01.99", true, 1999, 1, 1},
      {"29.02.2024", true, 2024, 2, 29},
      {"01.01.0024", true, 24, 1, 1},        // no year limit here; DateDiffDays has it
      {"05. 3.2024", true, 2024, 3, 5},      // blanks around a field, as TextToInt trims them
      {"01.02.2024 08:30", false, 0, 0, 0},  // length 16
      {"01.02.202", false, 0, 0, 0},
      {"01.02.20245", false, 0, 0, 0},
      {"1.2.24", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"5.3.2024", false, 0, 0, 0},
      {"31.04.2024", false, 0, 0, 0},
      {"29.02.2023", false, 0, 0, 0},
      {"00.01.2024", false, 0, 0, 0},
      {"01.00.2024", false, 0, 0, 0},
      {"01.13.2024", false, 0, 0, 0},
      {"ab.01.2024", false, 0, 0, 0},
      // Accepted by TextToInt but not plain digits: rejected (our decision).
      {"-5.03.2024", false, 0, 0, 0},
      {"+5.03.2024", false, 0, 0, 0},
      {"05.03.$7E8", false, 0, 0, 0},  // $7E8 = 2024
      {"$5.03.2024", false, 0, 0, 0},
      {"05.03.0x16", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const DateParts p = SplitDate(c.text);
    EXPECT_EQ(p.ok, c.ok);
    // Compared on refused rows too: a failed read leaves all three fields 0, not the ones that
    // happened to parse.
    EXPECT_EQ(p.year, c.year);
    EXPECT_EQ(p.month, c.month);
    EXPECT_EQ(p.day, c.day);
  }
}

TEST_F(DatesSplitTest, SplitTime) {
  // Missing seconds read as 0. A refused time is all zeros even if its first fields were good, as
  // in "12:30:60", and so looks like midnight; ok alone tells them apart. "12:3." passes IsTime
  // but is refused here.
  struct Case {
    const char* text;
    bool ok;
    int hour, minute, second;
  };
  const Case cases[] = {
      {"08:30", true, 8, 30, 0}, {"08.30", true, 8, 30, 0},    {" 23:59:59 ", true, 23, 59, 59},
      {"00:00", true, 0, 0, 0},  {"12: 5", true, 12, 5, 0},    {"24:00", false, 0, 0, 0},
      {"12:60", false, 0, 0, 0}, {"12:30:60", false, 0, 0, 0}, {"8:30", false, 0, 0, 0},
      {"1:30", false, 0, 0, 0},  {"12:30:5", false, 0, 0, 0},  {"", false, 0, 0, 0},
      {"ab:cd", false, 0, 0, 0}, {"12:3.", false, 0, 0, 0},    {"-1:30", false, 0, 0, 0},
      {"+1:30", false, 0, 0, 0}, {"$A:30", false, 0, 0, 0},    {"12:30:-1", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TimeParts p = SplitTime(c.text);
    EXPECT_EQ(p.ok, c.ok);
    EXPECT_EQ(p.hour, c.hour);
    EXPECT_EQ(p.minute, c.minute);
    EXPECT_EQ(p.second, c.second);
  }
}

// ---------------------------------------------------------------- computing

TEST_F(DatesComputeTest, DaysFromTo) {
  // The answer -1 has several meanings: a date that cannot be read or is before 1583, and a second
  // date that is earlier, even by a hundred years as in "01.01.24" to "01.01.1924". A two-digit
  // second year can be carried past the window: "31.12.2046" to "02.01.47" is 2 days, so 47 counts
  // as 2047 there. In the 36160 row the years are 1947 and 2046: 99 years of 365 days plus 25 leap
  // days.
  struct Case {
    const char* d1;
    const char* d2;
    long days;
  };
  const Case cases[] = {
      {"31.12.2023", "01.01.2024", 1},
      {"28.02.2035", "01.03.2035", 1},
      {"01.01.2024", "31.12.2023", -1},
      {"31.12.15", "01.01.16", 1},
      {"31.12.99", "01.01.00", 1},  // 1999 to 2000
      {"31.12.46", "01.01.47", 1},  // over the window's far end, still forward
      {"31.12.2046", "02.01.47", 2},
      {"01.01.47", "01.01.46", 36160},  // 1947 to 2046: no turn back
      {"01.01.24", "01.01.2024", 0},
      {"01.01.24", "01.01.1924", -1},
      {"05.03.2024", "05.03.2024", 0},
      {"28.02.2024", "01.03.2024", 2},
      {"01.01.2000", "01.01.2001", 366},
      {"", "01.01.2024", -1},
      {"01.01.2024", "", -1},
      {"01.01.1582", "01.01.2024", -1},  // SplitDate takes it, DateDiffDays does not
      {"31.04.2024", "01.05.2024", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.d1) + " -> " + c.d2);
    EXPECT_EQ(DaysFromTo(c.d1, c.d2), c.days);
  }
}

TEST_F(DatesComputeTest, TimeToHours) {
  // Hours plus minutes/60 plus seconds/3600: "01:30:36" is 1 + 0.5 + 0.01. A bad time gives 0, the
  // same as midnight. The 23:59:59 row divides by 60.0 because 59 / 60 in integers would be 0.
  struct Case {
    const char* text;
    double hours;
  };
  const Case cases[] = {
      {"01:30:36", 1.51},
      {"1:30", 0},
      {"08:30", 8.5},
      {"", 0},
      {"24:00", 0},
      {"00:00", 0},
      {"23:59:59", 23 + 59 / 60.0 + 59 / 3600.0},
      {"00:07:30", 0.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(TimeToHours(c.text), c.hours);
  }
}

// Shared by the two tests below, which expect different hours from the same kind of span.
struct SpanCase {
  const char* d1;
  const char* t1;
  const char* d2;
  const char* t2;
  double hours;
};

std::string Describe(const SpanCase& c) {
  return std::string(c.d1) + " " + c.t1 + " -> " + c.d2 + " " + c.t2;
}

// The sum is 24 hours per day between the dates plus the second time minus the first: 10:00 to
// 09:00 the next day is 24 + 9 - 10 = 23. With a missing or earlier second date no days are added,
// so 08:00 to 20:00 gives 12. On a single date, an end before the start gives 0, not a negative
// number.
TEST_F(DatesComputeTest, HoursBetween) {
  const SpanCase cases[] = {
      {"01.01.2024", "20:00", "02.01.2024", "08:00", 12},
      {"", "08:00", "", "17:30", 9.5},
      {"01.01.2024", "17:00", "01.01.2024", "08:00", 0},
      {"01.01.2024", "08:00", "01.01.2024", "17:30", 9.5},
      {"01.01.2024", "10:00", "03.01.2024", "10:00", 48},
      {"01.01.2024", "10:00", "02.01.2024", "09:00", 23},
      {"02.01.2024", "08:00", "01.01.2024", "20:00", 12},           // second date earlier: one day
      {"01.01.2024", "20:00", "", "22:00", 2},                      // one date missing
      {"01.01.2024", "00:00:00", "01.01.2024", "00:07:30", 0.125},  // seconds count
      {"01.01.2024", "xx", "01.01.2024", "06:00", 6},               // a bad time is 00:00
      {"31.12.23", "22:00", "01.01.24", "06:00", 8},                // 2023 to 2024
      {"31.12.26", "22:00", "01.01.27", "02:00", 4},                // this year's end
      {"31.12.46", "22:00", "01.01.47", "02:00", 4},                // the window's end
      {"01.01.2024", "12:00", "01.01.2024", "12:00", 0},
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(Describe(c));
    // The tolerance absorbs floating-point rounding and is far smaller than one second, about
    // 0.00028 hours, so a dropped second would still fail.
    EXPECT_NEAR(HoursBetween(c.d1, c.t1, c.d2, c.t2), c.hours, 1e-12);
  }
}

// Night is 22:00 to 06:00. From 10:00 on the 1st to 10:00 on the 3rd there are 2 hours on the
// first date, 8 on the 2nd and 6 on the last, 16 in all. Unlike HoursBetween, a missing or earlier
// second date gives 0 instead of falling back to the times alone, and seconds are dropped:
// 04:00:59 to 05:00:01 is exactly 1.
TEST_F(DatesComputeTest, NightHours) {
  // On one date the early and late parts add up: 04:00 to 23:00 is (6 - 4) + (23 - 22) = 3. If
  // both times lie in the same part, the plain difference is returned and can be negative: 05:00
  // to 04:00 gives -1, and 23:00 to 22:30 gives -0.5. Callers that add up nights must expect this.
  const SpanCase cases[] = {
      // The cases users meet.
      {"01.01.2024", "20:00", "02.01.2024", "08:00", 8},
      {"01.01.2024", "10:00", "03.01.2024", "10:00", 16},
      {"01.01.2024", "04:00", "01.01.2024", "23:00", 3},
      {"01.01.2024", "23:00", "01.01.2024", "23:30", 0.5},
      {"01.01.2024", "05:00", "01.01.2024", "04:00", -1},
      {"", "20:00", "", "08:00", 0},
      {"01.01.2024", "20:00", "", "08:00", 0},
      {"02.01.2024", "20:00", "01.01.2024", "08:00", 0},  // second date earlier
      // One date, every row of the table.
      {"01.01.2024", "01:00", "01.01.2024", "05:30", 4.5},
      {"01.01.2024", "05:00", "01.01.2024", "06:00", 1},  // end at 06:00
      {"01.01.2024", "05:00", "01.01.2024", "12:00", 1},
      {"01.01.2024", "05:00", "01.01.2024", "22:00", 1},  // end at 22:00
      {"01.01.2024", "05:00", "01.01.2024", "22:30", 1.5},
      {"01.01.2024", "06:00", "01.01.2024", "22:00", 0},
      {"01.01.2024", "10:00", "01.01.2024", "12:00", 0},
      {"01.01.2024", "23:00", "01.01.2024", "12:00", 0},  // 22:00 or later, end before 22:00
      {"01.01.2024", "06:00", "01.01.2024", "23:00", 1},
      {"01.01.2024", "21:59", "01.01.2024", "23:00", 1},
      {"01.01.2024", "22:00", "01.01.2024", "23:00", 1},
      {"01.01.2024", "22:00", "01.01.2024", "22:00", 0},
      {"01.01.2024", "23:00", "01.01.2024", "22:30", -0.5},     // last row, end before start
      {"01.01.2024", "04:00:59", "01.01.2024", "05:00:01", 1},  // seconds are not counted
      {"01.01.2024", "bad", "01.01.2024", "05:00", 5},          // a bad time is 00:00
      // Several dates: first-date part + last-date part + 8 per whole day between.
      {"01.01.2024", "05:00", "02.01.2024", "05:00", 8},    // (6-5)+2 + 5
      {"01.01.2024", "06:00", "02.01.2024", "06:00", 8},    // 2 + 6
      {"01.01.2024", "21:59", "02.01.2024", "06:01", 8},    // 2 + 6
      {"01.01.2024", "22:00", "02.01.2024", "22:00", 8},    // 2 + 6
      {"01.01.2024", "23:30", "02.01.2024", "23:00", 7.5},  // 0.5 + 7
      {"01.01.2024", "00:00", "03.01.2024", "00:00", 16},   // 8 + 0 + 8
      {"01.01.2024", "12:00", "05.01.2024", "12:00", 32},   // 2 + 6 + 3*8
      {"31.12.23", "22:00", "01.01.24", "06:00", 8},
      {"31.12.46", "22:00", "01.01.47", "02:00", 4},  // over the window's far end
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(Describe(c));
    EXPECT_NEAR(NightHours(c.d1, c.t1, c.d2, c.t2), c.hours, 1e-12);
  }
}

}  // namespace
}  // namespace kw
