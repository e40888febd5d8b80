#include "report/report_pages.h"

#include <algorithm>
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

std::string PeriodTitle(std::string_view what, const Period& p) {
  return std::string(what) + std::string(" с "_w) + DateKeyText(p.from) + std::string(" по "_w) +
         DateKeyText(p.to);
}

std::string UndatedLine(int undated) {
  return std::string("Без даты (не учтены): "_w) + std::to_string(undated);
}

// A CSV field: quoted when it holds the separator, a quote or a line end.
std::string CsvField(const std::string& text) {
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

ReportTable RegisterTable(const std::vector<const ActRecord*>& rows) {
  ReportTable t;
  std::vector<std::size_t> shown;  // columns with a caption, as indexes of kRegisterColumns
  for (std::size_t c = 0; c < kRegisterColumns.size(); ++c) {
    if (kRegisterColumns[c].caption.empty()) continue;
    shown.push_back(c);
    t.headers.emplace_back(kRegisterColumns[c].caption);
    t.numeric.push_back(kRegisterColumns[c].kind == ColumnKind::kNumber);
  }
  for (const ActRecord* r : rows) {
    std::vector<std::string>& line = t.rows.emplace_back();
    for (std::size_t c : shown) line.push_back(RegisterCell(kRegisterColumns[c], *r));
  }
  // The first two cells name the line and count the act-orders.
  const RegisterTotals totals = SumRegister(rows);
  for (std::size_t c : shown)
    t.total.push_back(kRegisterColumns[c].total.empty() ? std::string()
                                                        : ReportNumber(totals.sums[c]));
  t.total[0] = kTotal;
  t.total[1] = std::string("актов: "_w) + std::to_string(totals.acts);
  return t;
}

ReportTable TimesheetTable(const Timesheet& ts) {
  ReportTable t;
  t.headers = {std::string("Таб.N"_w), std::string("Ф.И.О."_w),  std::string("Должность"_w),
               std::string("Актов"_w), std::string("на Скв."_w), std::string("Проезд"_w),
               std::string("База"_w),  std::string("Ночные"_w),  std::string("РК(1.8)"_w)};
  t.numeric = {false, false, false, true, true, true, true, true, true};
  auto line = [](const PersonHours& p, std::string number, std::string name) {
    return std::vector<std::string>{
        std::move(number),      std::move(name),       p.position,
        std::to_string(p.acts), ReportNumber(p.well),  ReportNumber(p.travel),
        ReportNumber(p.base),   ReportNumber(p.night), ReportNumber(p.rk)};
  };
  for (const PersonHours& p : ts.people) t.rows.push_back(line(p, p.number, p.name));
  t.total = line(ts.total, std::string(kTotal),
                 std::string("человек: "_w) + std::to_string(ts.people.size()));
  return t;
}

namespace {

// GIS works and charges differ only in their captions and in the member that holds the amount.
template <typename Work>
ReportTable WorksTable(std::vector<std::string> headers, const std::vector<Work>& works,
                       double Work::*amount) {
  ReportTable t;
  t.headers = std::move(headers);
  t.numeric = {false, false, false, true, true};
  int rows = 0;
  double sum = 0;
  for (const Work& w : works) {
    t.rows.push_back({w.code, w.name, w.unit, std::to_string(w.rows), ReportNumber(w.*amount)});
    rows += w.rows;
    sum += w.*amount;
  }
  t.total = {std::string(kTotal), "", "", std::to_string(rows), ReportNumber(sum)};
  return t;
}

}  // namespace

ReportTable GisWorksTable(const WorksSummary& s) {
  return WorksTable({std::string("Код"_w), std::string("ГИС (Соп.Раб)"_w), std::string("Ед.Изм"_w),
                     std::string("Строк"_w), std::string("Всего"_w)},
                    s.gis, &GisWork::total);
}

ReportTable PvrWorksTable(const WorksSummary& s) {
  return WorksTable({std::string("Код"_w), std::string("Наименование зарядов"_w),
                     std::string("Ед.Изм"_w), std::string("Строк"_w), std::string("Кол-во"_w)},
                    s.pvr, &PvrWork::quantity);
}

std::vector<std::string> AlignedLines(const ReportTable& t) {
  const std::size_t cols = t.headers.size();
  std::vector<std::size_t> width(cols, 0);
  auto measure = [&](const std::vector<std::string>& row) {
    for (std::size_t c = 0; c < cols && c < row.size(); ++c)
      width[c] = std::max(width[c], row[c].size());
  };
  measure(t.headers);
  for (const auto& row : t.rows) measure(row);
  if (!t.total.empty()) measure(t.total);
  auto format = [&](const std::vector<std::string>& row) {
    std::string line;
    for (std::size_t c = 0; c < cols; ++c) {
      const std::string cell = c < row.size() ? row[c] : std::string();
      if (c) line += "  ";
      // One byte is one character in Windows-1251, so byte widths align.
      line += PadAlignCopy(cell, static_cast<int>(width[c]), t.numeric[c] ? 2 : 0);
    }
    TrimRightBlanks(line);
    return line;
  };
  std::size_t full = 0;
  for (std::size_t c = 0; c < cols; ++c) full += width[c] + (c ? 2 : 0);
  std::vector<std::string> lines{format(t.headers), std::string(full, '-')};
  for (const auto& row : t.rows) lines.push_back(format(row));
  if (!t.total.empty()) {
    lines.push_back(std::string(full, '-'));
    lines.push_back(format(t.total));
  }
  return lines;
}

std::vector<std::string> CsvLines(const ReportTable& t) {
  auto format = [&](const std::vector<std::string>& row, bool header) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      std::string cell = row[c];
      if (!header && c < t.numeric.size() && t.numeric[c])
        std::replace(cell.begin(), cell.end(), '.', ',');
      if (c) line += ';';
      line += CsvField(cell);
    }
    return line;
  };
  std::vector<std::string> lines{format(t.headers, true)};
  for (const auto& row : t.rows) lines.push_back(format(row, false));
  if (!t.total.empty()) lines.push_back(format(t.total, false));
  return lines;
}

