// The reports page's charts over the hand-made register: the chart widgets
// carry the report layer's series (checked as values, not pixels), follow
// the period and the filter, and go onto a sheet of their own when printed
// or saved as PDF.
#include "app/report_charts.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#ifdef KW_HAVE_CHARTS
#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#endif

#include "app/about_box.h"
#include "app/reports_page.h"
#include "form_fixture.h"
#include "pdf_text.h"
#include "support/register_data.h"

namespace kw::test {
namespace {

#ifdef KW_HAVE_CHARTS

// What one chart widget draws: its title, categories, and each bar set's name and values.
struct Drawn {
  QString title;
  QStringList categories;
  // One name for each bar set, in the same order as the rows of `values`.
  QStringList sets;
  // values[s][c] is the bar of set s at category c, so each inner vector should be as long as
  // `categories`.
  std::vector<std::vector<double>> values;
  bool stacked = false;
};

// Starts from an empty Drawn and fills it as far as the widget allows. A widget that is no chart
// view gives the empty value, so a test fails on a comparison and not on a null pointer.
Drawn Read(QWidget* widget) {
  Drawn d;
  auto* view = qobject_cast<QChartView*>(widget);
  if (!view || !view->chart()) return d;
  QChart* chart = view->chart();
  d.title = chart->title();
  // The value axis fails the cast and is skipped; only the category axis carries names.
  for (QAbstractAxis* axis : chart->axes())
    if (auto* c = qobject_cast<QBarCategoryAxis*>(axis)) d.categories = c->categories();
  const QList<QAbstractSeries*> series = chart->series();
  // One series holds all the bar sets. With none, or more than one, the title and categories are
  // kept but `values` stays empty, which no expected table matches.
  if (series.size() != 1) return d;
  auto* bars = qobject_cast<QAbstractBarSeries*>(series.front());
  if (!bars) return d;
  // Either direction counts as stacked; only the reversal below depends on the direction.
  d.stacked = bars->type() == QAbstractSeries::SeriesTypeHorizontalStackedBar ||
              bars->type() == QAbstractSeries::SeriesTypeStackedBar;
  for (QBarSet* set : bars->barSets()) {
    d.sets << set->label();
    std::vector<double> v;
    for (int i = 0; i < set->count(); ++i) v.push_back(set->at(i));
    d.values.push_back(v);
  }
  // Horizontal bars are drawn from the bottom up: read them top down.
  if (bars->type() == QAbstractSeries::SeriesTypeHorizontalStackedBar ||
      bars->type() == QAbstractSeries::SeriesTypeHorizontalBar) {
    // Names and figures are turned round together, so that index c still means the same category
    // in both. A set held as {6, 2, 10, 10} reads as {10, 10, 2, 6}. The order of the sets
    // themselves does not change.
    std::reverse(d.categories.begin(), d.categories.end());
    for (auto& v : d.values) std::reverse(v.begin(), v.end());
  }
  return d;
}

class ReportChartsPageTest : public FormTest {
 protected:
  // Brings every test to the same point: the reports page open on December 2015 with its figures
  // in. A failed ASSERT here keeps the test body from running, so the tests use `page` without
  // checking it.
  void SetUp() override {
    FormTest::SetUp();
    CopyRegisterData(dir.path("Acts"));
    Open();
    for (int i = 0; i < form->TN2->count(); ++i)
      if (form->TN2->tabText(i) == Q("Отчёты")) form->TN2->setCurrentIndex(i);
    // Looked up only after the tab has been brought to the front, since that is when the page is
    // made.
    page = form->findChild<app::ReportsPage*>();
    ASSERT_NE(page, nullptr);
    page->EditFrom->setText(Q("01.12.2015"));
    page->EditTo->setText(Q("31.12.2015"));
    // The register is read in the background, so the totals line arrives some time after the dates
    // are set. Charts read before it could still be without figures.
    ASSERT_TRUE(WaitFor(
        [&] { return page->TextTimesheet->toPlainText().contains(Q("Итого  человек: 4")); }));
  }

