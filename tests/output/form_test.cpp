// Page 1: filling "@" runs one value at a time, and which values go in which order.
#include "output/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kw {
namespace {

using test::W;
using Lines = std::vector<std::string>;

// One call on one page: alignment 0 puts the value at the left of the run, 1 centres it. The page
// must keep every line's length, since only the run's own characters are replaced.
struct FillCase {
  const char* name;
  Lines page;
  std::string value;
  int alignment;
  Lines expected;
};

TEST(FillTemplateField, WritesOneRunKeepingTheLine) {
  // Centring "ab" in a run of 5 leaves 3 blanks: 3 / 2 = 1 goes left and the other 2 go right.
  const FillCase cases[] = {
      {"left pads on the right", {"ab@@@@@cd"}, "xy", 0, {"abxy   cd"}},
      {"centre, even blanks", {"[@@@@@@]"}, "ab", 1, {"[  ab  ]"}},
      {"centre, odd blank goes right", {"[@@@@@]"}, "ab", 1, {"[ ab  ]"}},
      {"width 1 takes the first character", {"<@>"}, "Hello", 0, {"<H>"}},
      {"longer value is cut, centre too", {"|@@@|rest"}, "abcdef", 1, {"|abc|rest"}},
      {"empty value gives blanks", {"|@@@|"}, "", 0, {"|   |"}},
      {"value is not trimmed", {"|@@@@@@|"}, " 7 ", 0, {"| 7    |"}},
      {"Russian text", {W("N @@@@@@@@ от")}, W("Иванов"), 0, {W("N Иванов   от")}},
      {"only the first run of the line", {"x@@ y@@@@"}, "1", 0, {"x1  y@@@@"}},
      {"first line that has a run; others untouched",
       {"title", "a@@ b@@", "c@@"},
       "X",
       0,
       {"title", "aX  b@@", "c@@"}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fill edits the page in place, so each case works on its own copy.
    Lines page = c.page;
    EXPECT_TRUE(FillTemplateField(page, c.value, c.alignment));
    EXPECT_EQ(page, c.expected);
  }
}

TEST(FillTemplateField, NoRunLeavesThePageAndSaysSo) {
  Lines page = {"plain text", "", "no fields | here"};
  const Lines before = page;
  EXPECT_FALSE(FillTemplateField(page, "value", 0));
  EXPECT_EQ(page, before);

  Lines empty;
  EXPECT_FALSE(FillTemplateField(empty, "value", 0));
  EXPECT_TRUE(empty.empty());
}

// An "@" in a value is text: with the cursor the next value goes to the
// next run of the template, never into the value just written.
TEST(FillTemplateField, AtSignsInAValueStayTextAndShiftNoField) {
  Lines page = {"[@@@@@] [@@@]", "[@@]"};
  TemplateCursor cursor;
  // The first call leaves "@@" inside its own value. The cursor then stands past that run, so the
  // next call takes the "[@@@]" after it.
  ASSERT_TRUE(FillTemplateField(page, "a@@b", 0, &cursor));
  EXPECT_EQ(page[0], "[a@@b ] [@@@]");
  ASSERT_TRUE(FillTemplateField(page, "Q", 1, &cursor));
  EXPECT_EQ(page[0], "[a@@b ] [ Q ]");
  ASSERT_TRUE(FillTemplateField(page, "@", 0, &cursor));
  EXPECT_EQ(page[1], "[@ ]");
  // The "@" still on the last line is a written value. A search from the top of the page would
  // find it and wrongly report a fill.
  EXPECT_FALSE(FillTemplateField(page, "more", 0, &cursor));
  EXPECT_EQ(page, (Lines{"[a@@b ] [ Q ]", "[@ ]"}));
}

TEST(BuildPage1, AnAtSignInAFieldLeavesEveryLaterFieldInItsOwnRun) {
  ActContent a;
  SetupGrids(a);
  a.num_act = "7@@";
  a.date_act = "17.12.2026";
  a.num_skv = "@";
  const Lists lists;
  // The first three values are the act number, the date and the well number. Without a cursor kept
  // between them, the "@@" left by "7@@" would swallow the start of the date.
  EXPECT_EQ(BuildPage1({"N @@@@@ D @@@@@@@@@@", "S @@@@"}, a, lists),
            (Lines{"N 7@@   D 17.12.2026", "S @   "}));
}

TEST(FillTemplateField, RunsAreFilledInReadingOrder) {
  Lines page = {"@@ @@", "--", "@@@"};
  // No cursor is passed: each call finds the first run still left, because the earlier ones have
  // been overwritten. That gives reading order only while the values hold no "@".
  for (const char* v : {"1", "2", "3"}) ASSERT_TRUE(FillTemplateField(page, v, 0));
  EXPECT_EQ(page, (Lines{"1  2 ", "--", "3  "}));
}

// ---------------------------------------------------------------- the field list

// Every cell holds its own address, so a value out of place shows which one it is.
std::string Tag(int table, int col, int row) {
  // For example, Tag(3, 0, 1) gives "T3c0r1": table 3, column 0, row 1.
  return "T" + std::to_string(table) + "c" + std::to_string(col) + "r" + std::to_string(row);
}

ActContent TaggedAct() {
  ActContent act;
  // Tables count from 1, while rows and columns count from 0, so caption rows are tagged as well.
  // The list choices are not set here; a test that needs them sets them itself.
  for (int t = 1; t <= kTableCount; ++t) {
    Grid& g = act.table(t);
    for (int r = 0; r < g.rows(); ++r)
      for (int c = 0; c < g.cols(); ++c) g.SetCell(c, r, Tag(t, c, r));
  }
  act.num_act = "A-17";
  act.date_act = "05.03.2024";
  act.num_party = "P12";
  act.name_party = W("Петров П.П.");
  act.num_skv = "1234";
  act.prostoi = "prostoi";
  act.ost_in_skv = "ost";
  act.brak = "brak";
  return act;
}

Lists SampleLists() {
  Lists lists;
  lists.zak = RefList({W("НГДУ \"ЗАРВИННЕФТЬ\""), W("5=ЗАКАЗЧИК С КОДОМ")});
  // The order matters: ListChoicesPrintTheirNamePart picks these entries by position, 0 to 4, one
  // for each way of writing an entry.
  lists.mesto = RefList({W("12=ЗАРВИНСКОЕ"), W("КАМЕНСКОЕ"), "7", "7=", W(" 14 = ТУЛЬМИНСКОЕ ")});
  lists.task = RefList({W("1=ГИС В ОТКРЫТОМ СТВОЛЕ"), W("ПЕРФОРАЦИЯ")});
  lists.sp = RefList({W("1=НКТ"), W("3=КАБЕЛЬ")});
  return lists;
}

TEST(TemplateFieldValues, FollowTheFormOrder) {
  ActContent act = TaggedAct();
  Lists lists = SampleLists();
  // Choices are positions counted from 0, so zak = 1 picks the second customer, "5=ЗАКАЗЧИК С
  // КОДОМ".
  act.zak = 1;
  act.mesto = 0;
  act.task = 1;
  act.sp = 1;

  // The expected list is written from the field numbers of the form, not
  // from the order the values are gathered in.
  std::vector<FieldValue> expected(152);
  // Turns a form number, counted from 1, into a vector index and returns a reference, so the lines
  // below can assign through it.
  auto at = [&](int number) -> FieldValue& { return expected[number - 1]; };
  at(1) = {"A-17", 0};
  at(2) = {"05.03.2024", 0};
  at(3) = {"1234", 0};
  at(4) = {W("ЗАРВИНСКОЕ"), 0};
  at(5) = {W("5=ЗАКАЗЧИК С КОДОМ"), 0};  // customers print whole
  at(6) = {"P12", 0};
  at(7) = {W("Петров П.П."), 0};
  at(8) = {W("ПЕРФОРАЦИЯ"), 0};
  // Stages and conditions share a printed row, three fields each: row 1 gives 9, 10 and 11, row 10
  // gives 36, 37 and 38.
  for (int r = 1; r <= 10; ++r) {
    at(9 + 3 * (r - 1)) = {Tag(kStages, 1, r), 0};
    at(10 + 3 * (r - 1)) = {Tag(kStages, 2, r), 0};
    at(11 + 3 * (r - 1)) = {Tag(kConditions, 1, r), 0};
  }
  // Stage row 11 has no condition beside it, so the step of three stops and it takes two fields.
  at(39) = {Tag(kStages, 1, 11), 0};
  at(40) = {Tag(kStages, 2, 11), 0};
  at(41) = {W("КАБЕЛЬ"), 0};
  at(42) = {"prostoi", 0};
  at(43) = {"ost", 0};
  at(44) = {"brak", 0};
  // Eight fields a row: row 1 is 45 to 52 and row 9 ends at 116. Column 0 is left-aligned, the
  // others are centred.
  for (int r = 1; r <= 9; ++r)
    for (int c = 0; c <= 7; ++c) at(45 + 8 * (r - 1) + c) = {Tag(kCrew, c, r), c == 0 ? 0 : 1};
  // Equipment is read from row 0, unlike the tables above, whose printed rows start at 1.
  for (int r = 0; r <= 2; ++r) at(117 + r) = {Tag(kEquipment, 1, r), 0};
  // The last one is row 11, column 2: 120 + 3 * 10 + 2 = 152, the size of the expected list.
  for (int r = 1; r <= 11; ++r)
    for (int c = 0; c <= 2; ++c)
      at(120 + 3 * (r - 1) + c) = {Tag(kInstruments, c, r), c == 0 ? 0 : 1};

  const std::vector<FieldValue> got = TemplateFieldValues(act, lists);
  // Asserted, because the loop below indexes both lists with one counter.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("field " + std::to_string(i + 1));
    EXPECT_EQ(got[i].text, expected[i].text);
    EXPECT_EQ(got[i].alignment, expected[i].alignment);
  }
}

TEST(TemplateFieldValues, CellsAndFieldsGoInUntrimmed) {
  ActContent act;
  act.num_act = "  42 ";
  act.table(kStages).SetCell(1, 1, " 08:30 ");
  act.table(kCrew).SetCell(2, 1, W(" Сидоров "));
  const auto v = TemplateFieldValues(act, Lists{});
  EXPECT_EQ(v[0].text, "  42 ");
  EXPECT_EQ(v[8].text, " 08:30 ");
  // Index 46 is field 47: crew row 1 starts at field 45, and column 2 is two further on.
  EXPECT_EQ(v[46].text, W(" Сидоров "));
}

TEST(TemplateFieldValues, ListChoicesPrintTheirNamePart) {
  struct Case {
    const char* name;
    int position;
    std::string expected;
  };
  const Case cases[] = {
      {"numbered entry prints its name", 0, W("ЗАРВИНСКОЕ")},
      {"entry without a code prints whole", 1, W("КАМЕНСКОЕ")},
      {"bare number prints empty", 2, ""},
      {"number and \"=\" prints empty", 3, ""},
      {"blanks around code and name", 4, W("ТУЛЬМИНСКОЕ")},
      {"no choice", -1, ""},
  };
  const Lists lists = SampleLists();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActContent act;
    act.mesto = c.position;
    // Index 3 is field 4, the oilfield.
    EXPECT_EQ(TemplateFieldValues(act, lists)[3].text, c.expected);
  }

