// The register and reports pages of the window, driven through their widgets
// over the hand-made register.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <filesystem>

#include "app/register_page.h"
#include "app/register_source.h"
#include "app/reports_page.h"
#include "form_fixture.h"
#include "report/register_records.h"
#include "support/register_data.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

class RegisterPagesTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    CopyRegisterData(dir.path("Acts"));
    Open();
  }

  // Opens the tab of TN2 captioned `caption`; the page is made then.
  template <typename Page>
  Page* OpenTab(const char* caption) {
    for (int i = 0; i < form->TN2->count(); ++i)
      if (form->TN2->tabText(i) == Q(caption)) form->TN2->setCurrentIndex(i);
    Page* page = form->findChild<Page*>();
    EXPECT_NE(page, nullptr) << caption;
    return page;
  }

  app::RegisterPage* Register() {
    app::RegisterPage* page = OpenTab<app::RegisterPage>("Реестр");
    EXPECT_TRUE(WaitFor([&] { return page->model()->rowCount() == 10; }));
    return page;
  }

  // The texts of column `col` down the table as shown.
  static QStringList Column(QTableView* table, int col) {
    QStringList out;
    for (int r = 0; r < table->model()->rowCount(); ++r)
      out << table->model()->index(r, col).data().toString();
    return out;
  }
};

TEST_F(RegisterPagesTest, RegisterSortsFiltersAndOpensTheActOrder) {
  app::RegisterPage* page = Register();
  QTableView* table = page->Table;
  // By date at first: dated lines in date order ("01.01.16" is 2016, not
  // 1916, in the tests' 2002), then the rest.
  EXPECT_EQ(Column(table, app::RegisterModel::kNumber).mid(0, 5),
            (QStringList{"A-0", "A-1", "D-1", "A-2", "2016\\1"}));

  // The folder only where it differs from the number ("2016\\1" lies in
  // "2016/1"); every column as wide as its widest text.
  const QStringList folders = Column(table, app::RegisterModel::kFolder);
  const QStringList numbers = Column(table, app::RegisterModel::kNumber);
  ASSERT_EQ(folders.size(), numbers.size());
  for (qsizetype i = 0; i < folders.size(); ++i) {
    if (numbers[i] == Q("2016\\1")) {
      EXPECT_EQ(folders[i], QString());
    }
    if (numbers[i] == Q("A-1")) {
      EXPECT_EQ(folders[i], Q("A1"));
    }
  }
  for (int col = 0; col + 1 < table->model()->columnCount(); ++col)
    for (const QString& text : Column(table, col))
      EXPECT_GE(table->columnWidth(col), table->fontMetrics().horizontalAdvance(text))
          << text.toStdString();

  // A click on "Часы" sorts by the figure, not by its text ("10.00" above "3.00").
  QHeaderView* header = table->horizontalHeader();
  const auto click_header = [&](int col) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
  };
  click_header(app::RegisterModel::kHours);
  click_header(app::RegisterModel::kHours);  // the second click: largest first
  EXPECT_EQ(Column(table, app::RegisterModel::kHours).mid(0, 3),
            (QStringList{"10.00", "8.50", "3.00"}));

  // Text: customer, well or number, in any letter case.
  TypeText(page->EditFind, Q("тнг"));
  EXPECT_EQ(table->model()->rowCount(), 7);
  page->EditFind->clear();
  TypeText(page->EditFind, Q("1234"));
  EXPECT_EQ(Column(table, app::RegisterModel::kNumber), QStringList{"A-1"});
  page->EditFind->clear();

  // December 2015, and every folder no period can place.
  TypeText(page->EditFrom, Q("01.12.2015"));
  TypeText(page->EditTo, Q("31.12.15"));
  EXPECT_EQ(table->model()->rowCount(), 8);
  EXPECT_EQ(page->LabelTotal->text(), Q("Актов: 3;  часов: 18.50;  ГИС: 300.00;  зарядов: 14.00"));
  // A date half typed leaves the lines as they were.
  page->EditTo->backspace();
  EXPECT_EQ(table->model()->rowCount(), 8);

  // A double click opens the act-order on the data entry page.
  const QModelIndexList hits = table->model()->match(table->model()->index(0, 0), Qt::DisplayRole,
                                                     Q("A-1"), 1, Qt::MatchExactly);
  ASSERT_EQ(hits.size(), 1);
  DoubleClick(table->viewport(), table->visualRect(hits.front()).center());
  EXPECT_EQ(form->TN2->currentIndex(), 0);
  // The open folder is normalised as every chosen folder is: upper-cased on Windows.
  const std::string a1 = dir.path("Acts/A1/");
  EXPECT_EQ(form->session().OpenFolder(), kPosix ? a1 : UpperCopy(a1));
  EXPECT_EQ(Find<QLineEdit>("EditNumAct")->text(), Q("A-1"));
}