  // Belongs to the window, which deletes it; the fixture only borrows the pointer.
  app::ReportsPage* page = nullptr;
};

TEST_F(ReportChartsPageTest, ChartWidgetsCarryTheReportsSeriesAndFollowPeriodAndFilter) {
  // Must be an ASSERT: the next line indexes the list.
  ASSERT_EQ(page->ChartsTimesheet->Views().size(), 1);
  const Drawn hours = Read(page->ChartsTimesheet->Views()[0]);
  EXPECT_EQ(hours.title, Q("Часы по людям"));
  EXPECT_TRUE(hours.stacked);
  // Two people are both Петров П.П., so the second carries his number, 1003, to keep the
  // categories apart.
  EXPECT_EQ(hours.categories, (QStringList{Q("Иванов Иван"), Q("Петров П.П."),
                                           Q("Петров П.П. (1003)"), Q("Сидоров С.С.")}));
  EXPECT_EQ(hours.sets, (QStringList{Q("на скважине"), Q("проезд"), Q("база"), Q("ночные")}));
  // One row for each set, one column for each person. The rows add up to 28, 15.5, 13 and 6.5, the
  // totals that the timesheet's text gives for this period.
  EXPECT_EQ(hours.values,
            (std::vector<std::vector<double>>{
                {10, 10, 2, 6}, {5.5, 4.5, 0, 5.5}, {5, 3.5, 0, 4.5}, {2.5, 2, 0, 2}}));

  ASSERT_EQ(page->ChartsWorks->Views().size(), 3);
  const Drawn gis = Read(page->ChartsWorks->Views()[0]);
  EXPECT_EQ(gis.categories, (QStringList{Q("Роснефть"), Q("ТНГ")}));
  // 100 and 200 make the 300.00 of the works text; the charges below, 4 and 10, make 14.
  EXPECT_EQ(gis.values, (std::vector<std::vector<double>>{{100, 200}}));
  const Drawn charges = Read(page->ChartsWorks->Views()[1]);
  EXPECT_EQ(charges.categories, (QStringList{Q("Роснефть"), Q("ТНГ")}));
  EXPECT_EQ(charges.values, (std::vector<std::vector<double>>{{4, 10}}));
  const Drawn months = Read(page->ChartsWorks->Views()[2]);
  // This chart is not limited to the chosen period: it covers the twelve months that end with it,
  // here 01.2015 to 12.2015. That is why the single act-order of November shows beside December's
  // three.
  ASSERT_EQ(months.categories.size(), 12);
  EXPECT_EQ(months.categories.back(), Q("12.2015"));
  EXPECT_EQ(months.values,
            (std::vector<std::vector<double>>{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3}}));

  // The filter: ТНГ's act-orders only, in the charts and the text alike.
  TypeText(page->EditFind, Q("тнг"));
  // Read without a wait, so the charts must already have changed when TypeText returns. One person
  // has no act-order for this customer and drops out, leaving three columns.
  EXPECT_EQ(
      Read(page->ChartsTimesheet->Views()[0]).values,
      (std::vector<std::vector<double>>{{4, 4, 4}, {4.5, 3.5, 3.5}, {4, 2.5, 2.5}, {0.5, 0, 0}}));
  EXPECT_EQ(Read(page->ChartsWorks->Views()[0]).categories, QStringList{Q("ТНГ")});
  // December falls from 3 to 2 because one of its act-orders is for Роснефть. The months without
  // any keep their zeros, so there are still twelve values.
  EXPECT_EQ(Read(page->ChartsWorks->Views()[2]).values,
            (std::vector<std::vector<double>>{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}}));
  const QStringList text = page->TextTimesheet->toPlainText().split(QLatin1Char('\n'));
  // Guards text[1], the line under the heading, where the filter is named.
  ASSERT_GE(text.size(), 2);
  EXPECT_EQ(text[1], Q("Отбор (заказчик, скважина или номер): тнг"));
  EXPECT_TRUE(page->TextTimesheet->toPlainText().contains(Q("Итого  человек: 3")));

  // Another period: March 2015 and the year before it hold no act-order.
  page->EditFind->clear();
  page->EditFrom->setText(Q("01.03.2015"));
  page->EditTo->setText(Q("31.03.2015"));
  const Drawn empty = Read(page->ChartsTimesheet->Views()[0]);
  // Without data the hours chart has nobody to list and loses its categories, while the months
  // chart below keeps its twelve labels, 04.2014 to 03.2015, over zeros.
  EXPECT_TRUE(empty.categories.isEmpty());
  EXPECT_EQ(empty.title, Q("Часы по людям (нет данных)"));
  const Drawn year = Read(page->ChartsWorks->Views()[2]);
  EXPECT_EQ(year.title, Q("Акт-Наряды по месяцам (нет данных)"));
  EXPECT_EQ(year.categories.front(), Q("04.2014"));
  EXPECT_EQ(year.values, (std::vector<std::vector<double>>{std::vector<double>(12, 0)}));
}

