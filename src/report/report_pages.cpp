#include "report/report_pages.h"

#include <algorithm>
#include <utility>

#include "util/cp1251_table.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

namespace {

std::string W(std::string_view cp1251) {
  return std::string(cp1251);
}

std::string PeriodTitle(std::string_view what, const Period& p) {
  return W(what) + W(" с "_w) + DateKeyText(p.from) + W(" по "_w) + DateKeyText(p.to);
}

std::string UndatedLine(int undated) {
  return W("Без даты (не учтены): "_w) + std::to_string(undated);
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

std::string ReportNumber(double value) {
  return RealToText(2, value);
}

std::string StateText(const ActRecord& r) {
  std::string s;
  if (r.state == ActState::kUndated) s = "Без даты"_w;
  if (r.state == ActState::kUnmarked) s = "Нет отметки акта"_w;
  std::string files;  // a broken folder lists its ThisAct.ini here
  for (const std::string& f : r.unreadable) files += (files.empty() ? "" : ", ") + f;
  if (!files.empty()) s += (s.empty() ? "" : "; ") + std::string("Не читается "_w) + files;
  // Warnings: figures that are not counted.
  std::string codes;
  for (const std::string& c : r.left_out) codes += (codes.empty() ? "" : ", ") + c;
  if (!codes.empty())
    s += (s.empty() ? "" : "; ") + std::string("Не в форме, не учтены: "_w) + codes;
  if (r.uncounted > 0)
    s += (s.empty() ? "" : "; ") + std::string("Не числа, не учтены: "_w) +
         std::to_string(r.uncounted);
  return s;
}

ReportTable RegisterTable(const std::vector<const ActRecord*>& rows) {
  ReportTable t;
  t.headers = {W("Папка"_w),    W("Номер"_w), W("Дата"_w),          W("Партия"_w),
               W("Заказчик"_w), W("Скв."_w),  W("Месторождение"_w), W("Задача"_w),
               W("Часы"_w),     W("ГИС"_w),   W("Заряды"_w),        W("Состояние"_w)};
  t.numeric = {false, false, false, false, false, false, false, false, true, true, true, false};
  double hours = 0, gis = 0, charges = 0;
  int counted = 0;
  for (const ActRecord* r : rows) {
    t.rows.push_back({r->folder, r->number, r->date, r->party, r->customer, r->well, r->oilfield,
                      r->task, ReportNumber(r->hours), ReportNumber(r->gis),
                      ReportNumber(r->charges), StateText(*r)});
    if (r->dated()) {
      ++counted;
      hours += r->hours;
      gis += r->gis;
      charges += r->charges;
    }
  }
  t.total = {W("Итого"_w),
             W("актов: "_w) + std::to_string(counted),
             "",
             "",
             "",
             "",
             "",
             "",
             ReportNumber(hours),
             ReportNumber(gis),
             ReportNumber(charges),
             ""};
  return t;
}

ReportTable TimesheetTable(const Timesheet& ts) {
  ReportTable t;
  t.headers = {W("Таб.N"_w),  W("Ф.И.О."_w), W("Должность"_w), W("Актов"_w),  W("на Скв."_w),
               W("Проезд"_w), W("База"_w),   W("Ночные"_w),    W("РК(1.8)"_w)};
  t.numeric = {false, false, false, true, true, true, true, true, true};
  auto line = [](const PersonHours& p, std::string number, std::string name) {
    return std::vector<std::string>{
        std::move(number),      std::move(name),       p.position,
        std::to_string(p.acts), ReportNumber(p.well),  ReportNumber(p.travel),
        ReportNumber(p.base),   ReportNumber(p.night), ReportNumber(p.rk)};
  };
  for (const PersonHours& p : ts.people) t.rows.push_back(line(p, p.number, p.name));
  t.total = line(ts.total, W("Итого"_w), W("человек: "_w) + std::to_string(ts.people.size()));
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
  t.total = {W("Итого"_w), "", "", std::to_string(rows), ReportNumber(sum)};
  return t;
}

}  // namespace

ReportTable GisWorksTable(const WorksSummary& s) {
  return WorksTable({W("Код"_w), W("ГИС (Соп.Раб)"_w), W("Ед.Изм"_w), W("Строк"_w), W("Всего"_w)},
                    s.gis, &GisWork::total);
}

ReportTable PvrWorksTable(const WorksSummary& s) {
  return WorksTable(
      {W("Код"_w), W("Наименование зарядов"_w), W("Ед.Изм"_w), W("Строк"_w), W("Кол-во"_w)}, s.pvr,
      &PvrWork::quantity);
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

std::vector<std::string> RegisterText(const std::vector<const ActRecord*>& rows) {
  return AlignedLines(RegisterTable(rows));
}

std::vector<std::string> RegisterCsv(const std::vector<const ActRecord*>& rows) {
  return CsvLines(RegisterTable(rows));
}

std::vector<std::string> TimesheetText(const Timesheet& t, const Period& period) {
  std::vector<std::string> lines{PeriodTitle("Табель списочного состава"_w, period), ""};
  Append(lines, AlignedLines(TimesheetTable(t)));
  lines.push_back("");
  lines.push_back(W("Актов за период: "_w) + std::to_string(t.total.acts));
  lines.push_back(UndatedLine(t.undated));
  return lines;
}

std::vector<std::string> TimesheetCsv(const Timesheet& t, const Period& period) {
  std::vector<std::string> lines{CsvField(PeriodTitle("Табель списочного состава"_w, period))};
  Append(lines, CsvLines(TimesheetTable(t)));
  lines.push_back(CsvField(UndatedLine(t.undated)));
  return lines;
}

namespace {

std::string SummaryTitle(const WorksSummary& s, bool overall) {
  std::string who =
      overall ? W("Всего по заказчикам"_w)
              : W("Заказчик: "_w) + (s.customer.empty() ? W("(не указан)"_w) : s.customer);
  return who + W(", актов: "_w) + std::to_string(s.acts);
}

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
    const std::string title =
        W("Внимание: строки не вошли в печатные формы (код не найден в списке), не учтены"_w);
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
