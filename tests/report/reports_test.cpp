// The month's reports over the hand-made register, totals worked out by hand
// from its files (tests/data/register).
#include "report/reports.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "format/list_files.h"
#include "report/register_columns.h"
#include "report/register_reader.h"
#include "report/report_pages.h"
#include "support/register_data.h"
#include "support/temp_dir.h"
#include "util/strings.h"

namespace kw::test {
namespace {

class ReportsTest : public ::testing::Test {
 protected:
  void SetUp() override { reader.Refresh(); }
  Period December() { return MonthPeriod(20151201); }
  RegisterClock clock;
  RegisterReader reader{RegisterDataFolder() + Sep("Acts/")};
};

void ExpectPerson(const PersonHours& p, const char* number, const char* name, const char* position,
                  int acts, double well, double travel, double base, double night, double rk) {
  SCOPED_TRACE(name);
  EXPECT_EQ(p.number, number);
  EXPECT_EQ(p.name, W(name));
  EXPECT_EQ(p.position, W(position));
  EXPECT_EQ(p.acts, acts);
  EXPECT_NEAR(p.well, well, 1e-9);
  EXPECT_NEAR(p.travel, travel, 1e-9);
  EXPECT_NEAR(p.base, base, 1e-9);
  EXPECT_NEAR(p.night, night, 1e-9);
  EXPECT_NEAR(p.rk, rk, 1e-9);
}

TEST_F(ReportsTest, DecemberTimesheet) {
  // December 2015 holds A1 (01.12.2015), D1 (15.12.2015) and A2 (31.12.15);
  // A0 is November, 2016\1 is 01.01.1916; B1 and B2 have no valid date; C1,
  // C2 and E1 are no act-orders.
  const Timesheet t = MakeTimesheet(reader.records(), December());
  EXPECT_EQ(t.total.acts, 3);
  EXPECT_EQ(t.undated, 2);
  ASSERT_EQ(t.people.size(), 4u);
  // 1001 in A1 (4, 3.5, 2.5, 0, 1.8), D1 (unreadable 0, 1, "1,5" = 1.5, 0.5, 0)
  // and A2 (6, 1, 1, 2, 1.8); named as A2, the latest, spells it.
  ExpectPerson(t.people[0], "1001", "Иванов Иван", "Начальник", 3, 10, 5.5, 5, 2.5, 3.6);
  // No personnel number: the name; A1 (4, 3.5, 2.5, 0, 1.8) and A2 (6, 1, 1, 2, 0).
  ExpectPerson(t.people[1], "", "Петров П.П.", "Геофизик", 2, 10, 4.5, 3.5, 2, 1.8);
  // The same name with a personnel number is someone else.
  ExpectPerson(t.people[2], "1003", "Петров П.П.", "Рабочий", 1, 2, 0, 0, 0, 0);
  // 1002 in A1 (blanks around the name; 4, 3.5, 2.5, 0, 0) and twice in A2
  // (1, 1, 1, 1, 1 each): two act-orders, both of A2's rows summed.
  ExpectPerson(t.people[3], "1002", "Сидоров С.С.", "Каротажник", 2, 6, 5.5, 4.5, 2, 2);
  EXPECT_NEAR(t.total.well, 28, 1e-9);
  EXPECT_NEAR(t.total.travel, 15.5, 1e-9);
  EXPECT_NEAR(t.total.base, 13, 1e-9);
  EXPECT_NEAR(t.total.night, 6.5, 1e-9);
  EXPECT_NEAR(t.total.rk, 7.4, 1e-9);
}

TEST_F(ReportsTest, TwoDigitYearsAroundTheTurn) {
  // In 2026 "01.01.16" is 2016: January 1916 is empty, January 2016 holds it.
  const Timesheet jan1916 = MakeTimesheet(reader.records(), MonthPeriod(19160101));
  EXPECT_TRUE(jan1916.people.empty());
  EXPECT_EQ(jan1916.total.acts, 0);
  const Timesheet jan2016 = MakeTimesheet(reader.records(), MonthPeriod(20160101));
  ASSERT_EQ(jan2016.people.size(), 1u);
  EXPECT_DOUBLE_EQ(jan2016.people[0].well, 100);
  // "31.12.15" is the last day of 2015: in a period ending that day, not after it.
  Period last_day{20151231, 20151231};
  EXPECT_EQ(MakeTimesheet(reader.records(), last_day).total.acts, 1);
  Period after{20160101, 20161231};
  EXPECT_EQ(MakeTimesheet(reader.records(), after).total.acts, 1);
}

void ExpectGis(const GisWork& g, const char* code, const char* name, int rows, double total) {
  SCOPED_TRACE(code);
  EXPECT_EQ(g.code, code);
  EXPECT_EQ(g.name, W(name));
  EXPECT_EQ(g.rows, rows);
  EXPECT_NEAR(g.total, total, 1e-9);
}

void ExpectPvr(const PvrWork& p, const char* code, int rows, double quantity) {
  SCOPED_TRACE(code);
  EXPECT_EQ(p.code, code);
  EXPECT_EQ(p.rows, rows);
  EXPECT_NEAR(p.quantity, quantity, 1e-9);
}

TEST_F(ReportsTest, DecemberWorks) {
  const WorksReport w = MakeWorks(reader.records(), December());
  EXPECT_EQ(w.undated, 2);
  EXPECT_EQ(w.overall.acts, 3);
  // GIS: "A12" 150 and "a12" 50 (A1) and "A12 " 100 (A2) are one code; D1's
  // C3 has binary bytes for its total. "? B7" (A1, 20) and "? b7" (A2, 5)
  // have no name, are not on the printed forms and so stand apart.
  ASSERT_EQ(w.overall.gis.size(), 2u);
  ExpectGis(w.overall.gis[0], "A12", "Гамма каротаж", 3, 300);
  ExpectGis(w.overall.gis[1], "C3", "Акустика", 1, 0);
  EXPECT_EQ(w.overall.gis[0].unit, W("м"));
  ASSERT_EQ(w.unknown_gis.size(), 1u);
  ExpectGis(w.unknown_gis[0], "? B7", "", 2, 25);
  // Charges: P1 10 and "abc" (a row, no quantity) in A1, p1 4 in A2; "? x9"
  // 2.5 apart.
  ASSERT_EQ(w.overall.pvr.size(), 1u);
  ExpectPvr(w.overall.pvr[0], "P1", 3, 14);
  EXPECT_EQ(w.overall.pvr[0].name, W("ПКС-80"));
  ASSERT_EQ(w.unknown_pvr.size(), 1u);
  ExpectPvr(w.unknown_pvr[0], "? x9", 1, 2.5);

  // Per customer: "тнг " (D1) is "ТНГ" (A1) trimmed and in other letter case.
  ASSERT_EQ(w.customers.size(), 2u);
  const WorksSummary& rosneft = w.customers[0];
  EXPECT_EQ(rosneft.customer, W("Роснефть"));
  EXPECT_EQ(rosneft.acts, 1);
  ASSERT_EQ(rosneft.gis.size(), 1u);
  ExpectGis(rosneft.gis[0], "A12", "Гамма каротаж", 1, 100);
  ASSERT_EQ(rosneft.pvr.size(), 1u);
  ExpectPvr(rosneft.pvr[0], "p1", 1, 4);
  const WorksSummary& tng = w.customers[1];
  EXPECT_EQ(tng.customer, W("ТНГ"));
  EXPECT_EQ(tng.acts, 2);
  ASSERT_EQ(tng.gis.size(), 2u);
  ExpectGis(tng.gis[0], "A12", "Гамма каротаж", 2, 200);
  ExpectGis(tng.gis[1], "C3", "Акустика", 1, 0);
  ASSERT_EQ(tng.pvr.size(), 1u);
  ExpectPvr(tng.pvr[0], "P1", 2, 10);

  // The text shows them apart, after the overall totals, as a warning.
  const std::vector<std::string> text = WorksText(w, December());
  std::size_t warning = 0;
  while (warning < text.size() && text[warning].rfind(W("Внимание"), 0) != 0) ++warning;
  ASSERT_LT(warning, text.size());
  EXPECT_EQ(text[warning],
            W("Внимание: строки не вошли в печатные формы (код не найден в списке), не учтены"));
  std::string after;
  for (std::size_t i = warning; i < text.size(); ++i) after += text[i] + "\n";
  EXPECT_NE(after.find("? B7"), std::string::npos) << after;
  EXPECT_NE(after.find("25.00"), std::string::npos);
  EXPECT_NE(after.find("? x9"), std::string::npos);
  std::string before;
  for (std::size_t i = 0; i < warning; ++i) before += text[i] + "\n";
  EXPECT_EQ(before.find("? B7"), std::string::npos);
  EXPECT_EQ(before.find("? x9"), std::string::npos);
}

TEST_F(ReportsTest, RegisterRowsPutThePeriodInDateOrderAndKeepTheUnplaced) {
  std::vector<std::string> folders;
  for (const ActRecord* r : RegisterRows(reader.records(), December()))
    folders.push_back(r->folder);
  EXPECT_EQ(folders, (std::vector<std::string>{"A1", "D1", "A2", "B1", "B2", "C1", "C2", "E1"}));
  folders.clear();
  for (const ActRecord* r : RegisterRows(reader.records(), Period{})) folders.push_back(r->folder);
  EXPECT_EQ(folders, (std::vector<std::string>{"A0", "A1", "D1", "A2", "2016/1", "B1", "B2", "C1",
                                               "C2", "E1"}));
}

TEST(Reports, PeriodDatesAndFilter) {
  EXPECT_EQ(PeriodDateKey("01.12.2015"), 20151201);
  EXPECT_EQ(PeriodDateKey("31.12.15"), 20151231);
  EXPECT_EQ(PeriodDateKey("31.11.2015"), std::nullopt);
  EXPECT_EQ(PeriodDateKey("2015-12-01"), std::nullopt);
  EXPECT_EQ(PeriodDateKey("01.12.2015 08:00"), std::nullopt);
  EXPECT_EQ(MonthPeriod(20240215).to, 20240229);
  EXPECT_EQ(MonthPeriod(20230215).to, 20230228);
  EXPECT_EQ(DateKeyText(20151201), "01.12.2015");

  ActRecord r;
  r.number = "A-17";
  r.customer = W("Роснефть");
  r.well = "1234";
  const std::string key = FilterKey(r);
  for (const char* hit : {"", "a-1", "РОСН", "роснефть", "234"})
    EXPECT_TRUE(MatchesFilter(key, UpperCopy(W(hit)))) << hit;
  for (const char* miss : {"ТНГ", "A-18", "17 Р"})
    EXPECT_FALSE(MatchesFilter(key, UpperCopy(W(miss)))) << miss;
}

TEST_F(ReportsTest, TextAlignsColumnsAndEndsWithTheTotal) {
  const std::vector<std::string> lines =
      TimesheetText(MakeTimesheet(reader.records(), December()), December());
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], W("Табель списочного состава с 01.12.2015 по 31.12.2015"));
  // Header, rule, four people, rule, total: every figure ends in one column.
  const std::size_t end = lines[2].size();
  for (std::size_t i = 4; i <= 7; ++i) EXPECT_EQ(lines[i].size(), end) << lines[i];
  EXPECT_EQ(lines[9].size(), end);
  EXPECT_EQ(lines[9].substr(0, 5), W("Итого"));
  EXPECT_NE(lines[9].find("28.00"), std::string::npos);
  EXPECT_EQ(lines[9].substr(end - 4), "7.40");
  EXPECT_EQ(lines[12], W("Без даты (не учтены): 2"));
  // Then what to check: 1001 is "Иванов И.И." in A1 and "Иванов Иван" in A2.
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[14], W("Внимание, проверьте списочный состав:"));
  EXPECT_EQ(lines[15], W("  Таб.N 1001 у разных имён: «Иванов И.И.», «Иванов Иван»"));
}

