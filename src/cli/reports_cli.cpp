#include "cli/reports_cli.h"

#include <optional>

#include "cli/json.h"
#include "cli/usage.h"
#include "format/list_files.h"
#include "report/register_columns.h"
#include "report/register_reader.h"
#include "report/report_pages.h"
#include "report/reports.h"
#include "session/program_folder.h"
#include "util/cp1251.h"
#include "util/files.h"
#include "util/platform.h"

namespace kw {

namespace {

enum class Format { kText, kJson, kCsv };

struct Options {
  std::optional<int> from, to;
  Format format = Format::kText;
};

void PrintLines(std::ostream& out, const std::vector<std::string>& lines) {
  for (const std::string& l : lines) out << Cp1251ToUtf8(l) << '\n';
}

void PrintCsv(std::ostream& out, const std::vector<std::string>& lines) {
  out << CsvBytes(lines, "\n");
}

void RegisterJson(std::ostream& out, const std::vector<const ActRecord*>& rows) {
  out << "[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ActRecord& r = *rows[i];
    out << (i ? ",\n  " : "\n  ");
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

void TimesheetJson(std::ostream& out, const Timesheet& t) {
  out << "{\"people\": [";
  for (std::size_t i = 0; i < t.people.size(); ++i) {
    const PersonHours& p = t.people[i];
    out << (i ? ",\n  " : "\n  ") << "{\"number\": " << JsonString(p.number)
        << ", \"name\": " << JsonString(p.name) << ", \"position\": " << JsonString(p.position)
        << ", \"acts\": " << p.acts << ", \"well\": " << JsonNumber(p.well)
        << ", \"travel\": " << JsonNumber(p.travel) << ", \"base\": " << JsonNumber(p.base)
        << ", \"night\": " << JsonNumber(p.night) << ", \"rk\": " << JsonNumber(p.rk) << "}";
  }
  out << (t.people.empty() ? "" : "\n") << "], \"undated\": " << t.undated << "}\n";
}

void GisJson(std::ostream& out, const std::vector<GisWork>& works) {
  for (std::size_t i = 0; i < works.size(); ++i) {
    const GisWork& g = works[i];
    out << (i ? ",\n  " : "\n  ") << "{\"code\": " << JsonString(g.code)
        << ", \"name\": " << JsonString(g.name) << ", \"unit\": " << JsonString(g.unit)
        << ", \"rows\": " << g.rows << ", \"total\": " << JsonNumber(g.total) << "}";
  }
  out << (works.empty() ? "" : "\n");
}

void PvrJson(std::ostream& out, const std::vector<PvrWork>& works) {
  for (std::size_t i = 0; i < works.size(); ++i) {
    const PvrWork& p = works[i];
    out << (i ? ",\n  " : "\n  ") << "{\"code\": " << JsonString(p.code)
        << ", \"name\": " << JsonString(p.name) << ", \"unit\": " << JsonString(p.unit)
        << ", \"rows\": " << p.rows << ", \"quantity\": " << JsonNumber(p.quantity) << "}";
  }
  out << (works.empty() ? "" : "\n");
}

// "unknown_gis" and "unknown_pvr": rows the printed forms leave out, in no sum.
void WorksJson(std::ostream& out, const WorksReport& w) {
  out << "{\"gis\": [";
  GisJson(out, w.overall.gis);
  out << "], \"pvr\": [";
  PvrJson(out, w.overall.pvr);
  out << "], \"unknown_gis\": [";
  GisJson(out, w.unknown_gis);
  out << "], \"unknown_pvr\": [";
  PvrJson(out, w.unknown_pvr);
  out << "], \"undated\": " << w.undated << "}\n";
}

}  // namespace

bool IsReportCommand(const std::string& command) {
  return command == "register" || command == "timesheet" || command == "works";
}

int ReportCommand(const std::string& command, const std::vector<std::string>& args,
                  const std::string& program_folder, std::ostream& out, std::ostream& err) {
  Options o;
  bool format_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--json" || a == "--csv") {
      if (format_given) return cli::Usage(err, cli::kOneFormat);
      format_given = true;
      o.format = a == "--json" ? Format::kJson : Format::kCsv;
    } else if (a == "--from" || a == "--to") {
      if (i + 1 >= args.size()) return cli::Usage(err, a + cli::kNeedsDate);
      const std::string& text = args[++i];
      const auto key = PeriodDateKey(text);
      if (!key) return cli::Usage(err, cli::kNotADate + text);
      (a == "--from" ? o.from : o.to) = key;
    } else {
      return cli::Usage(err, cli::kUnknownArgument + a);
    }
  }
  if (command != "register" && (!o.from || !o.to))
    return cli::Usage(err, command + cli::kNeedsPeriod);
  Period period;
  if (o.from) period.from = *o.from;
  if (o.to) period.to = *o.to;
  if (period.from > period.to) return cli::Usage(err, cli::kFromAfterTo);

  RegisterReader reader(program_folder + "Acts" + kDirSep);
  reader.Refresh();

  if (command == "register") {
    const auto rows = RegisterRows(reader.records(), period);
    if (o.format == Format::kJson)
      RegisterJson(out, rows);
    else if (o.format == Format::kCsv)
      PrintCsv(out, RegisterCsv(rows));
    else
      PrintLines(out, RegisterText(rows));
  } else if (command == "timesheet") {
    // The roster, when there is one, names each person alike.
    RefList roster;
    try {
      LoadList(roster, ProgramFolder(program_folder).SysFolder() + kRosterFileName);
    } catch (const IoError& e) {
      err << "actorder: " << Cp1251ToUtf8(e.what()) << '\n';
      return 1;
    }
    const Timesheet t = MakeTimesheet(reader.records(), period, &roster);
    if (o.format == Format::kJson)
      TimesheetJson(out, t);
    else if (o.format == Format::kCsv)
      PrintCsv(out, TimesheetCsv(t, period));
    else
      PrintLines(out, TimesheetText(t, period));
  } else {
    const WorksReport w = MakeWorks(reader.records(), period);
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
