// The register and the reports as text: aligned fixed-pitch columns with a
// total line (the terminal, print and PDF), and CSV for a spreadsheet
// (";" between fields, decimal comma). Windows-1251 lines; the edges add
// UTF-8 and the byte order mark.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/register_columns.h"
#include "report/register_records.h"

namespace kw {

// What a column holds: text and CSV show every cell as its text; JSON and a
// spreadsheet take figures as numbers and dates as dates.
enum class CellKind {
  kText,
  kNumber,  // two decimals; right-aligned, a decimal comma in CSV
  kCount,   // a whole number; right-aligned
  kDate,    // a date as stored; `value` is its day when it is one
};

struct ReportCell {
  std::string text;  // as text and CSV show it (Windows-1251)
  // A number or count: the figure as the text shows it (rounded); a date:
  // yyyymmdd, 0 when the text is no date.
  double value = 0;

  ReportCell() = default;
  ReportCell(std::string t) : text(std::move(t)) {}  // NOLINT: cells are mostly text
  ReportCell(const char* t) : text(t) {}             // NOLINT
  ReportCell(std::string_view t) : text(t) {}        // NOLINT
};
ReportCell NumberCell(double value);
ReportCell CountCell(int count);
ReportCell DateCell(std::string text, int date_key);

struct ReportColumn {
  std::string caption;  // Windows-1251
  CellKind kind = CellKind::kText;
  std::string_view key;  // the JSON key; empty: not in JSON
  bool summed = false;   // the total line holds the sum of the column
};

struct ReportTable {
  std::vector<ReportColumn> columns;
  std::vector<std::vector<ReportCell>> rows;
  std::vector<ReportCell> total;  // empty: no total line
  // The summed columns count only the rows whose cell in this column is a
  // date (the register's dated act-orders); -1: every row.
  int sums_dated_by = -1;
};

// One sheet of a report as a spreadsheet: the lines above its tables (a
// title), the tables one below the other, and the lines below them.
struct ReportSheet {
  std::string name;  // Windows-1251
  std::vector<std::string> above;
  std::vector<ReportTable> tables;
  std::vector<std::string> below;
};

ReportTable RegisterTable(const std::vector<const ActRecord*>& rows);
ReportTable TimesheetTable(const Timesheet& t);
ReportTable GisWorksTable(const WorksSummary& s);
ReportTable PvrWorksTable(const WorksSummary& s);

std::vector<std::string> AlignedLines(const ReportTable& table);
std::vector<std::string> CsvLines(const ReportTable& table);

// Whole reports: a title naming the period, the tables, the undated count.
std::vector<std::string> RegisterText(const std::vector<const ActRecord*>& rows);
std::vector<std::string> TimesheetText(const Timesheet& t, const Period& period);
std::vector<std::string> WorksText(const WorksReport& w, const Period& period);
std::vector<std::string> RegisterCsv(const std::vector<const ActRecord*>& rows);
std::vector<std::string> TimesheetCsv(const Timesheet& t, const Period& period);
std::vector<std::string> WorksCsv(const WorksReport& w, const Period& period);

// The reports as workbooks, a sheet for the register and the timesheet; the
// works on a sheet for all customers, one per customer and one for the rows
// the printed forms leave out.
std::vector<ReportSheet> RegisterSheets(const std::vector<const ActRecord*>& rows);
std::vector<ReportSheet> TimesheetSheets(const Timesheet& t, const Period& period);
std::vector<ReportSheet> WorksSheets(const WorksReport& w, const Period& period);

// CSV lines as a file or a stream holds them: UTF-8 after its byte order
// mark, which tells a spreadsheet the encoding; each line ends in `line_end`.
std::string CsvBytes(const std::vector<std::string>& lines, std::string_view line_end);

}  // namespace kw
