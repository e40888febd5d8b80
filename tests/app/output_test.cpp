/*
 * Checks what the window puts out: pages composed from a template, pages saved as text, direct
 * printing and the choice of the print font, then the Qt printer and the line wrapping on their
 * own. The form tests queue answers in the scripted dialogs, font chooser or printer, press a
 * button or call its handler, and then compare what those doubles recorded with the memos, the
 * settings and the files on disk. Answers have to be queued before the press, because the handler
 * asks for them while it runs. The Qt printer tests write real PDFs or look at the system's
 * default printer.
 */
#include <QLabel>
#include <QPrinterInfo>
#include <QSpinBox>
#include <filesystem>

#include "app/page_memo.h"
#include "form_fixture.h"
#include "pdf_text.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

TEST_F(FormTest, ComposeFillsThePagesFromTheTemplate) {
  WriteAll(Path("!SYS/Blank1.txt"), W("АКТ-НАРЯД N @@@@@@ от @@@@@@@@@@\r\nСкв. @@@@@@ конец\r\n"));
  Open();
  NewAct("21");
  auto* skv = Find<QLineEdit>("EditNumSkv");
  skv->setFocus();
  TypeText(skv, Q("777"));
  Find<app::ActGrid>("SG6")->setFocus();  // leaving the field saves it

  QTest::mouseClick(Find<QWidget>("BitBtn7"), Qt::LeftButton);

  auto* page1 = Find<app::PageMemo>("PrintAct1");
  auto* page2 = Find<app::PageMemo>("PrintAct2");
  // A value fills its whole run of @ signs, padded with blanks on the right: "21" in a run of six
  // gives four blanks, and the template's own blank makes five before the next word. The date
  // comes from the clock fixed in SetUp and fills its run of ten exactly. The memo shows no empty
  // last line, while the file below keeps the final line break.
  EXPECT_EQ(page1->toPlainText(), Q("АКТ-НАРЯД N 21     от 01.03.2002\nСкв. 777    конец"));
  // This heading is not in the template written above, so finding it shows that page 2 was filled
  // as well.
  EXPECT_NE(page2->toPlainText().indexOf(Q("ГИС и вспомогательные работы")), -1)
      << page2->toPlainText().toStdString();
  EXPECT_EQ(ReadAll(Path("Acts/21/Act-1.txt")),
            W("АКТ-НАРЯД N 21     от 01.03.2002\r\nСкв. 777    конец\r\n"));
}

TEST_F(FormTest, ComposeWithoutATemplateSaysSoOnPageOne) {
  Open();
  NewAct("22");
  form->BitBtn7Click();
  // The refusal stands in the memo in place of the page, with the full path that was looked for.
  EXPECT_EQ(Find<app::PageMemo>("PrintAct1")->toPlainText(),
            Q("Шаблон НЕ найден: ") + app::ToQt(dir.path("!SYS/Blank1.txt")));
}

TEST_F(FormTest, SavingThePagesTakesTheMemosAsEditedByHand) {
  Open();
  SetPages(*form, "A", "B");
  const std::string target = Path("pages.txt");
  // The first press must not use up this answer: it stays queued and names the file for the second
  // press, once an act-order is open.
  dialogs.save_files.push_back(target);
  form->BitBtn9Click();
  EXPECT_EQ(dialogs.shown.size(), 0u) << "no act-order open: nothing is asked";
  EXPECT_FALSE(fs::exists(target));

  NewAct("23");
  SetPages(*form, "Стр 1", "Стр 2");
  QTest::mouseClick(Find<QWidget>("BitBtn9"), Qt::LeftButton);
  EXPECT_EQ(LastShown(), "save: ");
  // Page 1 is followed by two blank lines and page 2 by one.
  EXPECT_EQ(ReadAll(target), W("Стр 1\r\n\r\n\r\nСтр 2\r\n\r\n"));
}

