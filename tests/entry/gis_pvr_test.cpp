/*
 * Runs one parameterised suite over two act tables, kGis and kPvr, covering row commands, code
 * lookup while typing, picking from a list and the clean-up at save. A test fills rows through
 * SetCodes, calls a function through the table's TableKind, then compares cells, row count and the
 * table's selection field. These calls work on one shared ActContent, so cells have to be filled
 * before the edit or check that reads them. The suites at the end cover behaviour tied to one
 * table: the computed total in column 5 of kGis, and kPvr ignoring edits outside its code column.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "entry/checks.h"
#include "model/act_content.h"
#include "model/ref_list.h"
#include "support/temp_dir.h"

namespace kw {
namespace {

using test::W;

// Both tables follow the same rules with their own columns and functions.
struct TableKind {
  // GoogleTest finds this friend by argument-dependent lookup and prints the short name when a
  // case fails. Without it the struct would be dumped as raw bytes.
  friend void PrintTo(const TableKind& c, std::ostream* os) { *os << c.name; }
  const char* name;
  int id;
  int name_col;
  int unit_col;
  void (*insert)(ActContent&, int);
  void (*remove)(ActContent&, int);
  void (*append)(ActContent&);
  // The bool asks for empty rows to be dropped. The last argument may be null when the places of
  // the problems are not wanted, as in all the calls made through this pointer here.
  int (*check)(ActContent&, const RefList&, bool, CellProblems*);
  void (*edited)(ActContent&, const RefList&, int, int, const std::string&);
  void (*picked)(ActContent&, const RefList&, int, int);
  // A pointer to member rather than to one object's field, so the constants below need no act:
  // act_.*k().selection reads the field from the act of the running test.
  int ActContent::*selection;
};

// Name and unit come after columns 2 to 5, which hold repeat, start, end and total, as the total
// tests below fill them.
const TableKind kGisKind{"Gis",
                         kGis,
                         6,
                         7,
                         InsertGisRow,
                         DeleteGisRow,
                         AppendGisRow,
                         CheckGis,
                         GisTextEdited,
                         GisPicked,
                         &ActContent::gis_selection};
const TableKind kPvrKind{"Pvr",
                         kPvr,
                         2,
                         3,
                         InsertPvrRow,
                         DeletePvrRow,
                         AppendPvrRow,
                         CheckPvr,
                         PvrTextEdited,
                         PvrPicked,
                         &ActContent::pvr_selection};

// Built once on first use and shared by the tests, which works because it is const. The positions
// at the right are the values expected in the selection field, so a line inserted in the middle
// would break those expectations. Two lines are special: the blanks around 55 keep a lookup of
// "55" from matching, and the empty name in "7=|pc" lets the unit slide into the name.
const RefList& List() {
  static const RefList list({
      W("101=Акустический каротаж|м"),  // 0
      "a12=Gamma log|m",                // 1
      " 55 =Spaced code|m",             // 2
      W("п1=Заряд ПКС-80|шт"),          // 3
      "7=|pc",                          // 4
  });
  return list;
}

// GoogleTest builds a new fixture for each test and table, so act_ starts with default content and
// a selection of -1. The first typing steps rely on that -1.
class ListTableTest : public ::testing::TestWithParam<TableKind> {
 protected:
  const TableKind& k() const { return GetParam(); }
  // A reference into act_, so later changes show through it. A snapshot needs a copy, as in const
  // Grid before = grid().
  Grid& grid() { return act_.table(k().id); }

  // Data rows tagged by their code cell ("" for an empty row).
  void SetCodes(const std::vector<std::string>& codes) {
    // Row 0 holds the captions, hence the extra row: five codes need six rows.
    grid().SetRowCount(static_cast<int>(codes.size()) + 1);
    for (int r = 1; r <= static_cast<int>(codes.size()); ++r) {
      grid().ClearRow(r);
      grid().SetCell(0, r, codes[r - 1]);
      // The tag in column 1 shows whether a whole row moved or just its code. A row without a code
      // gets no tag, so it is empty in the cells set here and can stand for an empty row in the
      // compaction tests.
      if (!codes[r - 1].empty()) grid().SetCell(1, r, "q" + codes[r - 1]);
    }
  }
  // Leaves out the caption row and reads to last_row(), so comparing the result also checks the
  // number of data rows.
  std::vector<std::string> Codes() {
    std::vector<std::string> out;
    for (int r = 1; r <= grid().last_row(); ++r) out.push_back(grid().Cell(0, r));
    return out;
  }
  // Compared with a vector of cols() empty strings, this proves that a row is blank in all its
  // columns.
  std::vector<std::string> Row(int r) {
    std::vector<std::string> out;
    for (int c = 0; c < grid().cols(); ++c) out.push_back(grid().Cell(c, r));
    return out;
  }

  ActContent act_;
};

using CodeList = std::vector<std::string>;

// ---- Row commands ----------------------------------------------------------------

TEST_P(ListTableTest, DeleteOnTheOnlyDataRowClearsIt) {
  SetCodes({"101"});
  grid().SetCell(k().name_col, 1, "name");
  const std::string caption = grid().Cell(0, 0);
  // The table keeps at least one data row, so removing the last one empties it instead: the count
  // stays at 2, caption row included.
  k().remove(act_, 1);
  EXPECT_EQ(grid().rows(), 2);
  EXPECT_EQ(Row(1), std::vector<std::string>(grid().cols()));
  EXPECT_EQ(grid().Cell(0, 0), caption);
}

TEST_P(ListTableTest, DeleteMovesTheRowsBelowUp) {
  SetCodes({"1", "2", "3", "4", "5"});
  k().remove(act_, 3);
  EXPECT_EQ(grid().rows(), 5);
  EXPECT_EQ(Codes(), (CodeList{"1", "2", "4", "5"}));
  EXPECT_EQ(grid().Cell(1, 3), "q4") << "whole rows move, not only codes";
  // Row 4 is now the last one and holds code 5. Nothing below it can move up, so the table just
  // gets shorter.
  k().remove(act_, 4);
  EXPECT_EQ(Codes(), (CodeList{"1", "2", "4"}));
}

TEST_P(ListTableTest, DeleteOutsideTheDataRowsDoesNothing) {
  SetCodes({"1", "2", "3"});
  const Grid before = grid();
  // With three data rows the range is 1 to 3. Row 0 would take the captions away, and 4 is the
  // first row past the end.
  for (int r : {0, -1, 4, 9}) {
    k().remove(act_, r);
    EXPECT_EQ(grid(), before) << "row " << r;
  }
}

TEST_P(ListTableTest, InsertLeavesAnEmptyRowAndMovesTheRestDown) {
  SetCodes({"1", "2", "3", "4", "5"});
  k().insert(act_, 2);
  EXPECT_EQ(grid().rows(), 7);
  EXPECT_EQ(Codes(), (CodeList{"1", "", "2", "3", "4", "5"}));
  EXPECT_EQ(Row(2), std::vector<std::string>(grid().cols()));
  EXPECT_EQ(grid().Cell(1, 3), "q2");
  // Row 6 is the last data row, holding 5. The new row goes in front of it, so a row after the end
  // needs append instead.
  k().insert(act_, 6);
  EXPECT_EQ(Codes(), (CodeList{"1", "", "2", "3", "4", "", "5"}));
}

TEST_P(ListTableTest, InsertAboveTheDataRowsDoesNothing) {
  SetCodes({"1", "2"});
  const Grid before = grid();
  // An insert at row 0 would push the captions down into the data.
  for (int r : {0, -3}) {
    k().insert(act_, r);
    EXPECT_EQ(grid(), before) << "row " << r;
  }
}

TEST_P(ListTableTest, AppendAddsAnEmptyRowAtTheEnd) {
  SetCodes({"1", "2", "3"});
  k().append(act_);
  EXPECT_EQ(Codes(), (CodeList{"1", "2", "3", ""}));
  EXPECT_EQ(Row(4), std::vector<std::string>(grid().cols()));
}

// ---- Typing a code ---------------------------------------------------------------

TEST_P(ListTableTest, CodeTypedLetterByLetter) {
  SetCodes({"", ""});
  struct Step {
    std::string text;
    std::string name, unit;
    int selection;
  };
  const std::vector<Step> steps{
      {"A", "???", "???", -1},
      {"A1", "???", "???", -1},
      {"A12", "Gamma log", "m", 1},
      {"A123", "???", "???", 1},  // the list keeps its last selection
      {" a12 ", "Gamma log", "m", 1},
      {W("П1"), W("Заряд ПКС-80"), W("шт"), 3},
      {"55", "???", "???", 3},
      {"7", "pc", "", 4},
      {"", "???", "???", 4},
  };
  for (const auto& s : steps) {
    // The text goes both into the cell and into the call, so these steps do not show which of the
    // two is read. GisTotalEditTest tells them apart for the totals.
    grid().SetCell(0, 2, s.text);
    k().edited(act_, List(), 0, 2, s.text);
    EXPECT_EQ(grid().Cell(k().name_col, 2), s.name) << "typed '" << s.text << "'";
    EXPECT_EQ(grid().Cell(k().unit_col, 2), s.unit) << "typed '" << s.text << "'";
    EXPECT_EQ(act_.*k().selection, s.selection) << "typed '" << s.text << "'";
    EXPECT_EQ(grid().Cell(0, 2), s.text) << "the typed code itself is left alone";
  }
  EXPECT_EQ(Row(1), std::vector<std::string>(grid().cols())) << "other rows untouched";
}

TEST_P(ListTableTest, TypingInOtherColumnsChangesNoNameOrUnit) {
  SetCodes({"101"});
  grid().SetCell(k().name_col, 1, "hand");
  grid().SetCell(k().unit_col, 1, "u");
  grid().SetCell(1, 1, "5");
  // Code 101 in column 0 is in the list, so a lookup triggered from column 1 would replace "hand"
  // and "u".
  k().edited(act_, List(), 1, 1, "5");
  EXPECT_EQ(grid().Cell(k().name_col, 1), "hand");
  EXPECT_EQ(grid().Cell(k().unit_col, 1), "u");
}

// ---- Picking from the list ---------------------------------------------------------

TEST_P(ListTableTest, PickFillsCodeNameAndUnitOfTheRow) {
  SetCodes({"", "", ""});
  // A value outside the code, name and unit columns, to show that a pick does not clear the rest
  // of the row.
  grid().SetCell(1, 2, "3");
  k().picked(act_, List(), 0, 2);
  EXPECT_EQ(act_.*k().selection, 0);
  EXPECT_EQ(grid().Cell(0, 2), "101");
  EXPECT_EQ(grid().Cell(k().name_col, 2), W("Акустический каротаж"));
  EXPECT_EQ(grid().Cell(k().unit_col, 2), W("м"));
  EXPECT_EQ(grid().Cell(1, 2), "3");
  EXPECT_EQ(Row(1), std::vector<std::string>(grid().cols()));
  EXPECT_EQ(Row(3), std::vector<std::string>(grid().cols()));
}

TEST_P(ListTableTest, PickWithoutAnEntryOrARowWritesNothing) {
  SetCodes({"", ""});
  const Grid before = grid();
  // The nearest positions outside the list at either end. size() is 5 here and must not end up in
  // the selection field.
  for (int index : {-1, List().size()}) {
    k().picked(act_, List(), index, 1);
    EXPECT_EQ(act_.*k().selection, -1);
  }
  // The entry is valid this time, but only rows 1 and 2 exist as data rows.
  for (int row : {0, 3, -1}) k().picked(act_, List(), 1, row);
  EXPECT_EQ(grid(), before);
}

// ---- Saving --------------------------------------------------------------------------

TEST_P(ListTableTest, SaveLooksCodesUpAgain) {
  // Four kinds of row: a known code with blanks around it, a plain known code, no code, and a code
  // of blanks only.
  SetCodes({" 101 ", "a12", "", "  "});
  grid().SetCell(k().name_col, 1, "typed by hand");
  grid().SetCell(k().unit_col, 1, "x");
  grid().SetCell(k().name_col, 3, W("Шаблонирование"));
  grid().SetCell(k().unit_col, 3, W(" опер. "));
  grid().SetCell(k().name_col, 4, "kept");

  EXPECT_EQ(k().check(act_, List(), false, nullptr), 0);

  EXPECT_EQ(Row(1)[0], "101");
  EXPECT_EQ(grid().Cell(k().name_col, 1), W("Акустический каротаж"));
  EXPECT_EQ(grid().Cell(k().unit_col, 1), W("м"));
  EXPECT_EQ(grid().Cell(0, 2), "a12") << "the code keeps the case it was typed in";
  EXPECT_EQ(grid().Cell(k().name_col, 2), "Gamma log");
  EXPECT_EQ(act_.*k().selection, 1) << "the last code found";
  // Without a code, a hand-typed name and unit stay exactly as typed.
  EXPECT_EQ(grid().Cell(k().name_col, 3), W("Шаблонирование"));
  EXPECT_EQ(grid().Cell(k().unit_col, 3), W(" опер. "));
  // A code of blanks is trimmed to nothing, after which the row counts as one without a code and
  // keeps its name.
  EXPECT_EQ(grid().Cell(0, 4), "");
  EXPECT_EQ(grid().Cell(k().name_col, 4), "kept");
}

TEST_P(ListTableTest, UnknownCodeIsMarkedOnceHoweverOftenItIsSaved) {
  // An unknown code, one with marks already piled up, and a marked code that is in the list. Marks
  // are taken off before the lookup: "? ? ?  998" becomes 998, is not found and gets one mark
  // back, while "? 101" becomes 101 and is found.
  SetCodes({"999", "? ? ?  998", "? 101"});
  grid().SetCell(k().name_col, 1, "???");
  grid().SetCell(k().unit_col, 1, "???");
  // Each save works on what the one before wrote. If the mark were not removed first, the third
  // round would show "? ? ? 999".
  for (int save = 0; save < 3; ++save) {
    EXPECT_EQ(k().check(act_, List(), false, nullptr), 0);
    EXPECT_EQ(grid().Cell(0, 1), "? 999") << "save " << save;
    EXPECT_EQ(grid().Cell(k().name_col, 1), "");
    EXPECT_EQ(grid().Cell(k().unit_col, 1), "");
    // Marks earlier saves piled up go down to one.
    EXPECT_EQ(grid().Cell(0, 2), "? 998");
    // A marked code the list knows (now) loses its mark and takes its entry.
    EXPECT_EQ(grid().Cell(0, 3), "101");
    EXPECT_EQ(grid().Cell(k().name_col, 3), W("Акустический каротаж"));
  }
}

TEST_P(ListTableTest, PickedCodeWithBlanksBeforeTheEqualsIsMarkedAtSave) {
  SetCodes({""});
  // Entry 2 is " 55 =Spaced code|m". Picking writes its code trimmed, but the later lookup of "55"
  // compares with the untrimmed " 55 ", finds nothing, marks the code and empties the name.
  k().picked(act_, List(), 2, 1);
  EXPECT_EQ(grid().Cell(0, 1), "55");
  EXPECT_EQ(grid().Cell(k().name_col, 1), "Spaced code");
  k().check(act_, List(), false, nullptr);
  EXPECT_EQ(grid().Cell(0, 1), "? 55");
  EXPECT_EQ(grid().Cell(k().name_col, 1), "");
}

TEST_P(ListTableTest, CompactionDropsEmptyRowsFromRowTwoOn) {
  // Rows 2 and 4 go: row 2 is empty and row 4 has just a unit. Row 1 stays although it is empty,
  // row 3 has a code, and row 5 has a name.
  SetCodes({"", "", "101", "", ""});
  grid().SetCell(k().name_col, 5, "name only");
  grid().SetCell(k().unit_col, 4, "unit only");  // a unit alone does not keep a row

  k().check(act_, List(), true, nullptr);

  EXPECT_EQ(Codes(), (CodeList{"", "101", ""}));
  EXPECT_EQ(grid().Cell(1, 2), "q101");
  EXPECT_EQ(grid().Cell(k().name_col, 2), W("Акустический каротаж"));
  EXPECT_EQ(grid().Cell(k().name_col, 3), "name only");
}

TEST_P(ListTableTest, WithoutTheFlagNoRowIsDropped) {
  SetCodes({"", "", "101", "", ""});
  k().check(act_, List(), false, nullptr);
  EXPECT_EQ(grid().rows(), 6);
}

TEST_P(ListTableTest, ReloadedBlankRowsAreCompactedLikeEmptyOnes) {
  SetCodes({"", "", "", "101", ""});
  // Puts a single blank into each empty cell, so emptiness has to be judged on trimmed text. Rows
  // 2, 3 and 5 then go, and rows 1 and 4 remain.
  for (int r = 1; r <= grid().last_row(); ++r)
    for (int c = 0; c < grid().cols(); ++c)
      if (grid().Cell(c, r).empty()) grid().SetCell(c, r, " ");
  grid().SetCell(k().name_col, 4, "  ");

  k().check(act_, List(), true, nullptr);

  EXPECT_EQ(Codes(), (CodeList{"", "101"}));
  EXPECT_EQ(grid().Cell(1, 1), " ") << "row 1 stays as it was";
}

TEST_P(ListTableTest, CompactionOfAllEmptyRowsKeepsRowOne) {
  SetCodes({"", "", "", ""});
  k().check(act_, List(), true, nullptr);
  EXPECT_EQ(grid().rows(), 2);
}

// The generator ends the test names in Gis or Pvr, so a failure tells which table broke.
// GoogleTest requires these names to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Tables, ListTableTest, ::testing::Values(kGisKind, kPvrKind),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- GIS totals ----------------------------------------------------------------------

struct TotalCase {
  friend void PrintTo(const TotalCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string repeat, from, to;
  std::string total;
};

class GisTotalTest : public ::testing::TestWithParam<TotalCase> {};

// Whichever of the three cells was edited last, the total is the same.
TEST_P(GisTotalTest, TotalFromIntervalAndRepeat) {
  const auto& c = GetParam();
  // A new act for each edited column, so a total left by the previous round cannot hide a missing
  // recalculation.
  for (int edited : {2, 3, 4}) {
    ActContent act;
    Grid& g = act.table(kGis);
    g.SetCell(2, 1, c.repeat);
    g.SetCell(3, 1, c.from);
    g.SetCell(4, 1, c.to);
    GisTextEdited(act, List(), edited, 1, g.Cell(edited, 1));
    EXPECT_EQ(g.Cell(5, 1), c.total) << "edited column " << edited;
  }
}

// The total is repeat * (to - from) with two decimals: 3 * (1250 - 1200) = 150.00. A repeat that
// is empty, zero, negative or not whole counts as 1, so "2.5" gives 50.00. A bound that is no
// number counts as 0, so "1200;5" gives 1250.00. The sign is kept when the interval runs upwards.
INSTANTIATE_TEST_SUITE_P(
    Cases, GisTotalTest,
    ::testing::Values(TotalCase{"Repeat3", "3", "1200", "1250", "150.00"},
                      TotalCase{"RepeatEmpty", "", "1200", "1250", "50.00"},
                      TotalCase{"RepeatZero", "0", "1200", "1250", "50.00"},
                      TotalCase{"RepeatNegative", "-2", "1200", "1250", "50.00"},
                      TotalCase{"RepeatNotWhole", "2.5", "1200", "1250", "50.00"},
                      TotalCase{"Upwards", "3", "1200", "1150", "-150.00"},
                      TotalCase{"DecimalComma", "1", "1200,5", "1250,25", "49.75"},
                      TotalCase{"NotANumberCountsAsZero", "1", "1200;5", "1250", "1250.00"},
                      TotalCase{"NothingGiven", "", "", "", "0.00"},
                      TotalCase{"Fractions", " 2 ", " 10.25 ", "20", "19.50"},
                      TotalCase{"Rounded", "1", "0", "0.126", "0.13"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GisTotalEditTest, EditedTextIsUsedForTheEditedColumn) {
  ActContent act;
  Grid& g = act.table(kGis);
  g.SetCell(2, 1, "2");
  g.SetCell(3, 1, "100");
  g.SetCell(4, 1, "0");
  // The cell still holds "0" while the call passes "150": 2 * (150 - 100) = 100.00. The next call
  // passes a repeat of 3 and takes that 0 from the cell, 3 * (0 - 100) = -300.00.
  GisTextEdited(act, List(), 4, 1, "150");
  EXPECT_EQ(g.Cell(5, 1), "100.00");
  GisTextEdited(act, List(), 2, 1, "3");
  EXPECT_EQ(g.Cell(5, 1), "-300.00") << "the other columns come from their cells";
}

TEST(GisTotalEditTest, OtherColumnsLeaveTheTotalAlone) {
  ActContent act;
  Grid& g = act.table(kGis);
  g.SetCell(2, 1, "3");
  g.SetCell(3, 1, "1200");
  g.SetCell(4, 1, "1250");
  g.SetCell(5, 1, "typed");
  // A recalculation would turn "typed" into 150.00, so an unwanted one cannot go unnoticed.
  for (int col : {1, 5, 6, 7}) GisTextEdited(act, List(), col, 1, g.Cell(col, 1));
  EXPECT_EQ(g.Cell(5, 1), "typed");
}

TEST(GisTotalEditTest, PickDoesNotRecomputeTheTotal) {
  ActContent act;
  Grid& g = act.table(kGis);
  g.SetCell(2, 1, "3");
  g.SetCell(3, 1, "1200");
  g.SetCell(4, 1, "1250");
  // The inputs would give 150.00. The pick writes code, name and unit and leaves the total empty.
  GisPicked(act, List(), 1, 1);
  EXPECT_EQ(g.Cell(5, 1), "");
}

TEST(PvrEditTest, OnlyTheCodeColumnReacts) {
  ActContent act;
  Grid& g = act.table(kPvr);
  g.SetCell(0, 1, "101");
  // Column 0 holds a known code, so a lookup started from columns 1 to 3 would fill the name and
  // move the selection from -1 to 0.
  for (int col : {1, 2, 3}) PvrTextEdited(act, List(), col, 1, "101");
  EXPECT_EQ(g.Cell(2, 1), "");
  EXPECT_EQ(g.Cell(3, 1), "");
  EXPECT_EQ(act.pvr_selection, -1);
}

}  // namespace
}  // namespace kw
