// The window reads well: every caption and cell text fits its column in the
// table's font, and the tables and pages use the room they have.
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <fstream>

#include "app/page_memo.h"
#include "form_fixture.h"

namespace kw::test {
namespace {

// The width the style gives a cell's text, as the table draws the cell.
int TextRoom(app::ActGrid* g, int row, int col) {
  QStyleOptionViewItem option;
  option.initFrom(g->viewport());
  option.rect = g->visualRect(g->model()->index(row, col));
  option.font = g->font();
  option.fontMetrics = QFontMetrics(g->font());
  const QTableWidgetItem* it = g->item(row, col);
  option.text = it ? it->text() : QString();
  option.features = QStyleOptionViewItem::HasDisplay;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  return g->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, g).width();
}

// The longest name of a shipped reference list ("code=name|unit" lines).
std::string LongestName(const char* list, bool unit = false) {
  std::ifstream in(std::string(KW_SAMPLES_DIR) + "/SYS/" + list, std::ios::binary);
  std::string line, longest;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto eq = line.find('='), bar = line.find('|');
    if (eq == std::string::npos) continue;
    const std::string name =
        unit ? (bar == std::string::npos ? "" : line.substr(bar + 1))
             : line.substr(eq + 1, bar == std::string::npos ? bar : bar - eq - 1);
    if (app::ToQt(name).size() > app::ToQt(longest).size()) longest = name;
  }
  return longest;
}

class LookTest : public FormTest {
 protected:
  // Fills every cell that takes input with what a real act-order holds there.
  void FillRealisticContent() {
    ActContent& act = form->session().act;
    const auto fill = [&](int table, std::initializer_list<const char*> by_column,
                          const std::vector<std::string>& overrides = {}) {
      kw::Grid& g = act.table(table);
      for (int r = HasFixedRow(table) ? 1 : 0; r < g.rows(); ++r) {
        int c = 0;
        for (const char* text : by_column) {
          if (!(c == 0 && HasFixedColumn(table))) {
            const bool own = c < static_cast<int>(overrides.size()) && !overrides[c].empty();
            g.SetCell(c, r, own ? overrides[c] : W(text));
          }
          ++c;
        }
      }
    };
    fill(kStages, {"", "23:59", "01.03.2002"});
    fill(kConditions, {"", "Нижневартовский р-н, 12345.67"});
    fill(kCrew, {"", "123456", "Константинопольский Александр Владимирович", "24.0", "12.5", "8.0",
                 "7.5", "123.5"});
    fill(kEquipment, {"", "ПКС-5 зав.N 123456 на шасси КамАЗ-43118, лаб. ЛКС-7А зав.N 7788"});
    fill(kInstruments, {"Скважинный прибор радиоактивного каротажа СРК-01", "СРК-01М", "12"});
    fill(kGis, {"101", "12", "3", "1234.5", "2345.6", "12,345.67", "", ""},
         {"", "", "", "", "", "", LongestName("LGIS.txt"), LongestName("LGIS.txt", true)});
    fill(kPvr, {"501", "1000", "", ""},
         {"", "", LongestName("LPVR.txt"), LongestName("LPVR.txt", true)});
  }

  // Every text of every table fits: caption cells and cells alike.
  void ExpectEverythingFits(const char* when) {
    for (const char* name : {"SG1", "SG2", "SG3", "SG4", "SG5", "SG6", "SG7"}) {
      app::ActGrid* g = Grid(name);
      const QFontMetrics metrics(g->font());
      for (int c = 0; c < g->columnCount(); ++c) {
        int misses = 0;
        for (int r = 0; r < g->rowCount(); ++r) {
          const QString text = CellText(g, r, c);
          if (text.isEmpty()) continue;
          const int needed = metrics.horizontalAdvance(text);
          const int room = TextRoom(g, r, c);
          if (needed > room && misses++ < 2)
            ADD_FAILURE() << when << ": " << name << " column " << c << " row " << r << " \""
                          << text.toStdString() << "\" needs " << needed << " px, has " << room;
        }
      }
    }
  }
};

