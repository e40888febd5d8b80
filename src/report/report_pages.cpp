/*
 * Lays out the register, timesheet and works reports as tables of typed cells, then renders those
 * tables as aligned text, as CSV lines or as spreadsheet sheets. The table builders decide
 * columns, cells and total line once, so the three outputs show the same figures. AlignedLines and
 * CsvLines know nothing of the reports; the functions after them add titles, undated counts and
 * warnings around the tables. Text stays in Windows-1251 throughout, and only CsvBytes converts it
 * to UTF-8.
 */
#include "report/report_pages.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "util/cp1251.h"
#include "util/cp1251_table.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

namespace {

// The total line's name and the timesheet's title, in text and CSV alike.
constexpr std::string_view kTotal = "Итого"_w;
constexpr std::string_view kTimesheetTitle = "Табель списочного состава"_w;
constexpr std::string_view kWorksTitle = "Выполненные работы"_w;

std::string PeriodTitle(std::string_view what, const Period& p) {
  return std::string(what) + std::string(" с "_w) + DateKeyText(p.from) + std::string(" по "_w) +
         DateKeyText(p.to);
}

std::string UndatedLine(int undated) {
  return std::string("Без даты (не учтены): "_w) + std::to_string(undated);
}

// A CSV field: quoted when it holds the separator, a quote or a line end.
std::string CsvField(const std::string& text) {
  // Quotes inside are doubled and the whole is wrapped in quotes: a;"b" becomes "a;""b""". Text
  // without any of the four characters passes unchanged.
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

}  // namespace

// The text is made first and the value is parsed back from it. from_chars ignores the locale and
// expects a decimal point, so the comma for CSV must be put in later, on a copy; if parsing fails,
// the value passed in is kept.
ReportCell NumberCell(double value) {
  ReportCell cell(ReportNumber(value));
  // The figure as shown, so that a spreadsheet's sums add what it shows.
  const char* begin = cell.text.data();
  if (std::from_chars(begin, begin + cell.text.size(), cell.value).ec != std::errc())
    cell.value = value;
  return cell;
}

ReportCell CountCell(int count) {
  ReportCell cell(std::to_string(count));
  cell.value = count;
  return cell;
}

// The key travels beside the text as the cell's value, so a date can be handled as a number
// without reading the text again. RegisterTable passes 0 for an act that is not dated.
ReportCell DateCell(std::string text, int date_key) {
  ReportCell cell(std::move(text));
  cell.value = date_key;
  return cell;
}

namespace {

// Register columns come out as number, date or text only; kCount is set directly by the timesheet
// and works tables.
CellKind KindOf(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::kNumber:
      return CellKind::kNumber;
    case ColumnKind::kDate:
      return CellKind::kDate;
    default:
      return CellKind::kText;
  }
}

// Dates stay on the left with the text; only figures line up at their right edge.
bool RightAligned(CellKind kind) {
  return kind == CellKind::kNumber || kind == CellKind::kCount;
}

}  // namespace