TEST_F(ReportsTest, CsvUsesSemicolonsDecimalCommasAndQuotes) {
  const std::vector<std::string> csv =
      TimesheetCsv(MakeTimesheet(reader.records(), December()), December());
  EXPECT_EQ(csv[1], W("Таб.N;Ф.И.О.;Должность;Актов;на Скв.;Проезд;База;Ночные;РК(1.8)"));
  EXPECT_EQ(csv[2], W("1001;Иванов Иван;Начальник;3;10,00;5,50;5,00;2,50;3,60"));
  EXPECT_EQ(csv[6], W("Итого;человек: 4;;3;28,00;15,50;13,00;6,50;7,40"));

  ReportTable t;
  t.columns = {{"a", CellKind::kText, "", false}, {"b", CellKind::kNumber, "", false}};
  t.rows = {{"x;y", NumberCell(1.5)}, {"say \"hi\"", NumberCell(-2)}};
  EXPECT_EQ(CsvLines(t),
            (std::vector<std::string>{"a;b", "\"x;y\";1,50", "\"say \"\"hi\"\"\";-2,00"}));
}

// The register of December 2026 (tests/data/register/Acts2026), as a head
// keeps it today: "18.12.26" beside "18.12.2026", decimal commas, a code the
// list did not know, and one crew typed two ways. Totals worked out by hand.
class Reports2026Test : public ::testing::Test {
 protected:
  void SetUp() override { reader.Refresh(); }
  RegisterClock clock;
  RegisterReader reader{RegisterDataFolder() + Sep("Acts2026/")};
};

