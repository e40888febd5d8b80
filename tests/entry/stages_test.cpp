/*
 * Checks how stage times become working hours and how the entry checks tidy cells and count
 * mistakes. CheckStages reads the stamps in rows 1 to 7 of kStages, writes the computed figures to
 * lower rows of the same table and to crew row 1, and passes that row on to the other named crew
 * rows. Stamps and crew names therefore have to be in the act before the call. The later suites
 * cover CheckConditions, the default date set by StageCellSelected, and the cell positions and
 * reasons that CheckTable reports and DescribeProblem puts into words.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "entry/checks.h"
#include "model/act_content.h"
#include "support/temp_dir.h"

namespace kw {
namespace {

using test::W;

// Texts as typed in the cells. An empty Stamp, written {} in the cases, is a stage with neither
// date nor time.
struct Stamp {
  std::string date;
  std::string time;
};
using Stamps = std::array<Stamp, 7>;

void SetStamps(ActContent& act, const Stamps& stamps) {
  Grid& g = act.table(kStages);
  for (int i = 0; i < 7; ++i) {
    // Stamp i goes to row i + 1 because row 0 holds the captions. Time is column 1 and date column
    // 2, the reverse of the order in Stamp.
    g.SetCell(1, i + 1, stamps[i].time);
    g.SetCell(2, i + 1, stamps[i].date);
  }
}

// Crew row 1 needs a name, or the fill would clear the hours it receives.
ActContent ActWithHead() {
  ActContent act;
  act.table(kCrew).SetCell(2, 1, W("Петров П.П."));
  return act;
}

std::vector<std::string> CrewHours(const ActContent& act, int row) {
  std::vector<std::string> out;
  // Columns 3 to 7 in table order: well, travel, base, night and the RK figure. Expected rows such
  // as 4, 3.5, 2.5, 0, 1.8 follow this order, not the order of the stages.
  for (int c = 3; c <= 7; ++c) out.push_back(act.table(kCrew).Cell(c, row));
  return out;
}

const std::string kDay = "01.03.2002";
const std::string kNextDay = "02.03.2002";

// ---- Hours from the stamps --------------------------------------------------

struct HoursCase {
  friend void PrintTo(const HoursCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  Stamps stamps;
  // The figures are kept as text because the cell format is checked too: 2.5 has no trailing zero,
  // a whole number has no point, and a third is cut to 0.333.
  const char* base;
  const char* travel;
  const char* well;
  const char* total;
  const char* night;
};

class StageHoursTest : public ::testing::TestWithParam<HoursCase> {};

TEST_P(StageHoursTest, FiguresGoToTheStagesAndTheFirstCrewRow) {
  const auto& c = GetParam();
  ActContent act = ActWithHead();
  SetStamps(act, c.stamps);
  CheckStages(act);
  const Grid& sg1 = act.table(kStages);
  // The crew columns run well, travel, base, so the column numbers go down from 5 to 3 while the
  // figures are compared in stage order.
  const Grid& sg3 = act.table(kCrew);
  EXPECT_EQ(sg3.Cell(5, 1), c.base) << "base";
  EXPECT_EQ(sg3.Cell(4, 1), c.travel) << "travel";
  EXPECT_EQ(sg3.Cell(3, 1), c.well) << "well";
  EXPECT_EQ(sg3.Cell(6, 1), c.night) << "night";
  // Rows 8, 9 and 12 are computed. Rows 10 and 11 between them are typed by hand and are covered
  // by the cell cases below.
  EXPECT_EQ(sg1.Cell(1, 8), c.total) << "total";
  EXPECT_EQ(sg1.Cell(1, 9), c.well) << "well row";
  EXPECT_EQ(sg1.Cell(1, 12), c.night) << "night row";
}

// Base is stamp 1 to 2, travel is 2 to 3 plus 6 to 7, and well is 4 to 5. The worked example gives
// 2.5, then 1.5 + 2 = 3.5, then 4, in total 10. The waits from 3 to 4 and from 5 to 6 count
// nowhere. Night is the part of stamp 1 to stamp 7 between 22:00 and 06:00, and it stays 0 without
// dates even when the last time is 23:30. A span that would be negative counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Stamps, StageHoursTest,
    ::testing::Values(HoursCase{"WorkedExample",
                                {{{kDay, "08:00"},
                                  {kDay, "10:30"},
                                  {kDay, "12:00"},
                                  {kDay, "13:00"},
                                  {kDay, "17:00"},
                                  {kDay, "18:00"},
                                  {kDay, "20:00"}}},
                                "2.5",
                                "3.5",
                                "4",
                                "10",
                                "0"},
                      // Back at the base at 01:30 the next day: the way back is 2.5 hours,
                      // and the night from 22:00 to 01:30 counts 2 + 1.5.
                      HoursCase{"ReturnAfterMidnight",
                                {{{kDay, "20:00"},
                                  {kDay, "21:00"},
                                  {kDay, "21:30"},
                                  {kDay, "21:45"},
                                  {kDay, "22:45"},
                                  {kDay, "23:00"},
                                  {kNextDay, "01:30"}}},
                                "1",
                                "3",
                                "1",
                                "5",
                                "3.5"},
                      // Only the first and the last stamp: the empty stamps count as 0:00
                      // without a date; the night runs 22:00-06:00 over the two dates.
                      HoursCase{"OvernightJob",
                                {{{kDay, "20:00"}, {}, {}, {}, {}, {}, {kNextDay, "10:00"}}},
                                "0",
                                "10",
                                "0",
                                "10",
                                "8"},
                      HoursCase{"MissingTimeIsMidnight",
                                {{{kDay, ""}, {kDay, "10:00"}, {}, {}, {}, {}, {}}},
                                "10",
                                "0",
                                "0",
                                "10",
                                "0"},
                      HoursCase{"MissingTimeWithoutDates",
                                {{{"", ""}, {"", "10:00"}, {}, {}, {}, {}, {}}},
                                "10",
                                "0",
                                "0",
                                "10",
                                "0"},
                      HoursCase{"EarlierTimeSameDateIsZero",
                                {{{kDay, "10:00"},
                                  {kDay, "08:00"},
                                  {kDay, "08:00"},
                                  {kDay, "17:00"},
                                  {kDay, "13:00"},
                                  {kDay, "18:00"},
                                  {kDay, "18:00"}}},
                                "0",
                                "0",
                                "0",
                                "0",
                                "0"},
                      HoursCase{"NoDatesSpansWithinOneDayNoNight",
                                {{{"", "08:00"},
                                  {"", "10:30"},
                                  {"", "12:00"},
                                  {"", "13:00"},
                                  {"", "17:00"},
                                  {"", "18:00"},
                                  {"", "23:30"}}},
                                "2.5",
                                "7",
                                "4",
                                "13.5",
                                "0"},
                      HoursCase{"TwentyMinutes",
                                {{{}, {}, {}, {kDay, "10:00"}, {kDay, "10:20"}, {}, {}}},
                                "0",
                                "0",
                                "0.333",
                                "0.333",
                                "0"},
                      // Three thirds add up to 1: sums come from the values, not the texts.
                      HoursCase{"TotalFromUnroundedValues",
                                {{{kDay, "08:00"},
                                  {kDay, "08:20"},
                                  {kDay, "08:40"},
                                  {kDay, "09:00"},
                                  {kDay, "09:20"},
                                  {kDay, "09:30"},
                                  {kDay, "09:30"}}},
                                "0.333",
                                "0.333",
                                "0.333",
                                "1",
                                "0"},
                      // On one date an end before a start gives a negative night figure,
                      // which must not show.
                      HoursCase{"NegativeNightBecomesZero",
                                {{{kDay, "05:00"}, {}, {}, {}, {}, {}, {kDay, "04:00"}}},
                                "0",
                                "4",
                                "0",
                                "4",
                                "0"},
                      HoursCase{"OneDigitHourCountsAsMidnight",
                                {{{}, {}, {}, {kDay, "8:30"}, {kDay, "10:00"}, {}, {}}},
                                "0",
                                "0",
                                "10",
                                "10",
                                "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StageCheckTest, WorkedExampleFillsEveryNamedCrewRowWithTheRkFigure) {
  ActContent act = ActWithHead();
  Grid& sg3 = act.table(kCrew);
  // The RK figure is not computed from the stamps. It is read from crew row 1 and copied along
  // with the hours.
  sg3.SetCell(7, 1, "1.8");
  sg3.SetCell(2, 2, W("Сидоров"));
  // The blanks around the name do not matter: row 9 still counts as named and receives the hours.
  sg3.SetCell(2, 9, W(" Кузнецов "));
  sg3.SetCell(3, 4, "7");  // hours without a name are lost
  sg3.SetCell(7, 4, "1.8");
  // Any row other than 1, to show that the check moves the current crew row back to the first.
  act.crew_row = 6;
  SetStamps(act, {{{kDay, "08:00"},
                   {kDay, "10:30"},
                   {kDay, "12:00"},
                   {kDay, "13:00"},
                   {kDay, "17:00"},
                   {kDay, "18:00"},
                   {kDay, "20:00"}}});

  EXPECT_EQ(CheckStages(act), 0);

  const std::vector<std::string> expected{"4", "3.5", "2.5", "0", "1.8"};
  const std::vector<std::string> none(5);
  EXPECT_EQ(act.crew_row, 1);
  for (int r = 1; r <= 14; ++r) {
    // Row 4 had hours and an RK figure but no name, so it has to end as empty as the rows that
    // were never filled.
    const bool named = r == 1 || r == 2 || r == 9;
    EXPECT_EQ(CrewHours(act, r), named ? expected : none) << "crew row " << r;
  }
  EXPECT_EQ(act.table(kStages).Cell(1, 8), "10");
  EXPECT_EQ(act.table(kStages).Cell(1, 9), "4");
  EXPECT_EQ(act.table(kStages).Cell(1, 12), "0");
}

TEST(StageCheckTest, UnnamedFirstCrewRowEndsEmptyButTheOthersGetTheHours) {
  ActContent act;
  // Row 3 has a name and row 1 has none. The figures must reach row 3 before row 1 is emptied.
  // With the order reversed, row 3 would copy blanks, and the 1.8 typed in row 1 would be lost.
  act.table(kCrew).SetCell(2, 3, W("Иванов"));
  act.table(kCrew).SetCell(7, 1, "1.8");
  SetStamps(act, {{{kDay, "08:00"},
                   {kDay, "10:30"},
                   {kDay, "12:00"},
                   {kDay, "13:00"},
                   {kDay, "17:00"},
                   {kDay, "18:00"},
                   {kDay, "20:00"}}});
  CheckStages(act);
  EXPECT_EQ(CrewHours(act, 1), std::vector<std::string>(5));
  EXPECT_EQ(CrewHours(act, 3), (std::vector<std::string>{"4", "3.5", "2.5", "0", "1.8"}));
}

// ---- Normalising and counting -------------------------------------------------

struct CellCase {
  friend void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  int col, row;
  std::string typed;
  std::string stored;
  int errors;
};

class StageCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(StageCellTest, NormalisedAndCounted) {
  const auto& c = GetParam();
  ActContent act = ActWithHead();
  // Just one stage cell is filled, so the returned count belongs to that cell alone.
  act.table(kStages).SetCell(c.col, c.row, c.typed);
  EXPECT_EQ(CheckStages(act), c.errors);
  EXPECT_EQ(act.table(kStages).Cell(c.col, c.row), c.stored);
}

// Dots and dashes in a time become colons, and slashes and dashes in a date become points. Cells
// are trimmed and blanks count as empty, which is no error. A wrong time or number stays as typed,
// but a wrong date is erased; either counts once. Computed rows 8 and 12 are checked before they
// are overwritten, so "abc" is counted although the cell ends as 0. Below the stamps the date
// column is free text and is just trimmed.
INSTANTIATE_TEST_SUITE_P(
    Cells, StageCellTest,
    ::testing::Values(CellCase{"TimeWithDot", 1, 3, "08.30", "08:30", 0},
                      CellCase{"TimeWithDash", 1, 3, "08-30", "08:30", 0},
                      CellCase{"TimeWithSecondsTrimmed", 1, 7, " 08.30.15 ", "08:30:15", 0},
                      CellCase{"OneDigitHourStaysAsTyped", 1, 3, " 8:30", "8:30", 1},
                      CellCase{"HourOutOfRange", 1, 1, "24:00", "24:00", 1},
                      CellCase{"TimeOfBlanks", 1, 2, "   ", "", 0},
                      CellCase{"DateWithSlashes", 2, 2, "01/03/2002", "01.03.2002", 0},
                      CellCase{"ShortDateTrimmed", 2, 5, " 01-03-02 ", "01.03.02", 0},
                      CellCase{"ImpossibleDateErased", 2, 4, "32.01.2002", "", 1},
                      CellCase{"TextDateErased", 2, 1, W("вчера"), "", 1},
                      CellCase{"CommaRestHours", 1, 10, " 2,5 ", "2.5", 0},
                      CellCase{"TwoCommasRestHours", 1, 10, "2,5,1", "2,5,1", 1},
                      CellCase{"RestHoursTrimmed", 1, 10, " 2.5 ", "2.5", 0},
                      CellCase{"DowntimeText", 1, 11, "abc", "abc", 1},
                      CellCase{"ComputedRowCountedThenOverwritten", 1, 8, "abc", "0", 1},
                      CellCase{"NightRowCountedThenOverwritten", 1, 12, "x", "0", 1},
                      CellCase{"HourRowDateColumnOnlyTrimmed", 2, 10, W("  прим. 1,5 ч  "),
                               W("прим. 1,5 ч"), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StageCheckTest, ErrorsAreCountedPerCell) {
  ActContent act = ActWithHead();
  Grid& g = act.table(kStages);
  g.SetCell(1, 1, "8:00");
  g.SetCell(2, 1, "32.01.2002");
  g.SetCell(1, 2, "xx");
  g.SetCell(1, 10, "1,5");  // a decimal comma is a number
  g.SetCell(1, 11, "1;5");
  // The four are the one-digit hour, the impossible date in the same row, "xx" and "1;5". Two
  // mistakes in one row count separately.
  EXPECT_EQ(CheckStages(act), 4);
}

TEST(StageCheckTest, ErasedDateIsReportedOnlyOnce) {
  ActContent act = ActWithHead();
  act.table(kStages).SetCell(2, 3, "32.01.2002");
  EXPECT_EQ(CheckStages(act), 1);
  EXPECT_EQ(act.table(kStages).Cell(2, 3), "");
  // The first run emptied the cell, and an empty date is allowed. A caller that needs the count
  // has to take it from the first run, since the mistake leaves no trace in the table.
  EXPECT_EQ(CheckStages(act), 0);
}

TEST(StageCheckTest, CaptionsAreLeftAlone) {
  ActContent act = ActWithHead();
  // A copy, not a reference, otherwise the table would be compared with itself after the check.
  const Grid before = act.table(kStages);
  CheckStages(act);
  for (int r = 0; r < before.rows(); ++r)
    EXPECT_EQ(act.table(kStages).Cell(0, r), before.Cell(0, r));
  for (int c = 0; c < before.cols(); ++c)
    EXPECT_EQ(act.table(kStages).Cell(c, 0), before.Cell(c, 0));
}

// ---- Conditions ------------------------------------------------------------------

TEST(ConditionCheckTest, ValuesTrimmedAndNonNumbersCounted) {
  ActContent act;
  Grid& g = act.table(kConditions);
  // Pairs of typed and stored text for rows 1 to 10. A minus sign and an exponent are accepted as
  // numbers, a decimal comma becomes a point, and blanks become empty without being counted.
  const std::vector<std::pair<std::string, std::string>> typed_stored{
      {"1500", "1500"}, {" 12.5 ", "12.5"},   {"12,5", "12.5"}, {"", ""},   {"-3", "-3"},
      {"1e3", "1e3"},   {W("нет"), W("нет")}, {"   ", ""},      {"0", "0"}, {"1.2.3", "1.2.3"}};
  for (int r = 1; r <= 10; ++r) g.SetCell(1, r, typed_stored[r - 1].first);
  // Taken after the values are filled in, so only the captions in this copy are compared further
  // down.
  const Grid before = g;

  // The two mistakes are the word in row 7 and "1.2.3" in row 10. Both stay as typed.
  EXPECT_EQ(CheckConditions(act), 2);

  for (int r = 1; r <= 10; ++r) EXPECT_EQ(g.Cell(1, r), typed_stored[r - 1].second) << "row " << r;
  for (int r = 0; r <= 10; ++r) EXPECT_EQ(g.Cell(0, r), before.Cell(0, r));
  EXPECT_EQ(g.Cell(1, 0), before.Cell(1, 0));
}

// ---- Default date when a stage date is selected -------------------------------

struct SelectCase {
  friend void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  int col, row;
  std::string above;  // date cell of the row above
  std::string cell;   // date cell of the row
  std::string expected;
};

class StageSelectTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(StageSelectTest, DateOfTheRowAbove) {
  const auto& c = GetParam();
  ActContent act;
  Grid& g = act.table(kStages);
  // For row 1 the row above is the caption row, and writing there would destroy the very caption
  // that FirstRowNeverGetsTheCaption must not see copied.
  if (c.row - 1 >= 1) g.SetCell(2, c.row - 1, c.above);
  g.SetCell(2, c.row, c.cell);
  // Copied once both date cells are set and before the selection, so a difference found later
  // comes from StageCellSelected.
  const Grid others_before = g;
  StageCellSelected(act, c.col, c.row);
  EXPECT_EQ(g.Cell(2, c.row), c.expected);
  // Includes the caption row and the row above, so trimming the date for the copy must not alter
  // its source cell.
  for (int r = 0; r < g.rows(); ++r)
    for (int col = 0; col < g.cols(); ++col)
      if (!(col == 2 && r == c.row)) {
        EXPECT_EQ(g.Cell(col, r), others_before.Cell(col, r));
      }
}

// The date is copied, trimmed, when column 2 is selected in rows 2 to 7 and the cell is empty or
// blank. A date already there stays. Row 1 would take over the column caption, and row 8 would put
// a date among the hour rows although row 7 above it has one, so neither is filled.
INSTANTIATE_TEST_SUITE_P(
    Cells, StageSelectTest,
    ::testing::Values(SelectCase{"EmptyArrival", 2, 3, kDay, "", kDay},
                      SelectCase{"BlankCellTrimmedAbove", 2, 3, " " + kDay + " ", "  ", kDay},
                      SelectCase{"LastStampRow", 2, 7, kDay, "", kDay},
                      SelectCase{"SecondRow", 2, 2, kDay, "", kDay},
                      SelectCase{"AlreadyHasADate", 2, 3, kDay, kNextDay, kNextDay},
                      SelectCase{"NothingAbove", 2, 3, "", "", ""},
                      SelectCase{"BlanksAbove", 2, 3, "   ", "", ""},
                      SelectCase{"FirstRowNeverGetsTheCaption", 2, 1, "", "", ""},
                      SelectCase{"HourRowsLeftAlone", 2, 8, kDay, "", ""},
                      SelectCase{"TimeColumnLeftAlone", 1, 3, kDay, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Where the errors are ----------------------------------------------------------

TEST(CellProblemsTest, EveryCheckNamesItsWrongCellsWithTheReason) {
  ActContent act;
  SetupGrids(act);
  act.table(kCrew).SetCell(kCrewName, 1, W("Петров П.П."));
  act.table(kStages).SetCell(2, 3, "32.01.2002");
  act.table(kStages).SetCell(1, 5, "25:00");
  act.table(kConditions).SetCell(1, 2, "12,5");  // a decimal comma is right
  act.table(kConditions).SetCell(1, 4, W("много"));
  act.table(kCrew).SetCell(kCrewTabNumber, 2, "12-34");
  act.table(kGis).SetCell(kGisFrom, 1, "1200,5");
  act.table(kGis).SetCell(kGisTo, 1, "12O0");  // a letter O
  act.table(kPvr).SetCell(kPvrCount, 1, "6,5");
  act.table(kPvr).SetCell(kPvrCount, 2, W("два"));
  // Listed in the order in which the checks run, table by table and then down the rows, because
  // the comparison goes by index.
  struct Expected {
    int table, col, row;
    const char* reason;
  };
  const Expected expected[] = {
      {kStages, kStageDate, 3, "не дата, стёрта: «32.01.2002»"},
      {kStages, kStageTime, 5, "не время: «25:00»"},
      {kConditions, kConditionValue, 4, "не число: «много»"},
      {kCrew, kCrewTabNumber, 2, "не число: «12-34»"},
      {kGis, kGisTo, 1, "не число, не считается: «12O0»"},
      {kPvr, kPvrCount, 2, "не число, не считается: «два»"},
  };
  // Empty lists are enough, since the GIS and PVR rows above have no codes to look up.
  const Lists lists;
  CellProblems all;
  // Counting from kStages to kPvr relies on the table ids being consecutive. The order of the ids
  // also sets the order of the collected problems.
  for (int table = kStages; table <= kPvr; ++table) {
    CheckReport report = CheckTable(act, lists, table, false);
    // The report belongs to this round of the loop, so its problems can be moved out instead of
    // copied.
    for (CellProblem& p : report.cells) all.push_back(std::move(p));
  }
  // Ends the test on a different count, because the loop below would otherwise read past the end
  // of the expected array.
  ASSERT_EQ(all.size(), std::size(expected));
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Adds the index to failure messages, which would otherwise not tell which of the six problems
    // differs.
    SCOPED_TRACE(i);
    EXPECT_EQ(all[i].table, expected[i].table);
    EXPECT_EQ(all[i].col, expected[i].col);
    EXPECT_EQ(all[i].row, expected[i].row);
    EXPECT_EQ(all[i].reason, W(expected[i].reason));
  }
  // Commas became points; what is no number stays as typed.
  EXPECT_EQ(act.table(kConditions).Cell(1, 2), "12.5");
  EXPECT_EQ(act.table(kGis).Cell(kGisFrom, 1), "1200.5");
  EXPECT_EQ(act.table(kGis).Cell(kGisTo, 1), "12O0");
  EXPECT_EQ(act.table(kPvr).Cell(kPvrCount, 1), "6.5");

  // The status bar's words: table, the row's own name where it has one, the column.
  EXPECT_EQ(DescribeProblem(all[0], act),
            W("Этапы работ, Приезд, «Дата»: не дата, стёрта: «32.01.2002»"));
  // A GIS row has no name of its own, so its row number stands in, whereas the stage row above is
  // called by its caption.
  EXPECT_EQ(DescribeProblem(all[4], act),
            W("ГИС и всп.работы, строка 1, «До»: не число, не считается: «12O0»"));
}

}  // namespace
}  // namespace kw
