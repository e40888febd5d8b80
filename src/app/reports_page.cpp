/*
 * Turns the register's last snapshot into a crew timesheet and a works summary, shows both as text
 * with charts, and sends the one in front to the printer or a file. Show() alone computes
 * timesheet_ and works_: it runs at the end of the constructor, on the source's Updated signal, on
 * each edit of the filter and on each edit that leaves a whole period. Printing and saving format
 * those stored results again and read the filter from EditFind anew. The source is watched only
 * while the page is visible.
 */
#include "app/reports_page.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/export.h"
#include "app/page_printer.h"
#include "app/report_charts.h"
#include "app/text.h"
#include "report/report_charts.h"
#include "report/report_pages.h"
#include "report/reports.h"
#include "session/dialogs.h"
#include "util/clock.h"
#include "util/files.h"

namespace kw::app {

namespace {

QString Joined(const std::vector<std::string>& lines) {
  return ToQtLines(lines).join(QLatin1Char('\n'));
}

}  // namespace

// The order at the end matters: the period fields are filled before their signals are connected,
// so PeriodEdited() does not run on half a period, and Show() comes last because it writes to both
// text boxes and both chart panels.
ReportsPage::ReportsPage(RegisterSource& source, PagePrinter& printer, Dialogs& dialogs,
                         std::function<QFont()> font, const RefList* roster, QWidget* parent)
    : QWidget(parent),
      source_(source),
      printer_(printer),
      dialogs_(dialogs),
      font_(std::move(font)),
      roster_(roster) {
  setObjectName(QStringLiteral("ReportsPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  // Keeps the layout's own minimum from being forced on the page, so that the small
  // minimumSizeHint() counts.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  auto* bar = new QHBoxLayout;
  auto make_edit = [&](const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setPlaceholderText(U8("ДД.ММ.ГГГГ"));
    e->setValidator(new Cp1251Validator(e));
    e->setFixedWidth(90);
    return e;
  };
  EditFrom = make_edit("EditReportFrom");
  EditTo = make_edit("EditReportTo");
  auto make_button = [&](const char* name, const char* caption, void (ReportsPage::*slot)()) {
    auto* b = new QPushButton(U8(caption));
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  ButtonPrint = make_button("ButtonReportPrint", "Печать", &ReportsPage::Print);
  ButtonPreview = make_button("ButtonReportPreview", "Просмотр", &ReportsPage::Preview);
  ButtonPdf = make_button("ButtonReportPdf", "PDF", &ReportsPage::SavePdf);
  ButtonCsv = make_button("ButtonReportCsv", "CSV", &ReportsPage::SaveCsv);
  ButtonXlsx = make_button("ButtonReportXlsx", "XLSX", &ReportsPage::SaveXlsx);
  SetUpXlsxButton(ButtonXlsx);
  bar->addWidget(new QLabel(U8("Период с")));
  bar->addWidget(EditFrom);
  bar->addWidget(new QLabel(U8("по")));
  bar->addWidget(EditTo);
  EditFind = new QLineEdit;
  EditFind->setObjectName(QStringLiteral("EditReportFind"));
  EditFind->setPlaceholderText(U8("Заказчик, скважина или номер"));
  EditFind->setValidator(new Cp1251Validator(EditFind));
  bar->addSpacing(12);
  bar->addWidget(new QLabel(U8("Отбор:")));
  bar->addWidget(EditFind, 1);
  layout->addLayout(bar);
  // The buttons on a row of their own: beside the period and the filter they
  // would hold the window wider than its smallest restored size.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {ButtonPrint, ButtonPreview, ButtonPdf, ButtonCsv, ButtonXlsx})
    buttons->addWidget(b);
  layout->addLayout(buttons);

  Tabs = new QTabWidget;
  Tabs->setObjectName(QStringLiteral("TabsReports"));
  auto make_text = [&](const char* name) {
    auto* t = new QPlainTextEdit;
    t->setObjectName(QString::fromLatin1(name));
    t->setReadOnly(true);
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    t->setFont(font_());
    return t;
  };
  TextTimesheet = make_text("TextTimesheet");
  TextWorks = make_text("TextWorks");
  // The report's text above, its charts below.
  auto with_charts = [&](QPlainTextEdit* text, ChartPanel*& charts, const char* name) {
    // Made as the page's child so that it has an owner even when no splitter takes it over; Show()
    // fills the panel in either case and must not find a null pointer.
    charts = new ChartPanel(this);
    charts->setObjectName(QString::fromLatin1(name));
    if (!ChartsBuiltIn()) {
      charts->hide();  // a window without charts keeps the data, shows nothing
      return static_cast<QWidget*>(text);
    }
    auto* split = new QSplitter(Qt::Vertical);
    split->setChildrenCollapsible(false);
    split->addWidget(text);
    split->addWidget(charts);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    return static_cast<QWidget*>(split);
  };
  // The timesheet must stay at index 0: CurrentText(), CurrentCsv(), CurrentSheets() and
  // Document() take that index for the timesheet and any other for the works.
  Tabs->addTab(with_charts(TextTimesheet, ChartsTimesheet, "ChartsTimesheet"), U8("Табель"));
  Tabs->addTab(with_charts(TextWorks, ChartsWorks, "ChartsWorks"), U8("Работы"));
  layout->addWidget(Tabs, 1);

  // The save methods call through this member each time, so it can be replaced once the page is
  // built.
  choose_file = [this](const QString& filter, const QString& suffix) {
    return AskSaveFileName(this, filter, suffix);
  };

  // The current month unless the user types another period.
  const DateTime now = Now();
  // Dates are whole numbers, year first, so they compare in date order: 5 March 2024 is 2024 *
  // 10000 + 3 * 100 + 5 = 20240305.
  period_ = MonthPeriod(now.year * 10000 + now.month * 100 + now.day);
  EditFrom->setText(ToQt(DateKeyText(period_.from)));
  EditTo->setText(ToQt(DateKeyText(period_.to)));
  connect(EditFrom, &QLineEdit::textChanged, this, &ReportsPage::PeriodEdited);
  connect(EditTo, &QLineEdit::textChanged, this, &ReportsPage::PeriodEdited);
  connect(EditFind, &QLineEdit::textChanged, this, &ReportsPage::Show);
  // Becomes null by itself when the source is destroyed, which the reference source_ cannot show;
  // hideEvent() relies on it.
  alive_ = &source_;
  connect(&source_, &RegisterSource::Updated, this, &ReportsPage::Show);
  Show();
}

// Takes the period over only when both dates can be read and the first is not after the last; the
// same date twice is a period of one day. Until then both fields turn red, since either may be the
// wrong one, and period_ keeps its value.
void ReportsPage::PeriodEdited() {
  const std::optional<int> from = PeriodDateKey(ToCp1251(EditFrom->text()));
  const std::optional<int> to = PeriodDateKey(ToCp1251(EditTo->text()));
  const bool ok = from && to && *from <= *to;
  const QString style = ok ? QString() : QStringLiteral("color: red");
  EditFrom->setStyleSheet(style);
  EditTo->setStyleSheet(style);
  if (!ok) return;  // the reports stay those of the last whole period
  period_ = Period{*from, *to};
  Show();
}

void ReportsPage::Show() {
  // Holding the shared pointer keeps the snapshot alive to the end of the method: the filtered
  // records are pointers into it, and the works charts still need them on the last line.
  const auto snapshot = source_.snapshot();
  const std::vector<const ActRecord*> records =
      FilterRecords(snapshot->pointers, ToCp1251(EditFind->text()));
  timesheet_ = MakeTimesheet(records, period_, roster_);
  works_ = MakeWorks(records, period_);
  TextTimesheet->setPlainText(Joined(WithFilter(TimesheetText(timesheet_, period_), false)));
  TextWorks->setPlainText(Joined(WithFilter(WorksText(works_, period_), false)));
  ChartsTimesheet->SetCharts(TimesheetCharts(timesheet_));
  ChartsWorks->SetCharts(WorksCharts(works_, records, period_));
}

// Puts the filter's caption second, after the title: title, rows becomes title, filter, rows. The
// lines come back unchanged when there is no caption, or when there are no lines, as then there
// would be no position after the first to insert at.
std::vector<std::string> ReportsPage::WithFilter(std::vector<std::string> lines, bool csv) const {
  const std::string caption = FilterCaption(ToCp1251(EditFind->text()));
  if (caption.empty() || lines.empty()) return lines;
  std::string line = caption;
  if (csv) {
    // One quoted field, as the CSV's title line is.
    ReportTable one;
    one.columns.emplace_back();
    one.columns.back().caption = caption;
    // The table has one column and no rows, so its first CSV line is the column's caption, quoted
    // as CsvLines() does it.
    line = CsvLines(one).front();
  }
  lines.insert(lines.begin() + 1, line);
  return lines;
}

std::vector<std::string> ReportsPage::CurrentText() const {
  return WithFilter(
      Tabs->currentIndex() == 0 ? TimesheetText(timesheet_, period_) : WorksText(works_, period_),
      false);
}

std::vector<std::string> ReportsPage::CurrentCsv() const {
  return WithFilter(
      Tabs->currentIndex() == 0 ? TimesheetCsv(timesheet_, period_) : WorksCsv(works_, period_),
      true);
}

std::vector<ReportSheet> ReportsPage::CurrentSheets() const {
  std::vector<ReportSheet> sheets = Tabs->currentIndex() == 0 ? TimesheetSheets(timesheet_, period_)
                                                              : WorksSheets(works_, period_);
  // The filter under each sheet's title, as in the text and CSV.
  const std::string caption = FilterCaption(ToCp1251(EditFind->text()));
  // A sheet with lines above its table gets the filter after the first of them; one with none gets
  // it at the start, where an insert at position 1 would be out of range.
  if (!caption.empty())
    for (ReportSheet& s : sheets)
      s.above.insert(s.above.begin() + (s.above.empty() ? 0 : 1), caption);
  return sheets;
}

void ReportsPage::Print() {
  if (!printer_.Available()) {
    dialogs_.ErrorMessage(std::string(NoPrinterText()));
    return;
  }
  // An empty string means the printing went through; otherwise it is the text to show.
  const QString error = printer_.PrintDocument(Document());
  if (!error.isEmpty()) dialogs_.ErrorMessage(ToCp1251(error));
}

// Built anew for each print, preview or PDF from the stored reports, with the font that font_
// gives at that moment.
TextPages ReportsPage::Document() const {
  const std::vector<std::string> text = CurrentText();
  TextPages doc{{ToQtLines(text)}, font_(), Tabs->tabText(Tabs->currentIndex())};
  doc.fit_width = true;
  // The charts on a sheet after the text, under the report's title and filter.
  const ChartPanel* charts = Tabs->currentIndex() == 0 ? ChartsTimesheet : ChartsWorks;
  QStringList caption{ToQt(text.front())};
  const std::string filter = FilterCaption(ToCp1251(EditFind->text()));
  if (!filter.empty()) caption << ToQt(filter);
  // ChartSheet() takes its own copy of the charts, so a register update that refills the panel
  // does not change a document already made. With no charts it returns an empty function, and no
  // sheet is added.
  if (auto sheet = ChartSheet(charts->charts(), caption, PrinterFont(font_()))) doc.sheets << sheet;
  return doc;
}

void ReportsPage::Preview() {
  const QString error = printer_.Preview(Document(), this);
  if (!error.isEmpty()) dialogs_.ErrorMessage(ToCp1251(error));
}

void ReportsPage::SavePdf() {
  const QString path = choose_file(U8("PDF (*.pdf)"), QStringLiteral("pdf"));
  if (path.isEmpty()) return;
  ExportPdf(Document(), path, dialogs_);
}

void ReportsPage::SaveCsv() {
  // The file is asked for first and the lines are made afterwards, so the file holds the report as
  // it stands once the dialog closes. An empty path means cancelled, and nothing is written.
  const QString path = choose_file(U8("CSV (*.csv)"), QStringLiteral("csv"));
  if (path.isEmpty()) return;
  ExportCsv(CurrentCsv(), path, dialogs_);
}

void ReportsPage::SaveXlsx() {
  const QString path = choose_file(U8("Excel (*.xlsx)"), QStringLiteral("xlsx"));
  if (path.isEmpty()) return;
  ExportXlsx(CurrentSheets(), path, dialogs_);
}

void ReportsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Watching is switched on before the request, because the source reads on request only while a
  // page shows the register.
  source_.SetWatched(true);
  source_.Refresh();
}

void ReportsPage::hideEvent(QHideEvent* event) {
  // The page can be hidden while the window is being torn down, after the source has gone.
  if (alive_) source_.SetWatched(false);
  QWidget::hideEvent(event);
}

}  // namespace kw::app