TEST_F(FormTest, DirectPrintingSendsEachPageAsItsOwnJobWithTheMargin) {
  Open();
  SetPages(*form, "Стр1 а\nСтр1 б", "Стр2");
  Find<QSpinBox>("SE_LeftSpace")->setValue(2);
  // One answer for the question before page 1, one for the question between the pages.
  dialogs.confirms = {true, true};

  QTest::mouseClick(Find<QWidget>("BitBtn8"), Qt::LeftButton);

  ASSERT_EQ(printer.jobs.size(), 2u);
  EXPECT_EQ(printer.jobs[0].lines, QStringList({Q("  Стр1 а"), Q("  Стр1 б")}));
  EXPECT_EQ(printer.jobs[1].lines, QStringList({Q("  Стр2")}));
  EXPECT_EQ(printer.jobs[0].font, Find<QLabel>("LabelFontPrn")->font());
  const std::vector<std::string> expected = {
      W("confirm: Подготовьте принтер для печати ..."),
      W("confirm: 1-я страница : ушла на печать ! После ее печати - нажмите Ok"),
      W("message: Весь Акт-Наряд - слинял в принтер !"),
  };
  // The whole transcript is compared, so an extra question or a changed order fails too.
  EXPECT_EQ(dialogs.shown, expected);
}

TEST_F(FormTest, DirectPrintingStopsWhereTheUserOrThePrinterSays) {
  // `jobs` counts the pages handed to the printer, a failing one included, since the recorder
  // stores a job before it reports the error. `last_shown` is only the end of the transcript.
  struct Case {
    const char* what;
    std::deque<bool> confirms;
    bool available;
    int fail_job;
    size_t jobs;
    std::vector<const char*> last_shown;
  };
  // In the "no printer" case the first question is still asked and confirmed; the missing printer
  // is reported after it.
  const Case cases[] = {
      {"cancel first", {false}, true, 0, 0, {"confirm: Подготовьте принтер для печати ..."}},
      {"cancel second",
       {true, false},
       true,
       0,
       1,
       {"confirm: 1-я страница : ушла на печать ! После ее печати - нажмите Ok"}},
      {"no printer",
       {true},
       false,
       0,
       0,
       {"error: Принтер не найден: в системе не выбран принтер по умолчанию."}},
      {"page 1 fails", {true}, true, 1, 1, {"error: paper jam"}},
      {"page 2 fails: no success message",
       {true, true},
       true,
       2,
       2,
       {"confirm: 1-я страница : ушла на печать ! После ее печати - нажмите Ok",
        "error: paper jam"}},
  };
  Open();
  SetPages(*form, "A", "B");
  for (const Case& c : cases) {
    // All cases share one window, so the doubles are reset each time. Clearing the jobs also
    // restarts the count that `fail_job` is compared with.
    dialogs.shown.clear();
    dialogs.confirms = c.confirms;
    printer.jobs.clear();
    printer.available = c.available;
    printer.fail_job = c.fail_job;
    form->BitBtn8Click();
    EXPECT_EQ(printer.jobs.size(), c.jobs) << c.what;
    ASSERT_GE(dialogs.shown.size(), c.last_shown.size()) << c.what;
    // The size check above must stop the test first, or this range would begin before the start of
    // the vector.
    std::vector<std::string> tail(dialogs.shown.end() - c.last_shown.size(), dialogs.shown.end());
    std::vector<std::string> expected;
    for (const char* s : c.last_shown) expected.push_back(W(s));
    EXPECT_EQ(tail, expected) << c.what;
  }
}