// Builds header, rows and total from the kRegisterColumns descriptions. The list of shown indexes
// drives all three, so a column without a caption drops out of each of them and the cells stay
// under their headings.
ReportTable RegisterTable(const std::vector<const ActRecord*>& rows) {
  ReportTable t;
  std::vector<std::size_t> shown;  // columns with a caption, as indexes of kRegisterColumns
  for (std::size_t c = 0; c < kRegisterColumns.size(); ++c) {
    const RegisterColumn& column = kRegisterColumns[c];
    if (column.caption.empty()) continue;
    shown.push_back(c);
    t.columns.push_back({std::string(column.caption), KindOf(column.kind),
                         column.in_json ? column.key : std::string_view(), !column.total.empty()});
    // This is the position in the finished table, not the index c: if one earlier column was
    // skipped, column 5 sits at position 4. Were there several date columns, the last would be the
    // one kept.
    if (column.kind == ColumnKind::kDate) t.sums_dated_by = static_cast<int>(t.columns.size() - 1);
  }
  for (const ActRecord* r : rows) {
    std::vector<ReportCell>& line = t.rows.emplace_back();
    for (std::size_t c : shown) {
      const RegisterColumn& column = kRegisterColumns[c];
      if (column.kind == ColumnKind::kNumber)
        line.push_back(NumberCell(column.value(*r)));
      else if (column.kind == ColumnKind::kDate)
        line.push_back(DateCell(column.text(*r), r->dated() ? r->date_key : 0));
      else
        line.push_back(column.text(*r));
    }
  }
  // The first two cells name the line and count the act-orders.
  const RegisterTotals totals = SumRegister(rows);
  // The sums are indexed like kRegisterColumns, so they are looked up by the original index and
  // not by the position in the table. Columns without a total get a blank cell.
  for (std::size_t c : shown)
    t.total.push_back(kRegisterColumns[c].total.empty() ? ReportCell()
                                                        : NumberCell(totals.sums[c]));
  // These two assignments replace the cells just pushed, and they need at least two captioned
  // columns to exist. A sum configured for either of those columns would be overwritten here.
  t.total[0] = kTotal;
  t.total[1] = std::string("актов: "_w) + std::to_string(totals.acts);
  return t;
}

ReportTable TimesheetTable(const Timesheet& ts) {
  ReportTable t;
  t.columns = {{std::string("Таб.N"_w), CellKind::kText, "number"},
               {std::string("Ф.И.О."_w), CellKind::kText, "name"},
               {std::string("Должность"_w), CellKind::kText, "position"},
               // The total is the act-orders of the period, not a sum.
               {std::string("Актов"_w), CellKind::kCount, "acts"},
               {std::string("на Скв."_w), CellKind::kNumber, "well", true},
               {std::string("Проезд"_w), CellKind::kNumber, "travel", true},
               {std::string("База"_w), CellKind::kNumber, "base", true},
               {std::string("Ночные"_w), CellKind::kNumber, "night", true},
               {std::string("РК(1.8)"_w), CellKind::kNumber, "rk", true}};
  // People and the total line share this lambda, so their nine cells follow the same order as the
  // nine columns above. A new column needs its cell added here at the same place.
  auto line = [](const PersonHours& p, std::string number, std::string name) {
    return std::vector<ReportCell>{std::move(number),  std::move(name),     p.position,
                                   CountCell(p.acts),  NumberCell(p.well),  NumberCell(p.travel),
                                   NumberCell(p.base), NumberCell(p.night), NumberCell(p.rk)};
  };
  for (const PersonHours& p : ts.people) t.rows.push_back(line(p, p.number, p.name));
  // The total line has no number or name of its own, so those cells carry the caption and the
  // count of people. Its figures come ready from the timesheet and are not summed here.
  t.total = line(ts.total, std::string(kTotal),
                 std::string("человек: "_w) + std::to_string(ts.people.size()));
  return t;
}

namespace {

// GIS works and charges differ only in their captions and in the member that holds the amount.
template <typename Work>
ReportTable WorksTable(std::string_view name, std::string_view amount_caption,
                       std::string_view amount_key, const std::vector<Work>& works,
                       double Work::*amount) {
  // The member pointer picks the amount, total for GIS and quantity for charges, so one body
  // serves both types. An empty list still gives the header and a total line of zeros.
  ReportTable t;
  t.columns = {{std::string("Код"_w), CellKind::kText, "code"},
               {std::string(name), CellKind::kText, "name"},
               {std::string("Ед.Изм"_w), CellKind::kText, "unit"},
               {std::string("Строк"_w), CellKind::kCount, "rows", true},
               {std::string(amount_caption), CellKind::kNumber, amount_key, true}};
  int rows = 0;
  double sum = 0;
  for (const Work& w : works) {
    t.rows.push_back({w.code, w.name, w.unit, CountCell(w.rows), NumberCell(w.*amount)});
    rows += w.rows;
    // Adds the amounts themselves rather than the cells' values; only the finished sum passes
    // through NumberCell.
    sum += w.*amount;
  }
  t.total = {kTotal, "", "", CountCell(rows), NumberCell(sum)};
  return t;
}

}  // namespace

