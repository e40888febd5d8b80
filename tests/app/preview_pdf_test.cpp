// Print preview and PDF: the pages as they print, a sheet each at least.
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QTimer>
#include <filesystem>

#include "app/page_memo.h"
#include "app/page_printer.h"
#include "form_fixture.h"
#include "pdf_text.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

QFont PrintingFont() {
  return app::FixedPitchFont(15);
}

// Runs `answer` once on the preview dialog when it is up.
void OnPreview(std::function<void(QPrintPreviewDialog*, QPrintPreviewWidget*)> answer) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    timer->stop();
    timer->deleteLater();
    auto* widget = dialog->findChild<QPrintPreviewWidget*>();
    answer(dialog, widget);
    dialog->reject();
  });
  timer->start(10);
}

QStringList Lines(const char* prefix, int count) {
  QStringList lines;
  for (int i = 1; i <= count; ++i) lines << Q(prefix) + QString::number(i);
  return lines;
}

TEST(TextPages, PdfHasASheetPerPageAndTheirTextWithTheMargin) {
  TempDir dir;
  // pdftotext drops the blanks every line of a page starts with: a line
  // without them shows that the others keep theirs.
  const app::TextPages doc{{{Q("   Акт-Наряд N 21"), Q("Скв. 777   конец")},
                            {Q("   ГИС и вспомогательные работы"), Q(""), Q("итого 12,345.67")}},
                           PrintingFont(),
                           Q("Акт-Наряд")};
  const std::string file = dir.path() + "act.pdf";
  ASSERT_EQ(app::SaveTextPagesAsPdf(doc, QString::fromStdString(file)), QString());
  EXPECT_EQ(ReadAll(file).substr(0, 5), "%PDF-");
  EXPECT_EQ(PdfPageCount(file), 2);
  // The blanks as the sheet places them, whatever fixed-pitch font printed it;
  // the lines' order and the empty one as pdftotext lays them out.
  const double blank = PrintedBlank(doc.font);
  const auto page1 = PdfPageLinesAsPlaced(file, 1, blank);
  if (!page1) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed; text not checked";
  const auto written = [](QStringList lines) {
    lines.removeAll(QString());
    return lines;
  };
  const auto trimmed = [](QStringList lines) {
    for (QString& line : lines) line = line.trimmed();
    return lines;
  };
  EXPECT_EQ(*page1, written(doc.pages[0]));
  EXPECT_EQ(*PdfPageLinesAsPlaced(file, 2, blank), written(doc.pages[1]));
  EXPECT_EQ(trimmed(*PdfPageLines(file, 2)), trimmed(doc.pages[1]));

  // A page longer than a sheet goes on over the next; the next page starts a sheet of its own.
  const app::TextPages long_doc{{Lines("a", 150), Lines("b", 2)}, PrintingFont(), Q("x")};
  ASSERT_EQ(app::SaveTextPagesAsPdf(long_doc, QString::fromStdString(file)), QString());
  const int sheets = PdfPageCount(file);
  ASSERT_GE(sheets, 3);
  EXPECT_EQ(*PdfPageLines(file, sheets), Lines("b", 2));
  EXPECT_TRUE(PdfPageLines(file, sheets - 1)->contains(Q("a150")));

  // A file that cannot be written is an error, not a silent nothing.
  const QString bad = QString::fromStdString(dir.path() + "no-such-folder/act.pdf");
  EXPECT_EQ(app::SaveTextPagesAsPdf(doc, bad), Q("Ошибка записи файла: ") + bad);
}

// A report is never broken across lines: landscape when a line is wider than
// a portrait sheet, scaled down when wider still, with margins of 10 mm at least.
TEST(TextPages, AReportFitsTheSheetWithoutBreakingALine) {
  TempDir dir;
  const QString wide = Q("1001   Кузнецов Олег Николаевич   Каротажник  ") +
                       QString(40, QChar('.')) +
                       Q("    5   56.00   12.50");  // about 100 characters
  const QString widest = Q("A") + QString(230, QChar('-')) + Q("Z");
  struct Case {
    QStringList lines;
    bool landscape;
  };
  const Case cases[] = {
      {{Q("short"), Q("lines")}, false}, {{wide, Q("next")}, true}, {{widest, wide}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.first().toStdString());
    app::TextPages doc{{c.lines}, PrintingFont(), Q("Табель")};
    doc.fit_width = true;
    const std::string file = dir.path() + "report.pdf";
    ASSERT_EQ(app::SaveTextPagesAsPdf(doc, QString::fromStdString(file)), QString());
    EXPECT_EQ(PdfPageCount(file), 1);
    const auto box = PdfToText(file, 1, "-bbox");
    if (!box) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed; layout not checked";
    const double page_width = XmlNumber(*box, "width", box->find("<page"));
    const double page_height = XmlNumber(*box, "height", box->find("<page"));
    EXPECT_EQ(page_width > page_height, c.landscape) << page_width << " x " << page_height;
    // Every word at least 10 mm (28.35 points) from every edge.
    constexpr double kTenMm = 72 / 25.4 * 10;
    for (std::size_t at = box->find("<word"); at != std::string::npos;
         at = box->find("<word", at + 1)) {
      EXPECT_GE(XmlNumber(*box, "xMin", at), kTenMm - 0.5);
      EXPECT_GE(XmlNumber(*box, "yMin", at), kTenMm - 0.5);
      EXPECT_LE(XmlNumber(*box, "xMax", at), page_width - kTenMm + 0.5);
    }
    // As many lines as given, each whole.
    const QStringList lines = *PdfPageLines(file, 1);
    ASSERT_EQ(lines.size(), c.lines.size()) << lines.join(QChar('\n')).toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].simplified(), c.lines[i].simplified());
  }
}

