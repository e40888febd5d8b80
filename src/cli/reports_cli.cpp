/*
 * Answers the register, timesheet and works commands from the act-orders on disk. ReportCommand
 * checks the whole command line first, then fills a RegisterReader from the index and the folders,
 * builds the report for the period and prints it in the chosen format. Text, CSV and JSON go to
 * the output stream, while a workbook goes to its file and leaves that stream empty. The JSON
 * writers take their keys from the column tables, so those tables decide what appears.
 */
#include "cli/reports_cli.h"

#include <optional>

#include "cli/json.h"
#include "cli/usage.h"
#include "format/list_files.h"
#include "report/register_columns.h"
#include "report/register_reader.h"
#include "report/report_pages.h"
#include "report/report_xlsx.h"
#include "report/reports.h"
#include "session/program_folder.h"
#include "util/cp1251.h"
#include "util/files.h"
#include "util/platform.h"

namespace kw {

namespace {

enum class Format { kText, kJson, kCsv, kXlsx };

// An end of the period left unset keeps the default of Period. xlsx is filled only when the format
// is kXlsx.
struct Options {
  std::optional<int> from, to;
  Format format = Format::kText;
  std::string xlsx;  // the workbook's file (Windows-1251), from the caller's folder
};

void PrintLines(std::ostream& out, const std::vector<std::string>& lines) {
  for (const std::string& l : lines) out << Cp1251ToUtf8(l) << '\n';
}

void PrintCsv(std::ostream& out, const std::vector<std::string>& lines) {
  // CsvBytes gives the finished bytes, so unlike PrintLines nothing is converted here.
  out << CsvBytes(lines, "\n");
}

void RegisterJson(std::ostream& out, const std::vector<const ActRecord*>& rows) {
  out << "[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ActRecord& r = *rows[i];
    out << (i ? ",\n  " : "\n  ");
    // The first column written opens the object and later ones put a comma before themselves. A
    // column left out of the JSON therefore leaves no stray comma, but at least one must be
    // written for the brace to open.
    const char* between = "{";
    for (const RegisterColumn& c : kRegisterColumns) {
      if (!c.in_json) continue;
      out << between << '"' << c.key << "\": ";
      between = ", ";
      if (c.kind == ColumnKind::kNumber)
        out << JsonNumber(c.value(r));
      else if (c.kind == ColumnKind::kFlag)
        out << (c.value(r) != 0 ? "true" : "false");
      else
        out << JsonString(c.text(r));
    }
    out << "}";
  }
  out << (rows.empty() ? "]\n" : "\n]\n");
}

// A table's rows as JSON objects keyed as its columns are; the total line
// is the reader's to make.
void TableJson(std::ostream& out, const ReportTable& t, std::string_view indent = {}) {
  // With no rows the result is "[]" on one line. indent shifts the rows and the closing bracket
  // when the table sits inside another object.
  out << "[";
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    out << (i ? ",\n  " : "\n  ") << indent;
    const char* between = "{";
    // Stops at the shorter of the two, so a row with fewer cells than columns just lacks the last
    // keys.
    for (std::size_t c = 0; c < t.columns.size() && c < t.rows[i].size(); ++c) {
      const ReportColumn& column = t.columns[c];
      // A column without a key has no place in the JSON and is passed over.
      if (column.key.empty()) continue;
      out << between << '"' << column.key << "\": ";
      between = ", ";
      const ReportCell& cell = t.rows[i][c];
      // Only these two kinds are written from value; all others go out as strings from text.
      if (column.kind == CellKind::kNumber || column.kind == CellKind::kCount)
        out << JsonNumber(cell.value);
      else
        out << JsonString(cell.text);
    }
    out << "}";
  }
  if (!t.rows.empty()) out << "\n" << indent;
  out << "]";
}

// Wraps the table in an object so that the undated count can stand beside the people.
void TimesheetJson(std::ostream& out, const Timesheet& t) {
  out << "{\"people\": ";
  TableJson(out, TimesheetTable(t));
  out << ", \"undated\": " << t.undated << "}\n";
}

// Writes two members without braces: the caller opens and closes the object and can put its own
// members around them.
void WorksSummaryJson(std::ostream& out, const WorksSummary& s, std::string_view indent = {}) {
  out << "\"gis\": ";
  TableJson(out, GisWorksTable(s), indent);
  out << ", \"pvr\": ";
  TableJson(out, PvrWorksTable(s), indent);
}

// "unknown_gis" and "unknown_pvr": rows the printed forms leave out, in no
// sum; "customers": the same sums per customer, as the text and CSV give them.
void WorksJson(std::ostream& out, const WorksReport& w) {
  out << "{";
  WorksSummaryJson(out, w.overall);
  // A summary made only to carry the unknown rows through the same table makers, so they get the
  // same keys as the known ones.
  WorksSummary apart;
  apart.gis = w.unknown_gis;
  apart.pvr = w.unknown_pvr;
  out << ", \"unknown_gis\": ";
  TableJson(out, GisWorksTable(apart));
  out << ", \"unknown_pvr\": ";
  TableJson(out, PvrWorksTable(apart));
  out << ", \"customers\": [";
  for (std::size_t i = 0; i < w.customers.size(); ++i) {
    const WorksSummary& s = w.customers[i];
    out << (i ? ",\n  " : "\n  ") << "{\"customer\": " << JsonString(s.customer)
        << ", \"acts\": " << s.acts << ", ";
    WorksSummaryJson(out, s, "  ");
    out << "}";
  }
  out << (w.customers.empty() ? "]" : "\n]") << ", \"undated\": " << w.undated << "}\n";
}