  // The customer keeps a leading number and "=": only the numbered lists are cut.
  ActContent act;
  act.zak = 1;
  act.task = 0;
  act.sp = 0;
  const auto v = TemplateFieldValues(act, lists);
  EXPECT_EQ(v[4].text, W("5=ЗАКАЗЧИК С КОДОМ"));
  EXPECT_EQ(v[7].text, W("ГИС В ОТКРЫТОМ СТВОЛЕ"));
  EXPECT_EQ(v[40].text, W("НКТ"));
}

// ---------------------------------------------------------------- whole page 1

TEST(BuildPage1, TooFewRunsDropTheRest) {
  ActContent act = TaggedAct();
  // Three runs take fields 1 to 3; the remaining values find no run and leave "footer" alone.
  const Lines page =
      BuildPage1({"No @@@@@@ date @@@@@@@@@@", "well @@@@ end", "footer"}, act, Lists{});
  EXPECT_EQ(page, (Lines{"No A-17   date 05.03.2024", "well 1234 end", "footer"}));
}

TEST(BuildPage1, SurplusRunsStayAndLowerRowsNeverReachThePage) {
  ActContent act = TaggedAct();
  // 152 runs wide enough for every tag, then three more.
  Lines tmpl(152, "<@@@@@@@@@@@@>");
  tmpl.insert(tmpl.end(), 3, "<@@@@@@@@@@@@>");
  const Lines page = BuildPage1(tmpl, act, Lists{});
  ASSERT_EQ(page.size(), 155u);
  // The runs are 12 wide. "T3c1r1" leaves 6 blanks, 3 on each side; "T5c2r11" leaves 5, which
  // split into 2 and 3.
  EXPECT_EQ(page[0], "<A-17        >");
  EXPECT_EQ(page[44], "<T3c0r1      >");   // field 45, left
  EXPECT_EQ(page[45], "<   T3c1r1   >");   // field 46, centre
  EXPECT_EQ(page[151], "<  T5c2r11   >");  // field 152, centre, odd blank right
  for (int i = 152; i < 155; ++i) EXPECT_EQ(page[i], "<@@@@@@@@@@@@>");

  // Crew rows 10 to 14, instrument rows 12 to 14 and stage row 12 have no field.
  std::string all;
  for (const auto& line : page) all += line + "\n";
  // Only two-digit rows are looked for, so a printed "T3c0r1" can't be taken for "T3c0r10".
  for (int r = 10; r <= 14; ++r)
    for (int c = 0; c < 8; ++c) EXPECT_EQ(all.find(Tag(kCrew, c, r)), std::string::npos);
  for (int r = 12; r <= 14; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(all.find(Tag(kInstruments, c, r)), std::string::npos);
  EXPECT_EQ(all.find(Tag(kStages, 1, 12)), std::string::npos);
}

TEST(BuildPage1, TemplateWithoutRunsComesOutUnchanged) {
  const Lines tmpl = {W("АКТ-НАРЯД"), "", "----"};
  EXPECT_EQ(BuildPage1(tmpl, TaggedAct(), Lists{}), tmpl);
}

// ---------------------------------------------------------------- PVR rows

TEST(CountPvrRows, CountsRowsHoldingAnythingButBlanks) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> rows;  // data rows, 4 cells each
    int expected;
  };
  const Case cases[] = {
      {"caption row only", {}, 0},
      {"blank and empty rows", {{"", "", "", ""}, {" ", "  ", " ", ""}}, 0},
      {"code only", {{"501", "", "", ""}}, 1},
      {"name empty, others filled", {{"? 999", "4", "", " "}, {"", "", "", W("шт")}}, 2},
      {"mixed", {{"", "", "", ""}, {"", "2", "", ""}, {" ", " ", " ", " "}, {"x", "", "", ""}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActContent act;
    Grid& g = act.table(kPvr);
    // Row 0 holds the captions and is not counted, so the data starts at row 1 and the table needs
    // one row more than the case lists.
    g.SetRowCount(1 + static_cast<int>(c.rows.size()));
    for (std::size_t r = 0; r < c.rows.size(); ++r)
      for (int col = 0; col < 4; ++col) g.SetCell(col, static_cast<int>(r) + 1, c.rows[r][col]);
    EXPECT_EQ(CountPvrRows(act), c.expected);
  }
}

TEST(MarginedLines, MarginIsClampedToZeroAnd255) {
  struct Case {
    int margin;
    std::size_t blanks;
  };
  const Case cases[] = {{-3, 0}, {0, 0}, {5, 5}, {255, 255}, {300, 255}};
  const Lines page = {W("Акт"), "", " x"};
  for (const Case& c : cases) {
    SCOPED_TRACE("margin " + std::to_string(c.margin));
    const std::string pad(c.blanks, ' ');
    // The margin goes before empty lines too, and is added to blanks a line already starts with.
    EXPECT_EQ(MarginedLines(page, c.margin), (Lines{pad + W("Акт"), pad, pad + " x"}));
  }
  EXPECT_TRUE(MarginedLines({}, 5).empty());
}

}  // namespace
}  // namespace kw