TEST_F(FormTest, ANegativeMarginPrintsNoneAndResetsTheSpinEdit) {
  Open();
  SetPages(*form, "X", "");
  auto* margin = Find<QSpinBox>("SE_LeftSpace");
  EXPECT_EQ(margin->value(), 5);
  margin->setValue(-1000000);  // the spin edit has no practical limit
  EXPECT_EQ(margin->value(), -1000000);
  dialogs.confirms = {true, true};
  form->BitBtn8Click();
  // The field still held -1000000 before printing, so it is the print that puts it back to 0.
  EXPECT_EQ(margin->value(), 0);
  ASSERT_EQ(printer.jobs.size(), 2u);
  EXPECT_EQ(printer.jobs[0].lines, QStringList({Q("X")}));
  // An empty page is still sent as a job of its own, with no lines.
  EXPECT_TRUE(printer.jobs[1].lines.isEmpty());

  margin->setValue(300);  // more than 255 blanks are never put in front
  // Refusing the second question ends the run after page 1, so the two earlier jobs grow to three.
  dialogs.confirms = {true, false};
  form->BitBtn8Click();
  ASSERT_EQ(printer.jobs.size(), 3u);
  EXPECT_EQ(printer.jobs[2].lines, QStringList({QString(255, QChar(' ')) + Q("X")}));
}

TEST(QtPagePrinter, PrintsEachPageIntoItsOwnPdfWithLongLinesContinued) {
  TempDir dir;
  // %1 becomes the job's number, counted from 1 over the life of this printer: the two PrintPage
  // calls below give job-1.pdf and job-2.pdf.
  app::QtPagePrinter printer(QString::fromStdString(dir.path() + "job-%1.pdf"));
  ASSERT_TRUE(printer.Available());
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(15);

  // The 300 letters push the last word well past the sheet's width; it serves as a marker that the
  // end of the line was not cut off.
  const QString long_line = Q("Длинная ") + QString(300, QChar('x')) + Q(" ХВОСТ");
  // An empty string means the page was printed; anything else would be the error text.
  EXPECT_EQ(printer.PrintPage({Q("  Акт-Наряд N 21"), long_line}, font), QString());
  QStringList many;
  for (int i = 1; i <= 150; ++i) many << Q("строка %1").arg(i);
  EXPECT_EQ(printer.PrintPage(many, font), QString());

  const std::string first = dir.path() + "job-1.pdf";
  const std::string second = dir.path() + "job-2.pdf";
  ASSERT_TRUE(fs::exists(first));
  ASSERT_TRUE(fs::exists(second));
  EXPECT_EQ(ReadAll(first).substr(0, 5), "%PDF-");
  EXPECT_EQ(PdfPageCount(first), 1);
  EXPECT_GE(PdfPageCount(second), 2) << "150 lines need a second sheet";

  const std::optional<QString> text = PdfText(first);
  if (!text) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed; text not checked";
  EXPECT_NE(text->indexOf(Q("Акт-Наряд N 21")), -1) << text->toStdString();
  EXPECT_NE(text->indexOf(Q("ХВОСТ")), -1) << text->toStdString();
  // The long line went on over more than one printed line.
  const QStringList printed = text->split(QChar('\n'), Qt::SkipEmptyParts);
  // Only the first printed piece holds the opening word, and the closing word must not be in that
  // piece.
  const auto starts = printed.filter(Q("Длинная"));
  ASSERT_EQ(starts.size(), 1);
  EXPECT_EQ(starts.front().indexOf(Q("ХВОСТ")), -1);
  const std::optional<QString> text2 = PdfText(second);
  ASSERT_TRUE(text2);
  EXPECT_NE(text2->indexOf(Q("строка 150")), -1);
}

// The system's default printer (CUPS here, the print spooler on Windows):
// with none chosen, printing is refused with a message and no job starts.
TEST(QtPagePrinter, SystemDefaultPrinterOrATellingRefusal) {
  app::QtPagePrinter printer;
  const QPrinterInfo system = QPrinterInfo::defaultPrinter();
  // Built without a file pattern, the printer has to agree with Qt on whether a default printer
  // exists.
  EXPECT_EQ(printer.Available(), !system.isNull());
  if (!system.isNull())
    GTEST_SKIP() << "this machine has the default printer " << system.printerName().toStdString()
                 << "; the refusal without one was not run, and no page is printed on it";
  EXPECT_EQ(printer.PrintPage({Q("строка")}, QFont()),
            Q("Принтер не найден: в системе не выбран принтер по умолчанию."));
}