TEST_F(LookTest, EveryCaptionAndCellFitsItsColumn) {
  Open();
  form->resize(1280, 1024);
  NewAct("21");
  form->EnsurePages();
  ExpectEverythingFits("captions of a new act-order");

  // Cells changed (as typing, a list pick or a load does): the columns follow.
  FillRealisticContent();
  form->RefreshFromAct();
  ExpectEverythingFits("after the cells changed");

  // Saved and opened again: the widths are worked out anew.
  form->BitBtn5Click();
  form->ListActsChange();
  ExpectEverythingFits("after the act-order was opened");

  // The original widths stay the least, and a column the user widened stays so.
  EXPECT_GE(Grid("SG6")->columnWidth(0), 36);
  EXPECT_GE(Grid("SG6")->columnWidth(1), 24);
  app::ActGrid* gis = Grid("SG6");
  gis->setColumnWidth(4, 200);
  form->RefreshFromAct();
  EXPECT_GE(gis->columnWidth(4), gis->ContentWidth(4));

  // Typed by the user.
  TypeIntoCell(Grid("SG3"), 2, 2, "Александропольский-Константинопольский Вениамин Аристархович");
  ExpectEverythingFits("after typing into a cell");

  // In a larger font too.
  QFont large = Grid("SG1")->font();
  large.setPointSizeF(large.pointSizeF() * 1.5);
  for (const char* name : {"SG1", "SG2", "SG3", "SG4", "SG5", "SG6", "SG7"})
    Grid(name)->setFont(large);
  ExpectEverythingFits("in a larger font");
}

TEST_F(LookTest, TablesAndPagesUseTheRoomTheyHave) {
  Open();
  form->resize(1280, 1024);
  form->EnsurePages();
  auto* tn3 = Find<QTabWidget>("TN3");
  for (int i = 0; i < tn3->count(); ++i) tn3->setCurrentIndex(i);  // each page laid out
  tn3->setCurrentIndex(0);
  QApplication::processEvents();

  // The name column takes what the others leave: no grey beside the table.
  for (const char* name : {"SG1", "SG2", "SG3", "SG4", "SG5", "SG6", "SG7"}) {
    app::ActGrid* g = Grid(name);
    int total = 0;
    for (int c = 0; c < g->columnCount(); ++c) total += g->columnWidth(c);
    const int room = g->viewport()->width();
    if (!g->isVisible()) continue;  // measured below on its page
    EXPECT_GE(total, room) << name;
  }
  for (int i = 1; i < tn3->count(); ++i) {
    tn3->setCurrentIndex(i);
    QApplication::processEvents();
    for (const char* name : {"SG3", "SG4", "SG5", "SG6", "SG7"}) {
      app::ActGrid* g = Grid(name);
      if (!g->isVisible()) continue;
      int total = 0;
      for (int c = 0; c < g->columnCount(); ++c) total += g->columnWidth(c);
      EXPECT_GE(total, g->viewport()->width()) << name;
      EXPECT_GT(g->viewport()->width(), 900) << name << " spans the page";
    }
  }
  tn3->setCurrentIndex(0);
  QApplication::processEvents();

  // The stage names keep their stamps beside them; the conditions take the
  // rest of the page.
  EXPECT_EQ(Grid("SG1")->columnWidth(0), Grid("SG1")->ContentWidth(0));
  EXPECT_GT(Grid("SG2")->columnWidth(1), Grid("SG2")->ContentWidth(1));
  auto* stages = Grid("SG1")->parentWidget();
  auto* conditions = Grid("SG2")->parentWidget();
  EXPECT_GE(stages->width() + conditions->width(), tn3->currentWidget()->width() - 16);

  // Page 1's memo has as much height as page 2's.
  auto* tn2 = Find<QTabWidget>("TN2");
  tn2->setCurrentIndex(1);
  QApplication::processEvents();
  auto* page1 = Find<app::PageMemo>("PrintAct1");
  auto* page2 = Find<app::PageMemo>("PrintAct2");
  EXPECT_GE(page1->height(), page2->height() - 8);
  EXPECT_GT(page1->height(), 350) << "page 1 shows more than a few lines";
}

TEST_F(LookTest, TheRestoredSizeStaysUsable) {
  Open();
  form->EnsurePages();
  const QSize least = form->minimumSizeHint();
  EXPECT_LE(least.width(), 663);
  EXPECT_LE(least.height(), 470);
  form->resize(663, 470);
  QApplication::processEvents();
  EXPECT_EQ(form->size(), QSize(663, 470));
}

// Closing the window while a cell is being typed into: the editor's last
// commit must not reach the session, which is gone by then.
TEST_F(FormTest, TheWindowGoesWhileACellIsEdited) {
  Open();
  NewAct("23");
  app::ActGrid* crew = Grid("SG3");
  TypeIntoCell(crew, 1, 2, "Иванов", /*commit=*/false);
  ASSERT_TRUE(crew->IsEditing());
  form.reset();  // under the address sanitizer a write into the freed session fails here
  SUCCEED();
}

}  // namespace
}  // namespace kw::test