ReportTable GisWorksTable(const WorksSummary& s) {
  return WorksTable("ГИС (Соп.Раб)"_w, "Всего"_w, "total", s.gis, &GisWork::total);
}

ReportTable PvrWorksTable(const WorksSummary& s) {
  return WorksTable("Наименование зарядов"_w, "Кол-во"_w, "quantity", s.pvr, &PvrWork::quantity);
}

// Works in two passes: the widest text of each column is measured over caption, rows and total,
// and only then is any line padded. The total must be measured too, since its caption or sums can
// be wider than anything in the rows.
std::vector<std::string> AlignedLines(const ReportTable& t) {
  const std::size_t cols = t.columns.size();
  std::vector<std::size_t> width(cols, 0);
  for (std::size_t c = 0; c < cols; ++c) width[c] = t.columns[c].caption.size();
  // A row may have fewer cells than there are columns; the missing ones add nothing to the widths.
  auto measure = [&](const std::vector<ReportCell>& row) {
    for (std::size_t c = 0; c < cols && c < row.size(); ++c)
      width[c] = std::max(width[c], row[c].text.size());
  };
  for (const auto& row : t.rows) measure(row);
  if (!t.total.empty()) measure(t.total);
  // Takes a function from column to text, so that captions and cells share the same padding. It is
  // asked only for indexes below size; columns beyond that are filled with blanks.
  auto format = [&](auto cell_text, std::size_t size) {
    std::string line;
    for (std::size_t c = 0; c < cols; ++c) {
      const std::string cell = c < size ? cell_text(c) : std::string();
      if (c) line += "  ";
      // One byte is one character in Windows-1251, so byte widths align.
      line +=
          PadAlignCopy(cell, static_cast<int>(width[c]), RightAligned(t.columns[c].kind) ? 2 : 0);
    }
    // Padding of the last column, and of blank cells before the line's end, would only leave
    // trailing blanks.
    TrimRightBlanks(line);
    return line;
  };
  auto row_line = [&](const std::vector<ReportCell>& row) {
    return format([&](std::size_t c) { return row[c].text; }, row.size());
  };
  std::size_t full = 0;
  // The rule spans the columns and the two blanks between them: widths 6, 20 and 9 give 6 + 22 +
  // 11 = 39 dashes.
  for (std::size_t c = 0; c < cols; ++c) full += width[c] + (c ? 2 : 0);
  std::vector<std::string> lines{format([&](std::size_t c) { return t.columns[c].caption; }, cols),
                                 std::string(full, '-')};
  for (const auto& row : t.rows) lines.push_back(row_line(row));
  if (!t.total.empty()) {
    lines.push_back(std::string(full, '-'));
    lines.push_back(row_line(t.total));
  }
  return lines;
}

// Gives the caption line, the rows and, if there is one, the total, without line ends; CsvBytes
// adds those.
std::vector<std::string> CsvLines(const ReportTable& t) {
  auto format = [&](const std::vector<ReportCell>& row) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      // Works on a copy, so the table's own text keeps its decimal point. Only number columns
      // change, 2.5 to 2,5, while a point in a code or name stays. The comma needs no quoting, as
      // the separator is the semicolon.
      std::string cell = row[c].text;
      if (c < t.columns.size() && t.columns[c].kind == CellKind::kNumber)
        std::replace(cell.begin(), cell.end(), '.', ',');
      if (c) line += ';';
      line += CsvField(cell);
    }
    return line;
  };
  std::string header;
  for (std::size_t c = 0; c < t.columns.size(); ++c)
    header += (c ? ";" : "") + CsvField(t.columns[c].caption);
  std::vector<std::string> lines{header};
  for (const auto& row : t.rows) lines.push_back(format(row));
  if (!t.total.empty()) lines.push_back(format(t.total));
  return lines;
}

