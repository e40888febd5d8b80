/*
 * Turns the finished sums of the timesheet and works reports, and for the monthly chart the act
 * records themselves, into labelled categories with series of values. The builders add categories
 * and values in step, so one index means the same thing in both lists. A chart may end up without
 * any category, which Empty reports as nothing to draw. Nothing is kept between calls.
 */
#include "report/report_charts.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "report/reports.h"
#include "util/cp1251_table.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

namespace {

double Round2(double v) {
  // Rounds at the hundredths, halves away from zero: 7.456 becomes 745.6, then 746, then 7.46.
  return std::round(v * 100) / 100;
}

ChartSeries Series(std::string_view name) {
  return ChartSeries{std::string(name), {}};
}

bool IsMetre(const std::string& unit) {
  const std::string u = UpperCopy(TrimCopy(unit));
  return u == std::string("М"_w) || u == std::string("М."_w);
}

}  // namespace

bool ChartData::Empty() const {
  for (const ChartSeries& s : series)
    for (double v : s.values)
      if (v != 0) return false;
  return true;
}

std::vector<const ActRecord*> FilterRecords(const std::vector<const ActRecord*>& records,
                                            const std::string& needle) {
  const std::string n = UpperCopy(TrimCopy(needle));
  // A blank filter gives the list back whole; otherwise the result holds the same record pointers
  // in the same order, so it lives no longer than the records do.
  if (n.empty()) return records;
  std::vector<const ActRecord*> out;
  for (const ActRecord* r : records)
    if (FilterKey(*r).find(n) != std::string::npos) out.push_back(r);
  return out;
}

ChartData HoursChart(const Timesheet& t) {
  ChartData c;
  c.title = "Часы по людям"_w;
  c.unit = "часов"_w;
  c.stacked = true;
  std::map<std::string, int> sharing;  // upper-cased name -> people
  // Counted in a pass of its own, because the label of the first namesake already depends on
  // whether another one follows.
  for (const PersonHours& p : t.people) ++sharing[UpperCopy(p.name)];
  c.series = {Series("на скважине"_w), Series("проезд"_w), Series("база"_w), Series("ночные"_w)};
  for (const PersonHours& p : t.people) {
    std::string label = p.name;
    if (sharing[UpperCopy(p.name)] > 1 && !p.number.empty()) label += " (" + p.number + ")";
    c.categories.push_back(label);
    c.series[0].values.push_back(Round2(p.well));
    c.series[1].values.push_back(Round2(p.travel));
    c.series[2].values.push_back(Round2(p.base));
    c.series[3].values.push_back(Round2(p.night));
  }
  return c;
}

ChartData GisMetresChart(const WorksReport& w) {
  ChartData c;
  c.title = "ГИС по заказчикам"_w;
  c.unit = "метров"_w;
  c.series = {Series("ГИС, м"_w)};
  for (const WorksSummary& s : w.customers) {
    double metres = 0;
    for (const GisWork& g : s.gis)
      if (IsMetre(g.unit)) metres += g.total;
    // Skipping the customer before either push keeps categories and values equally long.
    if (metres == 0) continue;
    c.categories.push_back(s.customer);
    c.series[0].values.push_back(Round2(metres));
  }
  return c;
}

ChartData ChargesChart(const WorksReport& w) {
  ChartData c;
  c.title = "Заряды по заказчикам"_w;
  c.unit = "зарядов"_w;
  c.series = {Series("ПВР"_w)};
  for (const WorksSummary& s : w.customers) {
    double quantity = 0;
    for (const PvrWork& p : s.pvr) quantity += p.quantity;
    if (quantity == 0) continue;
    c.categories.push_back(s.customer);
    c.series[0].values.push_back(Round2(quantity));
  }
  return c;
}

ChartData ActsPerMonthChart(const std::vector<const ActRecord*>& records, const Period& period) {
  ChartData c;
  c.title = "Акт-Наряды по месяцам"_w;
  c.unit = "актов"_w;
  c.whole = true;
  c.timeline = true;
  c.series = {Series("Акт-Нарядов"_w)};
  int last = period.to;
  const int month_of_last = last / 100 % 100;
  // The default period ends at 99999999, whose month part is 99, so it counts as open; 20240331
  // gives month 3 and is used as it stands.
  if (month_of_last < 1 || month_of_last > 12 || last / 10000 < 1) {
    last = 0;  // an open period: up to the latest act-order
    for (const ActRecord* r : records)
      if (r->dated()) last = std::max(last, r->date_key);
    if (last == 0) return c;
  }
  // Months counted from year 0, so that twelve back crosses a year simply.
  const int end = last / 10000 * 12 + (last / 100 % 100 - 1);
  std::vector<double> counts(12, 0);
  for (const ActRecord* r : records) {
    if (!r->dated()) continue;
    // March 2024 is 2024 * 12 + 2 = 24290. With that as the end, the window starts at 24279, April
    // 2023, and the indexes run from 0 to 11; acts outside it are not counted.
    const int m = r->date_key / 10000 * 12 + (r->date_key / 100 % 100 - 1);
    if (m > end - 12 && m <= end) ++counts[static_cast<std::size_t>(m - (end - 11))];
  }
  // Named as the dates are, MM.YYYY.
  for (int m = end - 11; m <= end; ++m)
    c.categories.push_back(DateKeyText((m / 12) * 10000 + (m % 12 + 1) * 100 + 1).substr(3));
  c.series[0].values = std::move(counts);
  return c;
}

std::vector<ChartData> TimesheetCharts(const Timesheet& timesheet) {
  return {HoursChart(timesheet)};
}

std::vector<ChartData> WorksCharts(const WorksReport& works,
                                   const std::vector<const ActRecord*>& records,
                                   const Period& period) {
  return {GisMetresChart(works), ChargesChart(works), ActsPerMonthChart(records, period)};
}

std::string FilterCaption(const std::string& typed) {
  const std::string t = TrimCopy(typed);
  if (t.empty()) return {};
  return std::string("Отбор (заказчик, скважина или номер): "_w) + t;
}

}  // namespace kw
