// The reports' charts as data, over the hand-made register (totals worked
// out by hand from its files, tests/data/register) and a few made records.
#include "report/report_charts.h"

#include <gtest/gtest.h>

#include "report/register_reader.h"
#include "report/reports.h"
#include "support/register_data.h"
#include "support/temp_dir.h"

namespace kw::test {
namespace {

std::vector<std::string> Ws(std::initializer_list<const char*> texts) {
  std::vector<std::string> out;
  for (const char* t : texts) out.push_back(W(t));
  return out;
}

class ReportChartsTest : public ::testing::Test {
 protected:
  void SetUp() override { reader.Refresh(); }
  const Period december = MonthPeriod(20151201);
  RegisterClock clock;
  RegisterReader reader{RegisterDataFolder() + Sep("Acts/")};
};

TEST_F(ReportChartsTest, HoursPerPersonStackTheTimesheetsOwnFigures) {
  const ChartData c = HoursChart(MakeTimesheet(reader.records(), december));
  EXPECT_TRUE(c.stacked);
  // Two people are "Петров П.П.": the one with a personnel number is told apart by it.
  EXPECT_EQ(c.categories, Ws({"Иванов Иван", "Петров П.П.", "Петров П.П. (1003)", "Сидоров С.С."}));
  ASSERT_EQ(c.series.size(), 4u);
  EXPECT_EQ(c.series[0].name, W("на скважине"));
  EXPECT_EQ(c.series[0].values, (std::vector<double>{10, 10, 2, 6}));
  EXPECT_EQ(c.series[1].name, W("проезд"));
  EXPECT_EQ(c.series[1].values, (std::vector<double>{5.5, 4.5, 0, 5.5}));
  EXPECT_EQ(c.series[2].name, W("база"));
  EXPECT_EQ(c.series[2].values, (std::vector<double>{5, 3.5, 0, 4.5}));
  EXPECT_EQ(c.series[3].name, W("ночные"));
  EXPECT_EQ(c.series[3].values, (std::vector<double>{2.5, 2, 0, 2}));
  EXPECT_FALSE(c.Empty());

  // The filter's act-orders only: "тнг" keeps A1 and D1 ("тнг "), not
  // Роснефть's A2. 1001: A1 (4, 3.5, 2.5, 0) and D1 (no figure, 1, "1,5", 0.5).
  const ChartData tng =
      HoursChart(MakeTimesheet(FilterRecords(reader.records(), W("тнг")), december));
  EXPECT_EQ(tng.categories, Ws({"Иванов И.И.", "Петров П.П.", "Сидоров С.С."}));
  EXPECT_EQ(tng.series[0].values, (std::vector<double>{4, 4, 4}));
  EXPECT_EQ(tng.series[1].values, (std::vector<double>{4.5, 3.5, 3.5}));
  EXPECT_EQ(tng.series[2].values, (std::vector<double>{4, 2.5, 2.5}));
  EXPECT_EQ(tng.series[3].values, (std::vector<double>{0.5, 0, 0}));

  // A month without act-orders: nothing to draw.
  const ChartData none = HoursChart(MakeTimesheet(reader.records(), MonthPeriod(20150301)));
  EXPECT_TRUE(none.categories.empty());
  EXPECT_TRUE(none.Empty());
}

TEST_F(ReportChartsTest, GisMetresAndChargesPerCustomerComeFromTheWorks) {
  const WorksReport w = MakeWorks(reader.records(), december);
  // Роснефть: A2's "A12 " 100 m and p1 4; ТНГ (A1 and D1's "тнг "): A12 150
  // and 50 m, C3 no number; P1 10 and "abc". Rows left off the forms ("? B7",
  // "? x9") are in no sum.
  const ChartData gis = GisMetresChart(w);
  EXPECT_EQ(gis.categories, Ws({"Роснефть", "ТНГ"}));
  ASSERT_EQ(gis.series.size(), 1u);
  EXPECT_EQ(gis.series[0].values, (std::vector<double>{100, 200}));
  const ChartData charges = ChargesChart(w);
  EXPECT_EQ(charges.categories, Ws({"Роснефть", "ТНГ"}));
  ASSERT_EQ(charges.series.size(), 1u);
  EXPECT_EQ(charges.series[0].values, (std::vector<double>{4, 10}));

  const WorksReport rosneft = MakeWorks(FilterRecords(reader.records(), W("роснефть")), december);
  EXPECT_EQ(GisMetresChart(rosneft).categories, Ws({"Роснефть"}));
  EXPECT_EQ(ChargesChart(rosneft).series[0].values, std::vector<double>{4});
}

TEST(ReportCharts, OnlyMetresCountAsGisMetresAndSumsAreRounded) {
  ActRecord a;
  a.state = ActState::kDated;
  a.date_key = 20261203;
  a.customer = W("Заказчик");
  a.gis_rows = {{"101", W("Стандартный"), W(" М. "), 0.114},
                {"110", W("Инклинометрия"), W("точка"), 12},
                {"102", W("Гамма"), W("м"), 0.1}};
  a.pvr_rows = {{"501", W("ПКС-80"), W("заряд"), 1.004, true},
                {"502", W("ПКС-105"), W("заряд"), 2.001, true}};
  ActRecord b = a;
  b.customer = W("Только точки");
  b.gis_rows = {{"110", W("Инклинометрия"), W("точка"), 5}};
  b.pvr_rows.clear();
  const WorksReport w = MakeWorks({&a, &b}, MonthPeriod(20261201));
  const ChartData gis = GisMetresChart(w);
  EXPECT_EQ(gis.categories, Ws({"Заказчик"}));
  EXPECT_EQ(gis.series[0].values, std::vector<double>{0.21});
  const ChartData charges = ChargesChart(w);
  EXPECT_EQ(charges.categories, Ws({"Заказчик"}));
  EXPECT_EQ(charges.series[0].values, std::vector<double>{3.01});
}

TEST_F(ReportChartsTest, ActOrdersPerMonthOverTheYearEndingWithThePeriod) {
  // 2015 as December's year: A0 in November, A1, D1 and A2 in December; the
  // undated and unmarked folders count nowhere.
  const ChartData c = ActsPerMonthChart(reader.records(), december);
  ASSERT_EQ(c.categories.size(), 12u);
  EXPECT_EQ(c.categories.front(), "01.2015");
  EXPECT_EQ(c.categories.back(), "12.2015");
  EXPECT_TRUE(c.whole);
  EXPECT_TRUE(c.timeline);
  ASSERT_EQ(c.series.size(), 1u);
  EXPECT_EQ(c.series[0].values, (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3}));
  // A year ending in January 2016 reaches back over the turn: February 2015 on.
  const ChartData jan = ActsPerMonthChart(reader.records(), MonthPeriod(20160101));
  EXPECT_EQ(jan.categories.front(), "02.2015");
  EXPECT_EQ(jan.categories.back(), "01.2016");
  EXPECT_EQ(jan.series[0].values, (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 1}));
  // The filter: ТНГ had A0 in November and A1 and D1 in December.
  EXPECT_EQ(
      ActsPerMonthChart(FilterRecords(reader.records(), W(" ТНГ ")), december).series[0].values,
      (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}));
  // An open period ends with the latest act-order's month (January 2016).
  EXPECT_EQ(ActsPerMonthChart(reader.records(), Period{}).categories.back(), "01.2016");
  EXPECT_TRUE(ActsPerMonthChart({}, Period{}).categories.empty());
}

TEST(ReportCharts, FilterCaptionNamesWhatWasTyped) {
  EXPECT_EQ(FilterCaption("  "), "");
  EXPECT_EQ(FilterCaption(W(" тнг ")), W("Отбор (заказчик, скважина или номер): тнг"));
}

}  // namespace
}  // namespace kw::test