std::string CsvBytes(const std::vector<std::string>& lines, std::string_view line_end) {
  // These three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
  // encoding. The lines are converted one by one, and the last one gets a line end as well.
  std::string bytes = "\xEF\xBB\xBF";
  for (const std::string& line : lines) (bytes += Cp1251ToUtf8(line)) += line_end;
  return bytes;
}

std::vector<std::string> RegisterText(const std::vector<const ActRecord*>& rows) {
  return AlignedLines(RegisterTable(rows));
}

std::vector<std::string> RegisterCsv(const std::vector<const ActRecord*>& rows) {
  return CsvLines(RegisterTable(rows));
}

std::vector<std::string> TimesheetText(const Timesheet& t, const Period& period) {
  std::vector<std::string> lines{PeriodTitle(kTimesheetTitle, period), ""};
  Append(lines, AlignedLines(TimesheetTable(t)));
  lines.push_back("");
  lines.push_back(std::string("Актов за период: "_w) + std::to_string(t.total.acts));
  lines.push_back(UndatedLine(t.undated));
  // The heading appears only when there is something to check, so its presence alone tells the
  // reader to look.
  if (!t.warnings.empty()) {
    lines.push_back("");
    lines.push_back(std::string("Внимание, проверьте списочный состав:"_w));
    for (const std::string& w : t.warnings) lines.push_back("  " + w);
  }
  return lines;
}

std::vector<std::string> TimesheetCsv(const Timesheet& t, const Period& period) {
  // Title, undated line and warnings are quoted as single fields, since a semicolon in one of them
  // would otherwise split it into columns. The act count needs no line of its own here, as the
  // table's total line carries it.
  std::vector<std::string> lines{CsvField(PeriodTitle(kTimesheetTitle, period))};
  Append(lines, CsvLines(TimesheetTable(t)));
  lines.push_back(CsvField(UndatedLine(t.undated)));
  for (const std::string& w : t.warnings) lines.push_back(CsvField(w));
  return lines;
}

namespace {

// An empty customer can mean the overall summary or acts that name no customer, so the flag, not
// the name, decides between the two titles.
std::string SummaryTitle(const WorksSummary& s, bool overall) {
  std::string who = overall ? std::string("Всего по заказчикам"_w)
                            : std::string("Заказчик: "_w) +
                                  (s.customer.empty() ? std::string("(не указан)"_w) : s.customer);
  return who + std::string(", актов: "_w) + std::to_string(s.acts);
}

// At namespace scope: clang 14 crashes on this literal inside the template.
constexpr std::string_view kLeftOutOfTheForms =
    "Внимание: строки не вошли в печатные формы (код не найден в списке), не учтены"_w;

// Text and CSV share this sequence of blocks. lines_of renders a table, and text tells whether
// titles stay plain or are quoted as CSV fields and whether blank lines separate paired tables.
template <typename Lines>
std::vector<std::string> Works(const WorksReport& w, const Period& period, Lines lines_of,
                               bool text) {
  std::vector<std::string> lines{PeriodTitle(kWorksTitle, period)};
  auto summary = [&](const WorksSummary& s, bool overall) {
    lines.push_back("");
    lines.push_back(text ? SummaryTitle(s, overall) : CsvField(SummaryTitle(s, overall)));
    Append(lines, lines_of(GisWorksTable(s)));
    if (text) lines.push_back("");
    Append(lines, lines_of(PvrWorksTable(s)));
  };
  // Customers come first and the overall summary closes the sums, the reverse of the sheet order
  // in WorksSheets.
  for (const WorksSummary& s : w.customers) summary(s, false);
  summary(w.overall, true);
  if (!w.unknown_gis.empty() || !w.unknown_pvr.empty()) {
    // Apart from every sum above, as the printed forms leave them out.
    WorksSummary apart;
    // Borrowing a WorksSummary lets the ordinary table builders be used; they read only these two
    // lists, so its customer and act count can stay unset.
    apart.gis = w.unknown_gis;
    apart.pvr = w.unknown_pvr;
    const std::string title(kLeftOutOfTheForms);
    lines.push_back("");
    lines.push_back(text ? title : CsvField(title));
    // Here an empty list is left out altogether, whereas a summary shows both its tables even when
    // empty. The blank line is therefore wanted only when both tables appear.
    if (!apart.gis.empty()) Append(lines, lines_of(GisWorksTable(apart)));
    if (text && !apart.gis.empty() && !apart.pvr.empty()) lines.push_back("");
    if (!apart.pvr.empty()) Append(lines, lines_of(PvrWorksTable(apart)));
  }
  lines.push_back("");
  lines.push_back(UndatedLine(w.undated));
  return lines;
}

}  // namespace