// A folder nested below the deepest level read is a line saying so.
TEST_F(RegisterPagesTest, FoldersNotReadAreLinesSayingWhy) {
  app::RegisterPage* page = Register();
  std::string rel = "Acts/n1";
  for (int level = 2; level <= kRegisterDepth + 1; ++level) rel += "/n" + std::to_string(level);
  WriteAll(dir.path(rel + "/ThisAct.ini"), "[COMMON]\r\nItsAct=1\r\n");
  // Read again as the Acts folder changed, or at the next look three seconds on.
  QTableView* table = page->Table;
  ASSERT_TRUE(WaitFor([&] { return table->model()->rowCount() == 11; }));
  const int state = app::RegisterWindowColumn("state");
  const QStringList states = Column(table, state);
  EXPECT_TRUE(states.contains(Q("Не прочитана: вложена глубже 24 уровней")))
      << states.join(QChar('|')).toStdString();
}

TEST_F(RegisterPagesTest, RegisterFollowsCommandsAndFolderChanges) {
  app::RegisterPage* page = Register();
  // A register command on the data entry page: the register shows it when opened again.
  form->TN2->setCurrentIndex(0);
  NewAct("N-77");
  ASSERT_TRUE(fs::exists(FsPath(dir.path("Acts/N-77/ThisAct.ini"))));
  OpenTab<app::RegisterPage>("Реестр");
  EXPECT_TRUE(WaitFor([&] { return page->model()->rowCount() == 11; }));

  // A folder made by another program while the page shows the register.
  fs::create_directories(FsPath(dir.path("Acts/X9")));
  WriteAll(dir.path("Acts/X9/ThisAct.ini"), "[COMMON]\r\nItsAct=1\r\nNumAct=X-9\r\n");
  EXPECT_TRUE(WaitFor([&] { return page->model()->rowCount() == 12; }, 5000));
  // A file written in place, the folder untouched: found by the page's slower
  // full look at every act file (a minute in use; quicker here).
  form->findChild<app::RegisterSource*>()->SetPoll(200, 3);
  const std::string ini = dir.path("Acts/A1/ThisAct.ini");
  std::string text = ReadAll(ini);
  text.replace(text.find("NumAct=A-1"), 10, "NumAct=A-1b");
  WriteAll(ini, text);
  EXPECT_TRUE(WaitFor(
      [&] {
        return !page->Table->model()
                    ->match(page->Table->model()->index(0, 0), Qt::DisplayRole, Q("A-1b"), 1,
                            Qt::MatchExactly)
                    .isEmpty();
      },
      8000));
}

// A roster made elsewhere, filled up by the crew page's button, names the
// timesheet's people: 1001, typed "Иванов И.И." and "Иванов Иван", is the
// roster's "Иванов Иван Иванович".
TEST_F(RegisterPagesTest, TheTimesheetNamesPeopleAsTheRosterDoes) {
  WriteAll(Path("!SYS/LSostav.txt"), W("1001=Иванов Иван Иванович|Начальник партии\r\n"));
  QTest::mouseClick(Find<QWidget>("BitBtnRoster"), Qt::LeftButton);
  // Everyone else of the act-orders follows the line that was there.
  const std::string roster = ReadAll(Path("!SYS/LSostav.txt"));
  EXPECT_EQ(roster.rfind(W("1001=Иванов Иван Иванович|Начальник партии\r\n"), 0), 0u) << roster;
  EXPECT_NE(roster.find(W("1002=Сидоров С.С.|")), std::string::npos) << roster;
  EXPECT_EQ(roster.find(W("Иванов И.И.")), std::string::npos) << roster;

  app::ReportsPage* page = OpenTab<app::ReportsPage>("Отчёты");
  ASSERT_NE(page, nullptr);
  page->EditFrom->setText(Q("01.12.2015"));
  page->EditTo->setText(Q("31.12.2015"));
  EXPECT_TRUE(WaitFor([&] {
    return page->TextTimesheet->toPlainText().contains(Q("Иванов Иван Иванович"));
  })) << page->TextTimesheet->toPlainText().toStdString();
}

