#include "util/dates.h"

#include <cmath>
#include <limits>
#include <optional>

#include "util/clock.h"
#include "util/strings.h"

namespace kw {

namespace {

constexpr int kFirstGregorianYear = 1583;
constexpr int kMinutesAt6 = 6 * 60;
constexpr int kMinutesAt22 = 22 * 60;

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The field at 1-based position pos, count characters long (shorter at the end of the text).
std::string_view FieldAt(std::string_view s, std::size_t pos, std::size_t count) {
  if (pos - 1 >= s.size()) return {};
  return s.substr(pos - 1, count);
}

// The lenient field rule of the checks: the field is read by the real-number
// rule of TextToReal, and the absolute value of its whole part is the value.
// A field that does not convert, or whose value does not fit the 16 bits that
// the fields have, gives nothing.
std::optional<std::uint16_t> ReadLenientField(std::string_view field) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double v = TextToReal(field, nan);  // TextToReal never returns NaN for a number
  if (std::isnan(v)) return std::nullopt;
  const double whole = std::fabs(std::trunc(v));
  if (whole > 65535.0) return std::nullopt;
  return static_cast<std::uint16_t>(whole);
}

// The strict field rule of SplitDate and SplitTime: the integer rule of
// TextToInt, restricted to plain decimal digits. TextToInt would also take a
// sign or a "$"/"0x" prefix, but stamps are typed as digits and a "-" or "$"
// in one is a typo, not a negative or hexadecimal day; it makes the stamp
// unusable for computing. The blanks that TextToInt trims are still allowed,
// so a stamp such as "05. 3.2024", which IsDate accepts, still computes.
std::optional<int> ReadStrictField(std::string_view field) {
  const std::string_view digits = TrimView(field);
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  const std::int32_t v = TextToInt(digits, -1);
  if (v < 0) return std::nullopt;
  return v;
}

bool IsLeapYear(long year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

long FloorDiv(long a, long b) {
  long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

bool ValidDateText(std::string_view text) {
  const std::string_view s = TrimView(text);
  if (s.size() < 8 || s.size() == 9) return false;
  const auto day = ReadLenientField(FieldAt(s, 1, 2));
  const auto month = ReadLenientField(FieldAt(s, 4, 2));
  if (!day || !month) return false;
  if (*month < 1 || *month > 12) return false;
  int year = 0;
  if (s.size() == 8) {
    const auto y = ReadLenientField(FieldAt(s, 7, 2));
    if (!y) return false;
    year = TwoDigitYear(*y);
  } else {
    const auto y = ReadLenientField(FieldAt(s, 7, 4));  // anything after position 10 is ignored
    if (!y) return false;
    year = *y;
  }
  if (*day < 1 || *day > MonthLen(year, *month).days) return false;
  return year >= kFirstGregorianYear;
}

bool ValidTimeText(std::string_view text) {
  const std::string_view s = TrimView(text);
  if (s.size() != 5 && s.size() != 8) return false;
  const auto hour = ReadLenientField(FieldAt(s, 1, 2));
  const auto minute = ReadLenientField(FieldAt(s, 4, 2));
  if (!hour || !minute) return false;
  std::uint16_t second = 0;
  if (s.size() == 8) {
    const auto sec = ReadLenientField(FieldAt(s, 7, 2));
    if (!sec) return false;
    second = *sec;
  }
  return ValidateTime(*hour, *minute, second) == 0;
}

}  // namespace

int TwoDigitYear(int year) {
  const int now = CurrentYear();
  const int full = now - now % 100 + year;
  if (full > now + kTwoDigitYearsAhead) return full - 100;
  if (full <= now + kTwoDigitYearsAhead - 100) return full + 100;
  return full;
}

// ---------------------------------------------------------------- checks

bool IsDate(std::string_view s) {
  return ValidDateText(s);
}
int CheckDate(std::string_view s) {
  return ValidDateText(s) ? 0 : 2;
}
bool IsTime(std::string_view s) {
  return ValidTimeText(s);
}
int CheckTime(std::string_view s) {
  return ValidTimeText(s) ? 0 : 3;
}

bool IsNumber(std::string_view s) {
  // TextToReal trims and never returns NaN for a number, so NaN marks a failure.
  return !std::isnan(TextToReal(s, std::numeric_limits<double>::quiet_NaN()));
}
int CheckNumber(std::string_view s) {
  return IsNumber(s) ? 0 : 1;
}

std::string TypedNumberText(std::string_view s) {
  std::string t(TrimView(s));
  const std::size_t comma = t.find(',');
  if (comma == std::string::npos || t.find(',', comma + 1) != std::string::npos ||
      t.find('.') != std::string::npos)
    return t;
  std::string pointed = t;
  pointed[comma] = '.';
  return IsNumber(pointed) ? pointed : t;
}

std::optional<double> TypedNumber(std::string_view s) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double v = TextToReal(TypedNumberText(s), nan);
  if (std::isnan(v)) return std::nullopt;
  return v;
}

int ValidateDate(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
  // A wrong month is reported even when the day is wrong as well: the day
  // cannot be judged without a month.
  if (month < 1 || month > 12) return 102;
  if (day == 0 || day > MonthLen(year, month).days) return 101;
  return 0;
}

int ValidateTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second) {
  int code = 0;  // the last failing test wins
  if (hour > 23) code = 101;
  if (minute > 59) code = 102;
  if (second > 59) code = 103;
  return code;
}