// The workbook at the file the caller named; a refused write is said on the
// error stream and ends in exit code 1.
int SaveXlsx(const std::string& file, const std::vector<ReportSheet>& sheets, std::ostream& err) {
  // Only IoError becomes a message; other exceptions pass on to the caller.
  try {
    WriteXlsxFile(file, sheets);
    return 0;
  } catch (const IoError& e) {
    err << "actorder: " << Cp1251ToUtf8(e.what()) << '\n';
    return 1;
  }
}

}  // namespace

// ActorderMain asks this before parsing anything itself. ReportCommand treats whatever is not
// register or timesheet as works, so a name added here needs a branch there too.
bool IsReportCommand(const std::string& command) {
  return command == "register" || command == "timesheet" || command == "works";
}

int ReportCommand(const std::string& command, const std::vector<std::string>& args,
                  const std::string& program_folder, std::ostream& out, std::ostream& err) {
  Options o;
  // Kept apart from the format because kText is also the default. A second format is refused even
  // when it repeats the first.
  bool format_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--json" || a == "--csv" || a == "--xlsx") {
      if (format_given) return cli::Usage(err, cli::kOneFormat);
      format_given = true;
      o.format = a == "--json" ? Format::kJson : a == "--csv" ? Format::kCsv : Format::kXlsx;
      if (o.format != Format::kXlsx) continue;
      if (i + 1 >= args.size()) return cli::Usage(err, a + cli::kNeedsFile);
      // The increment takes the file name out of the loop, so a name starting with dashes is not
      // read as an option.
      const auto file = Utf8ToCp1251(args[++i]);
      if (!file) return cli::Usage(err, cli::kNotCp1251);
      o.xlsx = AbsolutePath(*file);
    } else if (a == "--from" || a == "--to") {
      if (i + 1 >= args.size()) return cli::Usage(err, a + cli::kNeedsDate);
      const std::string& text = args[++i];
      // A text that is no date gives no key and ends the command. When --from or --to is repeated,
      // the last one counts.
      const auto key = PeriodDateKey(text);
      if (!key) return cli::Usage(err, cli::kNotADate + text);
      (a == "--from" ? o.from : o.to) = key;
    } else {
      return cli::Usage(err, cli::kUnknownArgument + a);
    }
  }
  // Only the register may be asked for without a full period; the other two need both ends.
  if (command != "register" && (!o.from || !o.to))
    return cli::Usage(err, command + cli::kNeedsPeriod);
  // Asked before the act-orders are read, so a missing workbook writer is reported without that
  // wait.
  if (o.format == Format::kXlsx && !XlsxAvailable()) {
    err << "actorder: " << Cp1251ToUtf8(XlsxUnavailableText()) << '\n';
    return 1;
  }
  Period period;
  if (o.from) period.from = *o.from;
  if (o.to) period.to = *o.to;
  // Equal ends are allowed and mean a single day.
  if (period.from > period.to) return cli::Usage(err, cli::kFromAfterTo);

  RegisterReader reader(program_folder + "Acts" + kDirSep);
  {
    // The window's index spares reading unchanged folders; every act file's
    // stamp is still checked, and this command only reads: an index it
    // cannot use (missing, locked, damaged) leaves it to the folders.
    RegisterIndex index(program_folder + std::string(kRegisterIndexFile),
                        RegisterIndex::Mode::kRead);
    // The index object ends with this block, so it is closed again before the folders are read.
    if (index.usable()) reader.LoadIndex(index);
  }
  // Has to follow LoadIndex: it brings the loaded records in line with the folders, and the
  // reports below use its result.
  reader.Refresh(RegisterCheck::kFull);

  if (command == "register") {
    // The rows are pointers to records, so reader must outlive them and not be refreshed while
    // they are in use.
    const auto rows = RegisterRows(reader.records(), period);
    if (o.format == Format::kXlsx) return SaveXlsx(o.xlsx, RegisterSheets(rows), err);
    if (o.format == Format::kJson)
      RegisterJson(out, rows);
    else if (o.format == Format::kCsv)
      PrintCsv(out, RegisterCsv(rows));
    else
      PrintLines(out, RegisterText(rows));
  } else if (command == "timesheet") {
    // The roster, when there is one, names each person alike.
    RefList roster;
    // A roster that fails to read ends the command with 1 before anything is printed, rather than
    // giving a timesheet made without it.
    try {
      LoadList(roster, ProgramFolder(program_folder).SysFolder() + kRosterFileName);
    } catch (const IoError& e) {
      err << "actorder: " << Cp1251ToUtf8(e.what()) << '\n';
      return 1;
    }
    // The roster is only borrowed for the call; the workbook, CSV and text forms also need the
    // period, while the JSON leaves it out.
    const Timesheet t = MakeTimesheet(reader.records(), period, &roster);
    if (o.format == Format::kXlsx) return SaveXlsx(o.xlsx, TimesheetSheets(t, period), err);
    if (o.format == Format::kJson)
      TimesheetJson(out, t);
    else if (o.format == Format::kCsv)
      PrintCsv(out, TimesheetCsv(t, period));
    else
      PrintLines(out, TimesheetText(t, period));
  } else {
    // Works are summed without the roster, so a damaged roster file does not stop this command.
    const WorksReport w = MakeWorks(reader.records(), period);
    if (o.format == Format::kXlsx) return SaveXlsx(o.xlsx, WorksSheets(w, period), err);
    if (o.format == Format::kJson)
      WorksJson(out, w);
    else if (o.format == Format::kCsv)
      PrintCsv(out, WorksCsv(w, period));
    else
      PrintLines(out, WorksText(w, period));
  }
  return 0;
}

}  // namespace kw
