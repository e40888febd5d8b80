// The reports page: the crew timesheet and the works summary of a period
// (the current month unless the user types another), as the same aligned
// text actorder prints, each with its charts below it; printed, previewed
// and saved as PDF (the charts on a sheet after the text) the way the
// act-order's pages are, and saved as CSV. A text box limits every report
// and chart to the act-orders of a customer, well or number.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/page_printer.h"
#include "app/register_source.h"
#include "model/ref_list.h"
#include "report/register_records.h"
#include "report/report_pages.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kw {
class Dialogs;
}

namespace kw::app {

class ChartPanel;

class ReportsPage : public QWidget {
  Q_OBJECT
 public:
  // `roster`, when given, names the timesheet's people (it outlives the page).
  ReportsPage(RegisterSource& source, PagePrinter& printer, Dialogs& dialogs,
              std::function<QFont()> font, const RefList* roster = nullptr,
              QWidget* parent = nullptr);

  QLineEdit* EditFrom = nullptr;
  QLineEdit* EditTo = nullptr;
  QLineEdit* EditFind = nullptr;
  QTabWidget* Tabs = nullptr;  // "Табель", "Работы"
  QPlainTextEdit* TextTimesheet = nullptr;
  QPlainTextEdit* TextWorks = nullptr;
  ChartPanel* ChartsTimesheet = nullptr;  // hours per person
  ChartPanel* ChartsWorks = nullptr;      // GIS metres, charges, act-orders per month
  QPushButton* ButtonPrint = nullptr;
  QPushButton* ButtonPreview = nullptr;
  QPushButton* ButtonPdf = nullptr;
  QPushButton* ButtonCsv = nullptr;
  QPushButton* ButtonXlsx = nullptr;

  // Asks for the file to save to (caption filter, default suffix); the window
  // uses a file dialog, tests answer themselves. Empty: cancelled.
  std::function<QString(const QString& filter, const QString& suffix)> choose_file;

  // The report on the current tab, Windows-1251 lines.
  std::vector<std::string> CurrentText() const;
  std::vector<std::string> CurrentCsv() const;
  std::vector<ReportSheet> CurrentSheets() const;
  const Period& period() const { return period_; }

  void Print();
  void Preview();
  void SavePdf();
  void SaveCsv();
  void SaveXlsx();

  // Small, so the window keeps its smallest size with these pages in it; a
  // narrower page clips its tool row rather than widening the window.
  QSize minimumSizeHint() const override { return QSize(160, 120); }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void PeriodEdited();
  void Show();
  // The filter's line after the report's title, when the text box holds one.
  std::vector<std::string> WithFilter(std::vector<std::string> lines, bool csv) const;
  // The report on the current tab as the printed pages.
  TextPages Document() const;

  RegisterSource& source_;
  // The window may end the source before its pages; a hidden page then leaves it alone.
  QPointer<RegisterSource> alive_;
  PagePrinter& printer_;
  Dialogs& dialogs_;
  std::function<QFont()> font_;
  const RefList* roster_;
  Period period_;
  Timesheet timesheet_;
  WorksReport works_;
};

}  // namespace kw::app