// ---------------------------------------------------------------- normalising

bool NormalizeDate(std::string& s) {
  if (!ValidDateText(s)) return false;
  s = std::string(TrimView(s));
  s[2] = '.';
  s[5] = '.';
  return true;
}

std::string DateCopyOrEmpty(std::string_view s) {
  std::string r(s);
  return NormalizeDate(r) ? r : std::string();
}

std::string NormalizeDateCopy(std::string_view s) {
  std::string r(TrimView(s));
  NormalizeDate(r);
  return r;
}

bool NormalizeTime(std::string& s) {
  if (!ValidTimeText(s)) return false;
  s = std::string(TrimView(s));
  s[2] = ':';
  if (s.size() == 8) s[5] = ':';
  return true;
}

std::string NormalizeTimeCopy(std::string_view s) {
  std::string r(s);
  NormalizeTime(r);  // an invalid time stays exactly as given
  return r;
}

// ---------------------------------------------------------------- calendar

MonthLength MonthLen(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return {};
  int days = kDays[month - 1];
  if (month == 2 && IsLeapYear(year)) days = 29;
  return {days, true};
}

int MonthLenClamped(int year, int month) {
  const MonthLength m = MonthLen(year, month);
  if (!m.ok) return -1;
  return m.days < 28 ? 28 : (m.days > 31 ? 31 : m.days);
}

long DayNumber(int year, int month, int day) {
  // The usual day-count formula in integer arithmetic:
  // floor(0.4m + 2.3) = floor((4m + 23) / 10) and floor(0.75k) = floor(3k / 4).
  const long y = year, m = month, d = day;
  if (m >= 3) {
    return 365 * y + d + 31 * (m - 1) - FloorDiv(4 * m + 23, 10) + FloorDiv(y, 4) -
           FloorDiv(3 * (FloorDiv(y, 100) + 1), 4);
  }
  return 365 * y + d + 31 * (m - 1) + FloorDiv(y - 1, 4) -
         FloorDiv(3 * (FloorDiv(y - 1, 100) + 1), 4);
}

DayDifference DateDiffDays(int year1, int month1, int day1, int year2, int month2, int day2) {
  auto valid = [](int y, int m, int d) {
    if (y < kFirstGregorianYear || y > 65535) return false;
    if (m < 0 || m > 65535 || d < 0 || d > 65535) return false;
    return ValidateDate(static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(m),
                        static_cast<std::uint16_t>(d)) == 0;
  };
  if (!valid(year1, month1, day1) || !valid(year2, month2, day2)) return {};
  return {DayNumber(year2, month2, day2) - DayNumber(year1, month1, day1), true};
}