std::vector<std::string> WorksText(const WorksReport& w, const Period& period) {
  return Works(w, period, AlignedLines, true);
}

std::vector<std::string> WorksCsv(const WorksReport& w, const Period& period) {
  return Works(w, period, CsvLines, false);
}

// At namespace scope: clang 14 crashes on these literals inside the sheets' braces.
constexpr std::string_view kSheetTimesheet = "Табель"_w;
constexpr std::string_view kSheetLeftOut = "Не в формах"_w;
constexpr std::string_view kSheetRegister = "Реестр"_w;

std::vector<ReportSheet> RegisterSheets(const std::vector<const ActRecord*>& rows) {
  // The braces hold the sheet's name, its title lines, its tables and the lines below them; the
  // register has just a name and one table.
  return {{std::string(kSheetRegister), {}, {RegisterTable(rows)}, {}}};
}

std::vector<ReportSheet> TimesheetSheets(const Timesheet& t, const Period& period) {
  ReportSheet sheet{std::string(kSheetTimesheet),
                    {PeriodTitle(kTimesheetTitle, period)},
                    {TimesheetTable(t)},
                    {}};
  sheet.below.push_back(std::string("Актов за период: "_w) + std::to_string(t.total.acts));
  sheet.below.push_back(UndatedLine(t.undated));
  if (!t.warnings.empty()) {
    sheet.below.push_back(std::string("Внимание, проверьте списочный состав:"_w));
    // Warnings go in as they are, one line each, without the two-blank indent of the text form.
    sheet.below.insert(sheet.below.end(), t.warnings.begin(), t.warnings.end());
  }
  return {sheet};
}

std::vector<ReportSheet> WorksSheets(const WorksReport& w, const Period& period) {
  const std::string title = PeriodTitle(kWorksTitle, period);
  std::vector<ReportSheet> sheets;
  auto summary = [&](const WorksSummary& s, bool overall) {
    std::string name = overall ? std::string("Все заказчики"_w)
                               : (s.customer.empty() ? std::string("(не указан)"_w) : s.customer);
    sheets.push_back({std::move(name),
                      {title, SummaryTitle(s, overall)},
                      {GisWorksTable(s), PvrWorksTable(s)},
                      {}});
  };
  // The overall sheet must be pushed before the customers' sheets, because the next line reaches
  // it through front() to put the undated count below it.
  summary(w.overall, true);
  sheets.front().below.push_back(UndatedLine(w.undated));
  for (const WorksSummary& s : w.customers) summary(s, false);
  if (!w.unknown_gis.empty() || !w.unknown_pvr.empty()) {
    WorksSummary apart;
    apart.gis = w.unknown_gis;
    apart.pvr = w.unknown_pvr;
    // Starts without tables, and then takes only those lists that have rows; the enclosing
    // condition ensures there is at least one.
    ReportSheet sheet{std::string(kSheetLeftOut), {title, std::string(kLeftOutOfTheForms)}, {}, {}};
    if (!apart.gis.empty()) sheet.tables.push_back(GisWorksTable(apart));
    if (!apart.pvr.empty()) sheet.tables.push_back(PvrWorksTable(apart));
    sheets.push_back(std::move(sheet));
  }
  return sheets;
}

}  // namespace kw