TEST_F(ReportChartsPageTest, ChartsGoOntoASheetAfterTheTextInPrintAndPdf) {
  // The buttons act on the tab in front, so the works tab has to be chosen before the first click.
  page->Tabs->setCurrentIndex(1);
  QTest::mouseClick(page->ButtonPrint, Qt::LeftButton);
  ASSERT_EQ(printer.documents.size(), 1u);
  // Text and charts travel apart in one document: `pages` holds the text, `sheets` the drawn
  // charts.
  EXPECT_EQ(printer.documents[0].pages.size(), 1);
  EXPECT_EQ(printer.documents[0].sheets.size(), 1);
  QTest::mouseClick(page->ButtonPreview, Qt::LeftButton);
  ASSERT_EQ(printer.previews.size(), 1u);
  EXPECT_EQ(printer.previews[0].sheets.size(), 1);

  // The PDF: the works' text on its sheets, then one sheet of charts under
  // the report's title and the filter.
  TypeText(page->EditFind, Q("тнг"));
  const std::string pdf = dir.path("works.pdf");
  page->choose_file = [&](const QString&, const QString&) { return QString::fromStdString(pdf); };
  QTest::mouseClick(page->ButtonPdf, Qt::LeftButton);
  // Also the number of the last sheet, as PdfText counts from 1; the charts are expected there.
  const int sheets = PdfPageCount(pdf);
  ASSERT_GE(sheets, 2);
  const std::optional<QString> first = PdfText(pdf, 1);
  // The skip ends the test here, so the comparison with the plain PDF further down is not made
  // either.
  if (!first) GTEST_SKIP() << "pdftotext is not installed: the sheets' text is not checked";
  EXPECT_TRUE(first->contains(Q("Гамма каротаж"))) << first->toStdString();
  // A chart title on the first sheet would mean that the charts were not kept apart from the text.
  EXPECT_FALSE(first->contains(Q("ГИС по заказчикам")));
  const QString charts = *PdfText(pdf, sheets);
  for (const char* text : {"Выполненные работы с 01.12.2015 по 31.12.2015",
                           "Отбор (заказчик, скважина или номер): тнг", "ГИС по заказчикам",
                           "Заряды по заказчикам", "Акт-Наряды по месяцам", "ТНГ", "12.2015"})
    EXPECT_TRUE(charts.contains(Q(text))) << text << "\n" << charts.toStdString();
  EXPECT_FALSE(charts.contains(Q("Роснефть"))) << charts.toStdString();

  // The same report without its charts' sheet is one sheet shorter.
  app::TextPages text_only{
      {page->TextWorks->toPlainText().split(QLatin1Char('\n'))}, form->PrintFont(), Q("Работы")};
  // The layout decides how many sheets the text fills, and the count below has meaning only if the
  // charts are the sole difference.
  text_only.fit_width = true;
  const std::string plain = dir.path("plain.pdf");
  // The call returns the error text, so an empty string means that the file was written.
  ASSERT_EQ(app::SaveTextPagesAsPdf(text_only, QString::fromStdString(plain)), QString());
  EXPECT_EQ(PdfPageCount(plain), sheets - 1);
}

#else

// A plain TEST can reuse the fixture's name because the class exists only in the other branch. The
// suite is thus listed under one name in both builds.
TEST(ReportChartsPageTest, ChartsAreNotBuiltIn) {
  EXPECT_FALSE(app::ChartsBuiltIn());
  // Comes after the check, so a wrong ChartsBuiltIn() is still reported as a failure and not
  // hidden by the skip.
  GTEST_SKIP() << "this window is built without Qt Charts (KW_WITH_CHARTS off): no charts to check";
}

#endif

// The about box names the charts' licence exactly when the window has them.
TEST_F(FormTest, TheAboutBoxNamesTheChartsLicenceWhenBuiltWithThem) {
  Open();
  // Set before the click because the box is modal: SpeedButton1Click returns only once it is
  // closed, and the timer fires from the box's own event loop.
  QTimer::singleShot(0, form.get(), [&] {
    if (auto* about = form->findChild<TAboutBox*>("AboutBox")) about->reject();
  });
  form->SpeedButton1Click();
  ASSERT_NE(form->AboutBox, nullptr);
  const QString terms = form->AboutBox->Comments->text();
  EXPECT_TRUE(terms.contains(Q("Qt 6 - по лицензии GNU LGPL v3"))) << terms.toStdString();
  EXPECT_EQ(terms.contains(Q("Графики - Qt Charts, по лицензии GNU GPL v3")), app::ChartsBuiltIn())
      << terms.toStdString();
}

}  // namespace
}  // namespace kw::test
