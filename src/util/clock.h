// The one place the program reads the current date and time, so tests can fix it.
#pragma once

#include <functional>
#include <string>

namespace kw {

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

DateTime Now();
// The current year, read from the clock at most once a minute (the date
// routines ask for it on every two-digit year they read).
int CurrentYear();
// An empty function restores the system clock.
void SetClockForTesting(std::function<DateTime()> clock);

// Russian regional forms, whatever the machine's locale.
std::string FormatDate(const DateTime& t);      // dd.mm.yyyy
std::string FormatTime(const DateTime& t);      // hh:mm:ss
std::string FormatDateTime(const DateTime& t);  // dd.mm.yyyy hh:mm:ss
// The status-bar clock: the time part is left out at exact midnight.
std::string ClockText(const DateTime& t);

}  // namespace kw