TEST_F(RegisterPagesTest, ReportsShowPrintPreviewAndExport) {
  app::ReportsPage* page = OpenTab<app::ReportsPage>("Отчёты");
  ASSERT_NE(page, nullptr);
  // The month of today (the tests' clock: 1 March 2002) unless another is typed.
  EXPECT_EQ(page->EditFrom->text(), Q("01.03.2002"));
  EXPECT_EQ(page->EditTo->text(), Q("31.03.2002"));
  page->EditFrom->setText(Q("01.12.2015"));
  page->EditTo->setText(Q("31.12.2015"));
  EXPECT_TRUE(WaitFor([&] {
    return page->TextTimesheet->toPlainText().contains(
        Q("Итого  человек: 4                    3    28.00   15.50  13.00    6.50     7.40"));
  }));
  EXPECT_TRUE(page->TextTimesheet->toPlainText().contains(Q("Без даты (не учтены): 2")));
  EXPECT_TRUE(
      page->TextWorks->toPlainText().contains(Q("A12    Гамма каротаж  м           3  300.00")));

  // Printing hands the shown text to the printer in the printing font.
  QTest::mouseClick(page->ButtonPrint, Qt::LeftButton);
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0].lines.join('\n'), page->TextTimesheet->toPlainText());
  EXPECT_EQ(printer.jobs[0].font, form->PrintFont());

  // CSV of the works tab: byte order mark, ";" and decimal commas.
  page->Tabs->setCurrentIndex(1);
  const std::string csv = dir.path("works.csv");
  page->choose_file = [&](const QString&, const QString& suffix) {
    return QString::fromStdString(suffix == "csv" ? csv : dir.path("works.pdf"));
  };
  QTest::mouseClick(page->ButtonCsv, Qt::LeftButton);
  const std::string bytes = ReadAll(csv);
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(bytes.find("\r\nA12;Гамма каротаж;м;3;300,00\r\n"), std::string::npos) << bytes;

  QTest::mouseClick(page->ButtonPdf, Qt::LeftButton);
  EXPECT_EQ(ReadAll(dir.path("works.pdf")).substr(0, 5), "%PDF-");

  // The workbook of the works tab (its cells are checked by xlsx_check): a
  // whole zip, or where it cannot be written an error and no file.
  page->choose_file = [&](const QString&, const QString& suffix) {
    return QString::fromStdString(suffix == "xlsx" ? dir.path("works.xlsx") : std::string());
  };
  ASSERT_TRUE(page->ButtonXlsx->isEnabled());
  QTest::mouseClick(page->ButtonXlsx, Qt::LeftButton);
  const std::string xlsx = ReadAll(dir.path("works.xlsx"));
  EXPECT_EQ(xlsx.substr(0, 4), "PK\x03\x04");
  ASSERT_GT(xlsx.size(), 22u);
  EXPECT_EQ(xlsx.substr(xlsx.size() - 22, 4), "PK\x05\x06");  // the end of the zip's directory
  EXPECT_EQ(page->CurrentSheets().size(), 4u);  // all customers, two of their own, rows apart
  page->choose_file = [&](const QString&, const QString&) {
    return QString::fromStdString(dir.path("no such folder/works.xlsx"));
  };
  QTest::mouseClick(page->ButtonXlsx, Qt::LeftButton);
  EXPECT_NE(LastMessage().find(W("Ошибка записи файла: ")), std::string::npos) << LastMessage();
  EXPECT_FALSE(std::filesystem::exists(dir.path("no such folder")));

  // The preview gets the works tab's text as one page, in the printing font.
  QTest::mouseClick(page->ButtonPreview, Qt::LeftButton);
  ASSERT_EQ(printer.previews.size(), 1u);
  ASSERT_EQ(printer.previews[0].pages.size(), 1);
  EXPECT_EQ(printer.previews[0].pages[0].join(QLatin1Char('\n')), page->TextWorks->toPlainText());
  EXPECT_EQ(printer.previews[0].font, form->PrintFont());
  EXPECT_EQ(printer.previews[0].title, Q("Работы"));
  printer.preview_error = Q("paper jam");
  QTest::mouseClick(page->ButtonPreview, Qt::LeftButton);
  EXPECT_EQ(LastMessage(), W("paper jam"));

  // No printer: said so, nothing printed.
  printer.available = false;
  QTest::mouseClick(page->ButtonPrint, Qt::LeftButton);
  EXPECT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(LastMessage(), W("Принтер не найден: в системе не выбран принтер по умолчанию."));
}