const ActRecord* Record(const RegisterReader& reader, const std::string& folder) {
  for (const ActRecord* r : reader.records())
    if (r->folder == folder) return r;
  return nullptr;
}

TEST_F(Reports2026Test, EveryFigureReconcilesWithTheForms) {
  // The act dates: two digits read around 2026, both ends of the window.
  struct DateCase {
    const char* folder;
    int key;
  };
  for (const DateCase& c : {DateCase{"F1", 20261218}, DateCase{"F2", 20261218},
                            DateCase{"G1", 20461231}, DateCase{"G2", 19470101}}) {
    const ActRecord* r = Record(reader, c.folder);
    ASSERT_NE(r, nullptr) << c.folder;
    EXPECT_EQ(r->date_key, c.key) << c.folder;
  }
  // F1: GIS "100,5" counted, "? 999" (30) not on page 2 and so apart; charges "6,5".
  const ActRecord& f1 = *Record(reader, "F1");
  EXPECT_DOUBLE_EQ(f1.gis, 100.5);
  EXPECT_DOUBLE_EQ(f1.charges, 6.5);
  EXPECT_EQ(f1.left_out, std::vector<std::string>{"? 999"});
  EXPECT_EQ(f1.uncounted, 0);

  const Period december = MonthPeriod(20261201);
  const Timesheet t = MakeTimesheet(reader.records(), december);
  EXPECT_EQ(t.total.acts, 2);
  EXPECT_EQ(t.undated, 0);
  ASSERT_EQ(t.people.size(), 4u);
  // Without a number: the name (F2: 8, 0, 0, 1, 0).
  ExpectPerson(t.people[0], "", "Волков Виктор", "Машинист", 1, 8, 0, 0, 1, 0);
  // 2001 in F1 (10, "1,5", 0, 0, 0) and F2 (8, 0, 0, 1, 0), named as F2 spells it.
  ExpectPerson(t.people[1], "2001", "Кузнецов О.", "Каротажник", 2, 18, 1.5, 0, 1, 0);
  ExpectPerson(t.people[2], "2003", "Смирнов А.А.", "Геофизик", 1, 10, 0, 0, 0, 0);
  ExpectPerson(t.people[3], "2004", "Смирнов А.А.", "Геофизик", 1, 8, 0, 0, 1, 0);
  EXPECT_NEAR(t.total.well, 44, 1e-9);
  EXPECT_NEAR(t.total.travel, 1.5, 1e-9);
  EXPECT_NEAR(t.total.night, 3, 1e-9);  // F2: 1 for each of its three rows
  // What splits a person or books one twice: F1's well 10:00-20:00 and F2's
  // 15:00-23:00 on the same day overlap.
  EXPECT_EQ(t.warnings, (std::vector<std::string>{
                            W("Таб.N 2001 у разных имён: «Кузнецов Олег», «Кузнецов О.»"),
                            W("«Смирнов А.А.» под разными таб.N: 2003, 2004"),
                            W("Таб.N 2001 на скважине по двум актам в одно время: F-1, F-2")}));
  const std::vector<std::string> text = TimesheetText(t, december);
  EXPECT_NE(std::find(text.begin(), text.end(), W("Внимание, проверьте списочный состав:")),
            text.end());

  const WorksReport w = MakeWorks(reader.records(), december);
  ASSERT_EQ(w.overall.gis.size(), 1u);
  ExpectGis(w.overall.gis[0], "A12", "Гамма каротаж", 1, 100.5);
  ASSERT_EQ(w.unknown_gis.size(), 1u);
  ExpectGis(w.unknown_gis[0], "? 999", "", 1, 30);
  ASSERT_EQ(w.overall.pvr.size(), 1u);
  ExpectPvr(w.overall.pvr[0], "P1", 1, 6.5);

  // The window's two ends fall in their own months.
  const Timesheet dec2046 = MakeTimesheet(reader.records(), MonthPeriod(20461201));
  ASSERT_EQ(dec2046.people.size(), 1u);
  EXPECT_DOUBLE_EQ(dec2046.people[0].well, 1);
  const Timesheet jan1947 = MakeTimesheet(reader.records(), MonthPeriod(19470101));
  ASSERT_EQ(jan1947.people.size(), 1u);
  EXPECT_DOUBLE_EQ(jan1947.people[0].well, 2);
}

