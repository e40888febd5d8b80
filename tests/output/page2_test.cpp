// Page 2: the PVR and GIS blocks, the cost line and the signatures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "output/form.h"
#include "support/temp_dir.h"

namespace kw {
namespace {

using test::W;
using Lines = std::vector<std::string>;

std::string B(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}
// 74 is the page width, which the titles, captions and table rows share.
std::string Rule(char c) {
  return std::string(74, c);
}

// The fixed lines exactly as the printed form carries them.
const char* const kCostLine =
    "                              Стоимость интерпретации __________________";
const char* const kSignatures1 =
    "  Начальник партии _______________               Инженер КИП ___________";
const char* const kCaptions1 =
    "                      подпись                                   подпись";
const char* const kSignatures2 =
    "Представитель заказчика _____________          Начальник КИП ___________";
const char* const kCaptions2 =
    "                           подпись                              подпись";

// The twelve lines that close page 2 whatever the tables hold. The constants are stored as typed
// and pass through W here, as the page's own text does.
Lines Tail() {
  return {"",
          "",
          W(kCostLine),
          "",
          "",
          W(kSignatures1),
          W(kCaptions1),
          "",
          "",
          W(kSignatures2),
          W(kCaptions2),
          ""};
}

const std::string kGisTitle = B(23) + W("ГИС и вспомогательные работы") + B(23);
const std::string kGisCaption =
    W("Код |") + B(8) + W("ГИС (Соп.Раб)") + B(8) + W("|Ед.Изм|Nсп|Зам|  От   |  До   | Всего |");
// Cell widths 4, 29, 6, 3, 3, 7, 7 and 7 make 66, and the eight bars bring the line to 74. The
// total cell therefore starts at position 66, which later tests rely on.
const std::string kGisEmpty = B(4) + "|" + B(29) + "|" + B(6) + "|" + B(3) + "|" + B(3) + "|" +
                              B(7) + "|" + B(7) + "|" + B(7) + "|";
const std::string kPvrTitle = B(34) + W("П В Р") + B(35);
const std::string kPvrCaption =
    W("Код |") + B(14) + W("Наименование зарядов") + B(14) + W("| Ед.Изм |  Кол-во  |");
// Cells of 4, 48, 8 and 10 plus four bars: 74 again.
const std::string kPvrEmpty = B(4) + "|" + B(48) + "|" + B(8) + "|" + B(10) + "|";

// Writes the cells from column 0 on; columns past the end of the list keep what they held.
void SetRow(Grid& g, int row, const std::vector<std::string>& cells) {
  for (std::size_t c = 0; c < cells.size(); ++c) g.SetCell(static_cast<int>(c), row, cells[c]);
}

void ExpectSameLines(const Lines& got, const Lines& expected) {
  // Expected rather than asserted, so a page of the wrong length still shows which lines differ.
  // The loop stops at the shorter of the two.
  EXPECT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < std::min(got.size(), expected.size()); ++i)
    EXPECT_EQ(test::U(got[i]), test::U(expected[i])) << "line " << i + 1;
}

TEST(BuildPage2, FixedPiecesAreLaidOutAsPrinted) {
  EXPECT_EQ(kPvrTitle.size(), 74u);
  EXPECT_EQ(kGisTitle.size(), 74u);
  EXPECT_EQ(kPvrCaption.size(), 74u);
  EXPECT_EQ(kGisCaption.size(), 74u);
  EXPECT_EQ(kPvrEmpty.size(), 74u);
  EXPECT_EQ(kGisEmpty.size(), 74u);
  // The closing lines are narrower than the page and are not padded to 74.
  EXPECT_EQ(W(kCostLine).size(), 72u);
  EXPECT_EQ(W(kSignatures1).size(), 72u);
  EXPECT_EQ(W(kCaptions1).size(), 71u);
  EXPECT_EQ(W(kSignatures2).size(), 72u);
  EXPECT_EQ(W(kCaptions2).size(), 71u);
}

TEST(BuildPage2, PvrAndGisRowsWithNamesOnly) {
  ActContent act;
  Grid& pvr = act.table(kPvr);
  pvr.SetRowCount(4);
  // The table keeps code, quantity, name, unit; the page prints code, name, unit, quantity.
  SetRow(pvr, 1, {"501", "12", W("ПКС-80 (кумулятивный, ленточный)"), W("заряд")});
  SetRow(pvr, 2, {"? 999", "3", "", ""});  // unknown code: no name, no line
  SetRow(pvr, 3, {"520", "1", W("ТГП (торпеда)"), W("шт")});

  Grid& gis = act.table(kGis);
  gis.SetRowCount(6);
  // Here too the order differs: the name and unit sit in columns 6 and 7 but are printed right
  // after the code, and the total in column 5 comes last.
  SetRow(gis, 1,
         {"101", "1", "1", "1200", "1450", "250.00", W("Стандартный каротаж (КС, ПС)"), W("м")});
  SetRow(gis, 2, {"110", "", "", "", "", "2.50", W("Инклинометрия"), W("точка")});
  // A name made of blanks counts as no name, so this row is left out although its other cells are
  // filled.
  SetRow(gis, 3, {"? 77", "1", "1", "10", "20", "10", " ", ""});
  // The name is longer than its 29-wide cell and is cut there, ending in "каротаж по".
  SetRow(gis, 4,
         {"104", "2", "1", "800", "900", "3", W("Нейтрон-нейтронный каротаж по тепловым нейтронам"),
          W("м")});
  SetRow(gis, 5, {"102", "1", "2", "500", "510", "1,5", W("Гамма-каротаж (ГК)"), W("м")});

  // Each block closes with two empty rows after the named ones. Cells other than code and name are
  // centred: "заряд" in 8 leaves 3 blanks, 1 left and 2 right.
  Lines expected = {
      kPvrTitle,
      Rule('='),
      kPvrCaption,
      Rule('-'),
      W("501 |ПКС-80 (кумулятивный, ленточный)") + B(16) + W("| заряд  |    12    |"),
      W("520 |ТГП (торпеда)") + B(35) + W("|   шт   |    1     |"),
      kPvrEmpty,
      kPvrEmpty,
      Rule('='),
      "",
      kGisTitle,
      Rule('='),
      kGisCaption,
      Rule('-'),
      W("101 |Стандартный каротаж (КС, ПС) |  м   | 1 | 1 | 1200  | 1450  |  250  |"),
      W("110 |Инклинометрия") + B(16) + W("|точка |   |   |       |       |  2.5  |"),
      W("104 |Нейтрон-нейтронный каротаж по|  м   | 2 | 1 |  800  |  900  |   3   |"),
      W("102 |Гамма-каротаж (ГК)") + B(11) + W("|  м   | 1 | 2 |  500  |  510  |  1.5  |"),
      kGisEmpty,
      kGisEmpty,
      Rule('='),
  };
  for (const auto& line : Tail()) expected.push_back(line);

  const Lines page = BuildPage2(act);
  ExpectSameLines(page, expected);
  // Everything above the cost line is exactly as wide as the page.
  for (std::size_t i = 0; i < 21 && i < page.size(); ++i) {
    // The PVR block takes 9 lines and the GIS block 11. The empty line between them makes 21 and
    // is the one exempt from the width.
    if (!page[i].empty()) {
      EXPECT_EQ(page[i].size(), 74u) << "line " << i + 1;
    }
  }
}

TEST(BuildPage2, NoChargesAndNoWorksStillGiveTheGisBlock) {
  ActContent act;  // five empty rows in both tables
  // Blanks alone don't make a charge row, so the PVR block is still left out, with its separating
  // line.
  act.table(kPvr).SetCell(1, 2, "  ");
  Lines expected = {kGisTitle, Rule('='), kGisCaption, Rule('-'), kGisEmpty, kGisEmpty, Rule('=')};
  for (const auto& line : Tail()) expected.push_back(line);
  ExpectSameLines(BuildPage2(act), expected);

  // Caption rows only, as after the compaction of a fully empty act-order.
  act.table(kPvr).SetRowCount(1);
  act.table(kGis).SetRowCount(1);
  ExpectSameLines(BuildPage2(act), expected);
}

TEST(BuildPage2, ChargesWithoutNamesGiveAnEmptyPvrBlock) {
  ActContent act;
  Grid& pvr = act.table(kPvr);
  pvr.SetRowCount(3);
  SetRow(pvr, 1, {"? ? 999", "4", "", W("шт")});
  SetRow(pvr, 2, {"", "2", "  ", ""});
  // The block appears because rows hold something, while a row's line needs a name. This makes
  // sure the test really has the first without the second.
  ASSERT_GT(CountPvrRows(act), 0);

  Lines expected = {kPvrTitle,   Rule('='), kPvrCaption, Rule('-'), kPvrEmpty,
                    kPvrEmpty,   Rule('='), "",          kGisTitle, Rule('='),
                    kGisCaption, Rule('-'), kGisEmpty,   kGisEmpty, Rule('=')};
  for (const auto& line : Tail()) expected.push_back(line);
  ExpectSameLines(BuildPage2(act), expected);
}

TEST(BuildPage2, CaptionsComeFromTheTable) {
  // A loaded act-order carries its own captions; page 2 prints those.
  ActContent act;
  act.table(kGis).SetCell(5, 0, "Sum");
  act.table(kPvr).SetCell(0, 0, "Code1");  // too wide: cut to 4
  // A name in one charge row brings up the PVR block, so its captions stand at index 2 and those
  // of the GIS block at index 11: 8 PVR lines, a separator, then title and rule.
  act.table(kPvr).SetCell(2, 1, "x");
  const Lines page = BuildPage2(act);
  ASSERT_GE(page.size(), 12u);
  EXPECT_EQ(page[2].substr(0, 5), "Code|");
  EXPECT_EQ(page[11].substr(66), "  Sum  |");
}

TEST(BuildPage2, TotalColumnPrintsACompactNumber) {
  struct Case {
    std::string cell;
    std::string printed;  // the 7-wide cell and its "|"
  };
  // A comma is read as the decimal point, and an empty or unreadable total prints 0. "1234.567" is
  // rounded to "1234.57", which just fills the cell.
  const Case cases[] = {
      {"2.50", "  2.5  |"}, {"3", "   3   |"},        {"1,5", "  1.5  |"},     {"1;5", "   0   |"},
      {"", "   0   |"},     {"abc", "   0   |"},      {" 12.30 ", " 12.3  |"}, {"0.75", " 0.75  |"},
      {"-0.5", " -0.5  |"}, {"1234.567", "1234.57|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("cell \"" + c.cell + "\"");
    ActContent act;
    // Without a name in column 6 the row would not be printed at all.
    act.table(kGis).SetCell(6, 1, "X");
    act.table(kGis).SetCell(5, 1, c.cell);
    const Lines page = BuildPage2(act);
    ASSERT_GE(page.size(), 5u);
    // Asserted first, since substr(66) throws on a line shorter than that. With no charges the GIS
    // block opens the page, so its first row is at index 4.
    ASSERT_EQ(page[4].size(), 74u);
    EXPECT_EQ(page[4].substr(66), c.printed);
  }
}

}  // namespace
}  // namespace kw
