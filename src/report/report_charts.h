// The reports' charts as data, so they are checked without drawing: each a
// row of labelled categories (people, customers, months) and one or more
// series of values over them, stacked or side by side. The window only
// draws them. Text is Windows-1251; figures are rounded to two decimals.
#pragma once

#include <string>
#include <vector>

#include "report/register_records.h"

namespace kw {

struct ChartSeries {
  std::string name;
  std::vector<double> values;  // one per category
};

struct ChartData {
  std::string title;
  std::string unit;  // the value axis' caption
  bool stacked = false;
  bool whole = false;     // values are counts: whole-number ticks
  bool timeline = false;  // categories are months in order, drawn left to right
  std::vector<std::string> categories;
  std::vector<ChartSeries> series;
  // True when there is nothing to draw: no category or every value zero.
  bool Empty() const;
};

// The act-orders that hold `needle` (upper-cased, trimmed; empty: all) in
// their number, customer or well, as the register's text box filters them.
std::vector<const ActRecord*> FilterRecords(const std::vector<const ActRecord*>& records,
                                            const std::string& needle);

// Hours per person of the timesheet, in its order: at the well, travel,
// base and night, stacked. A name that two people share gets the personnel
// number of the one who has it.
ChartData HoursChart(const Timesheet& timesheet);
// GIS metres (works whose unit is the metre) and charges per customer, of
// the works' per-customer sums; customers with neither are left out.
ChartData GisMetresChart(const WorksReport& works);
ChartData ChargesChart(const WorksReport& works);
// Dated act-orders per month over the twelve months that end with the
// period's last month (the latest act-order's, when the period is open).
ChartData ActsPerMonthChart(const std::vector<const ActRecord*>& records, const Period& period);

// The charts shown and printed with each report.
std::vector<ChartData> TimesheetCharts(const Timesheet& timesheet);
std::vector<ChartData> WorksCharts(const WorksReport& works,
                                   const std::vector<const ActRecord*>& records,
                                   const Period& period);

// A line saying which act-orders a filtered report counts; empty for no filter.
std::string FilterCaption(const std::string& typed);

}  // namespace kw
