// The register and the reports as text: aligned fixed-pitch columns with a
// total line (the terminal, print and PDF), and CSV for a spreadsheet
// (";" between fields, decimal comma). Windows-1251 lines; the edges add
// UTF-8 and the byte order mark.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/register_columns.h"
#include "report/register_records.h"

namespace kw {

struct ReportTable {
  std::vector<std::string> headers;
  std::vector<bool> numeric;  // per column: right-aligned, decimal comma in CSV
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> total;  // empty: no total line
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

// CSV lines as a file or a stream holds them: UTF-8 after its byte order
// mark, which tells a spreadsheet the encoding; each line ends in `line_end`.
std::string CsvBytes(const std::vector<std::string>& lines, std::string_view line_end);

}  // namespace kw