TEST(WrapLine, BreaksWhereTheNextCharacterNoLongerFits) {
  const auto fits = [](const QString& s) { return s.size() <= 4; };
  // Nine letters at four to a line give pieces of 4, 4 and 1.
  EXPECT_EQ(app::WrapLine(Q("абвгдежзи"), fits), QStringList({Q("абвг"), Q("дежз"), Q("и")}));
  // Empty text gives one empty line, not an empty list, so blank lines keep their place on the
  // page.
  EXPECT_EQ(app::WrapLine(Q(""), fits), QStringList({Q("")}));
  // Even a character wider than the sheet is printed, one per line.
  EXPECT_EQ(app::WrapLine(Q("ab"), [](const QString&) { return false; }),
            QStringList({Q("a"), Q("b")}));
}

TEST_F(FormTest, FontChoiceChangesTheLabelAndRecordsTheFont) {
  Open();
  auto* label = Find<QLabel>("LabelFontPrn");
  EXPECT_EQ(label->text(), Q("..."));
  EXPECT_EQ(label->font().pixelSize(), 15);

  // Cancel writes nothing.
  form->BitBtn10Click();
  // No answer is queued, which the scripted chooser treats as Cancel; it still records the font it
  // was offered.
  ASSERT_EQ(fonts.offered.size(), 1u);
  EXPECT_EQ(fonts.offered[0], label->font());
  EXPECT_EQ(Setting("FONT_NAME"), "<missing>");

  QFont chosen(QStringLiteral("DejaVu Sans Mono"));
  chosen.setPointSize(12);
  chosen.setBold(true);
  chosen.setItalic(true);
  fonts.answers.push_back(app::ChosenFont{chosen, std::nullopt});
  QTest::mouseClick(Find<QWidget>("BitBtn10"), Qt::LeftButton);
  EXPECT_EQ(label->font(), chosen);
  EXPECT_EQ(Setting("FONT_NAME"), "DejaVu Sans Mono");
  EXPECT_EQ(Setting("FONT_CHARSET"), "204");
  // This value is written when the chooser returns no colour.
  EXPECT_EQ(Setting("FONT_COLOR"), "-16777208");
  EXPECT_EQ(Setting("FONT_SIZE"), "12");
  // A size in points is turned into pixels by the label's resolution and stored negative: 12
  // points at 96 dpi give -16.
  EXPECT_EQ(Setting("FONT_HEIGHT"), std::to_string(-qRound(12 * label->logicalDpiY() / 72.0)));
  EXPECT_EQ(Setting("FONT_PITCH"), "fpFixed");
  EXPECT_EQ(Setting("FONT_STYLE"), "fsBold fsItalic");

  // A colour, where the dialog gives one, is kept as Windows writes it.
  QFont plain(QStringLiteral("DejaVu Sans Mono"));
  plain.setPixelSize(20);
  fonts.answers.push_back(app::ChosenFont{plain, QColor(0x10, 0x20, 0x30)});
  form->BitBtn10Click();
  // Red goes into the lowest byte and blue into the highest of the three: 0x10, 0x20, 0x30 become
  // 0x302010, written in decimal.
  EXPECT_EQ(Setting("FONT_COLOR"), std::to_string(0x302010));
  // A font set in pixels keeps its height as it is, with only the sign changed.
  EXPECT_EQ(Setting("FONT_HEIGHT"), "-20");
  // The earlier bold and italic must be overwritten with an empty value; a key that was absent
  // would read "<missing>".
  EXPECT_EQ(Setting("FONT_STYLE"), "");

  // The next print uses the chosen font.
  SetPages(*form, "A", "B");
  dialogs.confirms = {true, false};
  form->BitBtn8Click();
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0].font, plain);
}

}  // namespace
}  // namespace kw::test
