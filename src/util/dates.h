// Date and time texts of the act-order: fixed field positions, any separator,
// stored as dd.mm.yy(yy) and hh:mm(:ss). Never reads the locale; the clock
// only for the current year, which places two-digit years.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kw {

// A two-digit year (0-99) as a full year: the century that puts it at most
// kTwoDigitYearsAhead years after the current year, else the one before.
inline constexpr int kTwoDigitYearsAhead = 20;
int TwoDigitYear(int year);

bool IsDate(std::string_view s);
int CheckDate(std::string_view s);  // 0 or 2
bool IsTime(std::string_view s);
int CheckTime(std::string_view s);  // 0 or 3
bool IsNumber(std::string_view s);
int CheckNumber(std::string_view s);  // 0 or 1
// A number as people type it, with a decimal comma ("1200,5") or point.
// TypedNumberText: the stored form (trimmed, the comma made a point) when the
// text is such a number, else the trimmed text unchanged. TypedNumber: its
// value, nullopt for a text that is no number (an empty one included).
std::string TypedNumberText(std::string_view s);
std::optional<double> TypedNumber(std::string_view s);

int ValidateDate(std::uint16_t year, std::uint16_t month, std::uint16_t day);      // 0, 101 or 102
int ValidateTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second);  // 0, 101-103

bool NormalizeDate(std::string& s);
std::string DateCopyOrEmpty(std::string_view s);
std::string NormalizeDateCopy(std::string_view s);
bool NormalizeTime(std::string& s);
std::string NormalizeTimeCopy(std::string_view s);

struct MonthLength {
  int days = 0;
  bool ok = false;
};
MonthLength MonthLen(int year, int month);
int MonthLenClamped(int year, int month);
long DayNumber(int year, int month, int day);

struct DayDifference {
  long days = 0;
  bool ok = false;
};
DayDifference DateDiffDays(int year1, int month1, int day1, int year2, int month2, int day2);

struct DateParts {
  bool ok = false;
  int year = 0, month = 0, day = 0;
};
DateParts SplitDate(std::string_view s);

struct TimeParts {
  bool ok = false;
  int hour = 0, minute = 0, second = 0;
};
TimeParts SplitTime(std::string_view s);

long DaysFromTo(std::string_view date1, std::string_view date2);
double TimeToHours(std::string_view time);
double HoursBetween(std::string_view date1, std::string_view time1, std::string_view date2,
                    std::string_view time2);
double NightHours(std::string_view date1, std::string_view time1, std::string_view date2,
                  std::string_view time2);

}  // namespace kw
