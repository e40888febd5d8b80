// The register in a period and the month's reports made from it: the crew
// timesheet and the works done. Only dated act-orders inside the period
// count; undated ones are counted apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/ref_list.h"
#include "report/register_records.h"

namespace kw {

// A period end typed as DD.MM.YYYY (or DD.MM.YY by the two-digit rule) as yyyymmdd.
std::optional<int> PeriodDateKey(std::string_view text);
// The calendar month holding the day yyyymmdd.
Period MonthPeriod(int date_key);

// The register's lines: act-orders dated inside the period by date (then
// folder), then every folder without a valid date or marker in folder order,
// since no period can place them and they must not go unseen.
std::vector<const ActRecord*> RegisterRows(const std::vector<const ActRecord*>& records,
                                           const Period& period);

// Upper-cased number, customer and well, what the register's text filter searches.
std::string FilterKey(const ActRecord& record);
// `needle` upper-cased (UpperCopy) and trimmed; an empty needle matches all.
bool MatchesFilter(const std::string& filter_key, const std::string& needle);

// One crew member per personnel number when given, else per trimmed name;
// name and position as the latest act-order of the period has them. With a
// crew roster (model/roster) the roster names each person alike: a number
// it lists takes its name where the typed names agree with it (NamesAgree;
// where one does not, the typed name stays and a warning says so), and a
// name typed without a number takes the one number the roster gives it.
Timesheet MakeTimesheet(const std::vector<const ActRecord*>& records, const Period& period,
                        const RefList* roster = nullptr);

// GIS works and charges by code (trimmed, letter case ignored), per customer
// and overall, of the rows the printed forms show; rows they leave out (an
// unknown code, whose "? " mark is part of it, or no name) apart.
WorksReport MakeWorks(const std::vector<const ActRecord*>& records, const Period& period);

}  // namespace kw