// The preview shows the very sheets the job prints, and prints them from it.
TEST(TextPages, PreviewShowsTheSheetsAndPrintsFromThem) {
  TempDir dir;
  app::QtPagePrinter printer(QString::fromStdString(dir.path() + "job-%1.pdf"));
  const app::TextPages doc{
      {Lines("a", 150), {Q("  Стр2"), Q("конец")}}, PrintingFont(), Q("Акт-Наряд")};
  int sheets = 0;
  OnPreview([&](QPrintPreviewDialog*, QPrintPreviewWidget* widget) {
    ASSERT_NE(widget, nullptr);
    sheets = widget->pageCount();
    widget->print();  // what the dialog's print button does once a printer is chosen
  });
  EXPECT_EQ(printer.Preview(doc, nullptr), QString());

  const std::string file = dir.path() + "job-1.pdf";
  ASSERT_TRUE(fs::exists(file)) << "nothing was printed from the preview";
  EXPECT_GE(sheets, 3);
  EXPECT_EQ(PdfPageCount(file), sheets);
  const auto last = PdfPageLines(file, sheets);
  if (!last) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed; text not checked";
  EXPECT_EQ(*last, QStringList({Q("  Стр2"), Q("конец")}));
}

TEST_F(FormTest, PreviewGetsBothPagesAsTheyPrint) {
  Open();
  SetPages(*form, "Стр1 а\nСтр1 б", "Стр2");
  auto* margin = Find<QSpinBox>("SE_LeftSpace");
  margin->setValue(2);
  QTest::mouseClick(Find<QWidget>("BitBtnPreview"), Qt::LeftButton);
  ASSERT_EQ(printer.previews.size(), 1u);
  const app::TextPages& doc = printer.previews[0];
  ASSERT_EQ(doc.pages.size(), 2);
  EXPECT_EQ(doc.pages[0], QStringList({Q("  Стр1 а"), Q("  Стр1 б")}));
  EXPECT_EQ(doc.pages[1], QStringList({Q("  Стр2")}));
  EXPECT_EQ(doc.font, Find<QLabel>("LabelFontPrn")->font());
  EXPECT_TRUE(dialogs.shown.empty()) << "a preview asks nothing";

  // A negative margin previews as none and is left for the print command to reset.
  margin->setValue(-4);
  printer.preview_error = Q("paper jam");
  form->BitBtnPreviewClick();
  ASSERT_EQ(printer.previews.size(), 2u);
  EXPECT_EQ(printer.previews[1].pages[1], QStringList({Q("Стр2")}));
  EXPECT_EQ(margin->value(), -4);
  EXPECT_EQ(LastMessage(), "paper jam");
}

TEST_F(FormTest, PdfOfTheActOrdersTwoPages) {
  Open();
  SetPages(*form, "A", "B");
  const std::string target = Path("act.pdf");
  dialogs.pdf_files.push_back(target);
  form->BitBtnPdfClick();
  EXPECT_TRUE(dialogs.shown.empty()) << "no act-order open: nothing is asked";
  EXPECT_FALSE(fs::exists(target));

  NewAct("23");
  SetPages(*form, "АКТ-НАРЯД N 23\nСкв. 777", "ГИС\n\nитого 12,345.67");
  Find<QSpinBox>("SE_LeftSpace")->setValue(3);
  dialogs.shown.clear();
  QTest::mouseClick(Find<QWidget>("BitBtnPdf"), Qt::LeftButton);
  EXPECT_EQ(LastShown(), "pdf: ");
  ASSERT_TRUE(fs::exists(target));
  EXPECT_EQ(PdfPageCount(target), 2);
  const auto page1 = PdfPageLines(target, 1);
  if (!page1) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed; text not checked";
  EXPECT_EQ(*page1, QStringList({Q("АКТ-НАРЯД N 23"), Q("Скв. 777")}));
  EXPECT_EQ(*PdfPageLines(target, 2), QStringList({Q("ГИС"), Q(""), Q("итого 12,345.67")}));

  // The margin is three blanks of the printing font: the same pages without
  // it start that much further left.
  const std::string bare = Path("bare.pdf");
  app::TextPages doc{{{Q("АКТ-НАРЯД N 23")}}, Find<QLabel>("LabelFontPrn")->font(), Q("x")};
  ASSERT_EQ(app::SaveTextPagesAsPdf(doc, app::ToQt(bare)), QString());
  const double blank = PrintedBlank(doc.font);
  const auto with_margin = PdfLineStarts(target, 1);
  const auto without = PdfLineStarts(bare, 1);
  ASSERT_TRUE(with_margin && without && !with_margin->empty() && !without->empty());
  for (double start : *with_margin) EXPECT_NEAR(start - without->front(), 3 * blank, 0.5);

  // Cancel writes nothing; a folder that cannot take the file says so.
  fs::remove(target);
  form->BitBtnPdfClick();
  EXPECT_FALSE(fs::exists(target));
  dialogs.pdf_files.push_back(Path("missing/act.pdf"));
  form->BitBtnPdfClick();
  EXPECT_EQ(LastMessage(), W("Ошибка записи файла: ") + Path("missing/act.pdf"));
}

}  // namespace
}  // namespace kw::test