TEST_F(RegisterPagesTest, RegisterPrintsPreviewsAndSavesWhatItShows) {
  app::RegisterPage* page = Register();
  TypeText(page->EditFrom, Q("01.12.2015"));
  TypeText(page->EditTo, Q("31.12.2015"));
  ASSERT_NE(page->ButtonPrint, nullptr);

  QTest::mouseClick(page->ButtonPrint, Qt::LeftButton);
  ASSERT_EQ(printer.jobs.size(), 1u);
  const QString printed = printer.jobs[0].lines.join('\n');
  EXPECT_TRUE(printed.startsWith(Q("Реестр Акт-Нарядов"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(Q("A-1"))) << printed.toStdString();
  EXPECT_FALSE(printed.contains(Q("A-0")));  // November: not shown, not printed
  EXPECT_EQ(printer.jobs[0].font, form->PrintFont());

  QTest::mouseClick(page->ButtonPreview, Qt::LeftButton);
  ASSERT_EQ(printer.previews.size(), 1u);
  EXPECT_EQ(printer.previews[0].pages[0].join('\n'), printed);
  EXPECT_TRUE(printer.previews[0].fit_width);

  page->choose_file = [&](const QString&, const QString& suffix) {
    return QString::fromStdString(dir.path(suffix == "csv" ? "register.csv" : "register.pdf"));
  };
  QTest::mouseClick(page->ButtonCsv, Qt::LeftButton);
  const std::string csv = ReadAll(dir.path("register.csv"));
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(csv.find("\r\nA1;A-1;01.12.2015;7;ТНГ;1234;Южное;Каротаж;10,00;200,00;10,00;"),
            std::string::npos)
      << csv;
  EXPECT_EQ(csv.find("A-0"), std::string::npos);
  QTest::mouseClick(page->ButtonPdf, Qt::LeftButton);
  EXPECT_EQ(ReadAll(dir.path("register.pdf")).substr(0, 5), "%PDF-");

  page->choose_file = [&](const QString&, const QString& suffix) {
    return QString::fromStdString(suffix == "xlsx" ? dir.path("register.xlsx") : std::string());
  };
  QTest::mouseClick(page->ButtonXlsx, Qt::LeftButton);
  EXPECT_EQ(ReadAll(dir.path("register.xlsx")).substr(0, 4), "PK\x03\x04");
}

// The register index across two runs of the window, the page while the
// register is read, and the system's change notifications.
TEST(RegisterSourceTest, AStartTakesTheIndexAndTheNotificationsFollowChanges) {
  if (!RegisterIndex::Available()) GTEST_SKIP() << "this build has no SQLite";
  TempDir dir;
  CopyRegisterData(dir.path("Acts"));
  const std::string index = dir.path(std::string(kRegisterIndexFile));
  {
    app::RegisterSource source(dir.path("Acts"), index);
    app::RegisterPage page(source);
    page.show();
    // Nothing read yet is said so, with a bar, not shown as an empty register.
    EXPECT_EQ(page.LabelTotal->text(), Q("Реестр читается..."));
    EXPECT_TRUE(page.ProgressRead->isVisible());
    ASSERT_TRUE(WaitFor([&] { return source.generation() >= 1 && !source.busy(); }));
    EXPECT_EQ(page.model()->rowCount(), 10);
    EXPECT_TRUE(page.LabelTotal->text().startsWith(Q("Актов: ")));
    EXPECT_FALSE(page.ProgressRead->isVisible());
    EXPECT_TRUE(fs::exists(FsPath(index)));
  }
  // The next run: nothing changed, nothing read; then every act file's
  // stamp is looked at once, and still nothing is read.
  app::RegisterSource source(dir.path("Acts"), index);
  source.SetPoll(60000, 20);  // from here on only notifications bring a reading
  app::RegisterPage page(source);
  page.show();
  ASSERT_TRUE(WaitFor([&] { return source.generation() >= 1; }));
  EXPECT_EQ(source.folders_read(), 0);
  EXPECT_EQ(page.model()->rowCount(), 10);
  ASSERT_TRUE(WaitFor([&] { return source.generation() >= 2 && !source.busy(); }));
  EXPECT_EQ(source.folders_read(), 0);
  EXPECT_EQ(source.watched_folders(), 15);
  // A1 saved by another program: the notification brings it.
  const std::string ini = dir.path("Acts/A1/ThisAct.ini");
  std::string text = ReadAll(ini);
  text.replace(text.find("NumAct=A-1"), 10, "NumAct=A-1n");
  WriteFileAtomic(ini, text);
  EXPECT_TRUE(WaitFor(
      [&] {
        return !page.model()
                    ->match(page.model()->index(0, 0), Qt::DisplayRole, Q("A-1n"), 1,
                            Qt::MatchExactly)
                    .isEmpty();
      },
      10000));
}

}  // namespace
}  // namespace kw::test