// With the crew roster of that register (tests/data/register/SYS2026): each
// person is named as the roster names them where the typed names agree with
// it; where they do not, the typed name stays and the head is warned.
TEST_F(Reports2026Test, TheRosterNamesEachPersonAlike) {
  RefList roster;
  ASSERT_TRUE(LoadList(roster, RegisterDataFolder() + Sep("SYS2026/LSostav.txt")));
  const Period december = MonthPeriod(20261201);
  const Timesheet t = MakeTimesheet(reader.records(), december, &roster);
  ASSERT_EQ(t.people.size(), 4u);
  // Typed without a number; the roster gives the name 2005.
  ExpectPerson(t.people[0], "2005", "Волков Виктор", "Машинист", 1, 8, 0, 0, 1, 0);
  // "Кузнецов Олег" (F1) and "Кузнецов О." (F2) agree with the roster's name.
  ExpectPerson(t.people[1], "2001", "Кузнецов Олег Петрович", "Каротажник", 2, 18, 1.5, 0, 1, 0);
  // 2004 is "Соколов Андрей" in the roster: "Смирнов А.А." is not him, so
  // the typed name stays; 2003 "Смирнов А.А." agrees with its full name.
  ExpectPerson(t.people[2], "2004", "Смирнов А.А.", "Геофизик", 1, 8, 0, 0, 1, 0);
  ExpectPerson(t.people[3], "2003", "Смирнов Алексей Андреевич", "Геофизик", 1, 10, 0, 0, 0, 0);
  EXPECT_NEAR(t.total.well, 44, 1e-9);
  EXPECT_NEAR(t.total.night, 3, 1e-9);  // F2: 1 for each of its three rows
  // The warnings on what was typed stay; the roster adds its own.
  EXPECT_EQ(
      t.warnings,
      (std::vector<std::string>{
          W("Таб.N 2001 у разных имён: «Кузнецов Олег», «Кузнецов О.»"),
          W("«Смирнов А.А.» под разными таб.N: 2003, 2004"),
          W("Таб.N 2001 на скважине по двум актам в одно время: F-1, F-2"),
          W("Таб.N 2004 в списке работников: «Соколов Андрей», в акте F-2: «Смирнов А.А.»")}));
  // An empty roster changes nothing.
  const RefList none;
  const Timesheet plain = MakeTimesheet(reader.records(), december, &none);
  ASSERT_EQ(plain.people.size(), 4u);
  EXPECT_EQ(plain.people[0].number, "");
  EXPECT_EQ(plain.people[1].name, W("Кузнецов О."));
}

}  // namespace
}  // namespace kw::test

TEST(RegisterColumnsTest, EveryColumnHasWhatItsKindReads) {
  EXPECT_TRUE(kw::RegisterColumnsWhole());
}
