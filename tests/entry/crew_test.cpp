/*
 * Tests the checks of the crew, equipment and instrument tables and the fill that spreads crew
 * hours. Each test writes cells into an ActContent, runs one function on the whole act and reads
 * the cells back, because these functions edit the act in place. SetCell and Cell take the column
 * first, then the row. The checks return an error count, which is tested apart from the cell text.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "entry/checks.h"
#include "model/act_content.h"
#include "support/temp_dir.h"

namespace kw {
namespace {

using test::W;

// Returns columns 3 to 7 in order, so element i is column i + 3.
std::vector<std::string> HourCells(const ActContent& act, int row) {
  std::vector<std::string> out;
  for (int c = 3; c <= 7; ++c) out.push_back(act.table(kCrew).Cell(c, row));
  return out;
}

// ---- Crew check ---------------------------------------------------------------

struct CrewCellCase {
  // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
  // bytes of the struct.
  friend void PrintTo(const CrewCellCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string typed;
  // The cell's text after the check. A rejected value keeps its trimmed text, so it can differ
  // from what was typed even when error is true.
  std::string stored;
  bool error;
};

class CrewCellTest : public ::testing::TestWithParam<CrewCellCase> {};

// The same rule holds for the personnel number and each of the five hour cells.
TEST_P(CrewCellTest, TrimmedAndCheckedInEveryNumberColumn) {
  const auto& c = GetParam();
  // Column 2 is left out because it holds names, which the check neither trims nor counts.
  for (int col : {1, 3, 4, 5, 6, 7}) {
    for (int row : {1, 14}) {
      // A fresh act for each cell, so the count can come only from the cell under test.
      ActContent act;
      act.table(kCrew).SetCell(col, row, c.typed);
      EXPECT_EQ(CheckCrew(act), c.error ? 1 : 0) << "column " << col << ", row " << row;
      EXPECT_EQ(act.table(kCrew).Cell(col, row), c.stored) << "column " << col << ", row " << row;
    }
  }
}

// One comma is turned into a point, so "12,5" is stored as "12.5", while "1,2,5" keeps both commas
// and counts as an error. Blanks alone become an empty cell, which is valid. The names become test
// name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cells, CrewCellTest,
                         ::testing::Values(CrewCellCase{"Number", "1234", "1234", false},
                                           CrewCellCase{"Dash", "12-34", "12-34", true},
                                           CrewCellCase{"DecimalComma", "12,5", "12.5", false},
                                           CrewCellCase{"TwoCommas", "1,2,5", "1,2,5", true},
                                           CrewCellCase{"Empty", "", "", false},
                                           CrewCellCase{"Blanks", "   ", "", false},
                                           CrewCellCase{"Trimmed", " 7.5 ", "7.5", false},
                                           CrewCellCase{"Text", W(" б/н "), W("б/н"), true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CrewCheckTest, PositionsAndNamesKeepTheirBlanksAndAreNeverCounted) {
  ActContent act;
  Grid& g = act.table(kCrew);
  g.SetCell(0, 2, W("  Геофизик 1 кат.  "));
  g.SetCell(2, 2, W(" Иванов И.И. "));
  g.SetCell(2, 3, "12,5");
  g.SetCell(0, 9, W(" Водитель "));
  g.SetCell(1, 2, "17;5");
  g.SetCell(5, 9, "x");
  // The two errors are "17;5" in the number column and "x" in an hour column. The "12,5" in the
  // name column is not counted and keeps its comma.
  EXPECT_EQ(CheckCrew(act), 2);
  EXPECT_EQ(g.Cell(0, 2), W("  Геофизик 1 кат.  "));
  EXPECT_EQ(g.Cell(2, 2), W(" Иванов И.И. "));
  EXPECT_EQ(g.Cell(2, 3), "12,5");
  EXPECT_EQ(g.Cell(0, 9), W(" Водитель "));
}

// ---- Crew fill ------------------------------------------------------------------

TEST(CrewFillTest, CurrentRowHoursGoToNamedRowsAndUnnamedRowsLoseTheirs) {
  ActContent act;
  Grid& g = act.table(kCrew);
  // Blanks around the values and an empty fourth entry show that the fill trims what it copies and
  // copies empty cells too.
  const std::vector<std::string> typed{" 1 ", "2", "3 ", "", "1.8"};
  for (int c = 3; c <= 7; ++c) g.SetCell(c, 3, typed[c - 3]);
  g.SetCell(2, 1, W("Петров"));
  g.SetCell(2, 3, W("Сидоров"));
  g.SetCell(2, 14, W("Кузнецов"));
  g.SetCell(2, 6, "   ");  // a blank name is no name
  for (int c = 3; c <= 7; ++c) g.SetCell(c, 6, "9");
  // Row 1 starts with other hours, so the fill must overwrite them, even with the empty cell in
  // column 6.
  for (int c = 3; c <= 7; ++c) g.SetCell(c, 1, "5");
  g.SetCell(1, 6, "4711");
  act.crew_row = 3;

  FillCrewHours(act);

  // The current row 3 is compared with this as well, so its own " 1 " must end up as "1".
  const std::vector<std::string> expected{"1", "2", "3", "", "1.8"};
  const std::vector<std::string> none(5);
  for (int r = 1; r <= 14; ++r) {
    const bool named = r == 1 || r == 3 || r == 14;
    EXPECT_EQ(HourCells(act, r), named ? expected : none) << "row " << r;
  }
  EXPECT_EQ(g.Cell(1, 6), "4711") << "the personnel number is no hour cell";
  EXPECT_EQ(g.Cell(2, 6), "   ");
  EXPECT_EQ(act.crew_row, 3);
}

TEST(CrewFillTest, NoCurrentRowDoesNothing) {
  ActContent act;
  Grid& g = act.table(kCrew);
  g.SetCell(2, 1, W("Петров"));
  g.SetCell(3, 1, "1");
  g.SetCell(3, 2, "2");  // unnamed, but the fill does not run
  // Only the tables are compared with this copy, because the loop itself changes crew_row.
  const ActContent before = act;
  // Both zero and a negative row mean that there is no current row.
  for (int row : {0, -1}) {
    act.crew_row = row;
    FillCrewHours(act);
    EXPECT_EQ(act.table(kCrew), before.table(kCrew)) << "crew row " << row;
  }
}

// ---- Equipment and instruments ---------------------------------------------------

TEST(EquipmentCheckTest, EveryValueTrimmedHoistIncluded) {
  ActContent act;
  Grid& g = act.table(kEquipment);
  g.SetCell(1, 0, W("  ПК-4 N 112  "));
  g.SetCell(1, 1, W(" ЛКС-7 "));
  g.SetCell(1, 2, "   ");
  // Read before the check, so the caption is compared with its own earlier text, whatever that is.
  const std::string caption = g.Cell(0, 0);
  // Trimming is no error: the count stays 0 although all three values change, the blank one to
  // empty.
  EXPECT_EQ(CheckEquipment(act), 0);
  EXPECT_EQ(g.Cell(1, 0), W("ПК-4 N 112"));
  EXPECT_EQ(g.Cell(1, 1), W("ЛКС-7"));
  EXPECT_EQ(g.Cell(1, 2), "");
  EXPECT_EQ(g.Cell(0, 0), caption);
}

TEST(InstrumentCheckTest, DataRowsTrimmedCaptionRowLeftAlone) {
  ActContent act;
  Grid& g = act.table(kInstruments);
  g.SetCell(0, 0, W(" Наименование "));
  // Each row gets its own text, so a value moved to another row would show: row 7 holds " x7 " and
  // must end as "x7".
  for (int r = 1; r <= 14; ++r)
    for (int c = 0; c <= 2; ++c) g.SetCell(c, r, " x" + std::to_string(r) + " ");
  EXPECT_EQ(CheckInstruments(act), 0);
  EXPECT_EQ(g.Cell(0, 0), W(" Наименование "));
  for (int r = 1; r <= 14; ++r)
    for (int c = 0; c <= 2; ++c) EXPECT_EQ(g.Cell(c, r), "x" + std::to_string(r));
}

}  // namespace
}  // namespace kw