std::string CsvBytes(const std::vector<std::string>& lines, std::string_view line_end) {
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
  if (!t.warnings.empty()) {
    lines.push_back("");
    lines.push_back(std::string("Внимание, проверьте списочный состав:"_w));
    for (const std::string& w : t.warnings) lines.push_back("  " + w);
  }
  return lines;
}

std::vector<std::string> TimesheetCsv(const Timesheet& t, const Period& period) {
  std::vector<std::string> lines{CsvField(PeriodTitle(kTimesheetTitle, period))};
  Append(lines, CsvLines(TimesheetTable(t)));
  lines.push_back(CsvField(UndatedLine(t.undated)));
  for (const std::string& w : t.warnings) lines.push_back(CsvField(w));
  return lines;
}

namespace {

std::string SummaryTitle(const WorksSummary& s, bool overall) {
  std::string who = overall ? std::string("Всего по заказчикам"_w)
                            : std::string("Заказчик: "_w) +
                                  (s.customer.empty() ? std::string("(не указан)"_w) : s.customer);
  return who + std::string(", актов: "_w) + std::to_string(s.acts);
}

// At namespace scope: clang 14 crashes on this literal inside the template.
constexpr std::string_view kLeftOutOfTheForms =
    "Внимание: строки не вошли в печатные формы (код не найден в списке), не учтены"_w;

template <typename Lines>
std::vector<std::string> Works(const WorksReport& w, const Period& period, Lines lines_of,
                               bool text) {
  std::vector<std::string> lines{PeriodTitle("Выполненные работы"_w, period)};
  auto summary = [&](const WorksSummary& s, bool overall) {
    lines.push_back("");
    lines.push_back(text ? SummaryTitle(s, overall) : CsvField(SummaryTitle(s, overall)));
    Append(lines, lines_of(GisWorksTable(s)));
    if (text) lines.push_back("");
    Append(lines, lines_of(PvrWorksTable(s)));
  };
  for (const WorksSummary& s : w.customers) summary(s, false);
  summary(w.overall, true);
  if (!w.unknown_gis.empty() || !w.unknown_pvr.empty()) {
    // Apart from every sum above, as the printed forms leave them out.
    WorksSummary apart;
    apart.gis = w.unknown_gis;
    apart.pvr = w.unknown_pvr;
    const std::string title(kLeftOutOfTheForms);
    lines.push_back("");
    lines.push_back(text ? title : CsvField(title));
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

}  // namespace kw