DateParts SplitDate(std::string_view text) {
  const std::string_view s = TrimView(text);
  if (s.size() != 8 && s.size() != 10) return {};
  auto year = ReadStrictField(s.substr(6));
  const auto month = ReadStrictField(FieldAt(s, 4, 2));
  const auto day = ReadStrictField(FieldAt(s, 1, 2));
  if (!year || !month || !day) return {};
  if (s.size() == 8) year = TwoDigitYear(*year);
  if (*month < 1 || *month > 12) return {};
  if (*day < 1 || *day > MonthLenClamped(*year, *month)) return {};
  return {true, *year, *month, *day};
}

TimeParts SplitTime(std::string_view text) {
  const std::string_view s = TrimView(text);
  if (s.size() != 5 && s.size() != 8) return {};
  int second = 0;
  if (s.size() == 8) {
    const auto sec = ReadStrictField(FieldAt(s, 7, 2));
    if (!sec || *sec >= 60) return {};
    second = *sec;
  }
  const auto minute = ReadStrictField(FieldAt(s, 4, 2));
  if (!minute || *minute >= 60) return {};
  const auto hour = ReadStrictField(FieldAt(s, 1, 2));
  if (!hour || *hour >= 24) return {};
  return {true, *hour, *minute, second};
}

long DaysFromTo(std::string_view date1, std::string_view date2) {
  const DateParts a = SplitDate(date1);
  DateParts b = SplitDate(date2);
  if (!a.ok || !b.ok) return -1;
  // Stamps run forward: a two-digit year just past the window's far end
  // follows the date before it rather than going back a century.
  if (TrimView(date2).size() == 8 && b.year < a.year && b.year + 100 - a.year <= 1) b.year += 100;
  const DayDifference diff = DateDiffDays(a.year, a.month, a.day, b.year, b.month, b.day);
  if (!diff.ok || diff.days < 0) return -1;
  return diff.days;
}

double TimeToHours(std::string_view time) {
  const TimeParts t = SplitTime(time);
  if (!t.ok) return 0;
  return t.hour + t.minute / 60.0 + t.second / 3600.0;
}

double HoursBetween(std::string_view date1, std::string_view time1, std::string_view date2,
                    std::string_view time2) {
  const double a = TimeToHours(time1);
  const double b = TimeToHours(time2);
  const long days = DaysFromTo(date1, date2);
  if (days >= 1) return (24 - a) + 24.0 * static_cast<double>(days - 1) + b;
  return b > a ? b - a : 0;
}

double NightHours(std::string_view date1, std::string_view time1, std::string_view date2,
                  std::string_view time2) {
  const long days = DaysFromTo(date1, date2);
  if (days < 0) return 0;
  // Seconds are not counted; a time that fails SplitTime is 00:00 (all zero).
  const TimeParts t1 = SplitTime(time1);
  const TimeParts t2 = SplitTime(time2);
  const int m1 = t1.hour * 60 + t1.minute;  // comparisons in whole minutes
  const int m2 = t2.hour * 60 + t2.minute;
  const double x1 = t1.hour + t1.minute / 60.0;
  const double x2 = t2.hour + t2.minute / 60.0;

  if (days >= 1) {
    double first = 0;
    if (m1 < kMinutesAt6)
      first = (6 - x1) + 2;
    else if (m1 < kMinutesAt22)
      first = 2;
    else
      first = 24 - x1;
    double last = 0;
    if (m2 <= kMinutesAt6)
      last = x2;
    else if (m2 <= kMinutesAt22)
      last = 6;
    else
      last = 6 + (x2 - 22);
    return first + last + 8.0 * static_cast<double>(days - 1);
  }

  // One date. An end before the start may give a negative figure (first and
  // last rows of the table); callers that need a non-negative one replace it.
  if (m1 < kMinutesAt6) {
    if (m2 <= kMinutesAt6) return x2 - x1;
    if (m2 <= kMinutesAt22) return 6 - x1;
    return (6 - x1) + (x2 - 22);
  }
  if (m2 <= kMinutesAt22) return 0;
  if (m1 < kMinutesAt22) return x2 - 22;
  return x2 - x1;
}

}  // namespace kw
