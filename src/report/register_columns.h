// The register's columns, each spelled once: the text and CSV pages, the
// JSON of `actorder register`, the window's table and its total line all
// read this table. A new column is one line here (and a member of ActRecord
// when it shows something not read yet).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/register_records.h"
#include "util/cp1251_table.h"

namespace kw {

enum class ColumnKind {
  kText,    // left-aligned, sorts as text
  kDate,    // left-aligned, sorts by `value`, the day
  kNumber,  // right-aligned, two decimals (a decimal comma in CSV), sorts by the figure
  kFlag,    // JSON only: true or false
};

struct RegisterColumn {
  std::string_view key;      // the JSON key, and the column's name for code
  std::string_view caption;  // Windows-1251; empty: a JSON field, no column
  ColumnKind kind = ColumnKind::kText;
  bool in_json = true;
  // How the window's total line names the sum of the dated lines; empty: not summed.
  std::string_view total;
  bool window_last = false;                         // the window shows it after the others
  std::string (*text)(const ActRecord&) = nullptr;  // text and date columns
  double (*value)(const ActRecord&) = nullptr;      // number: the figure; date: the day; flag
};

// What is wrong with a folder of the register: "Без даты", "Нет отметки
// акта", "Не читается" with the unreadable files, a folder that cannot be
// read or lies too deep to be, and what it holds that no sum counts (codes
// the printed form leaves out, figures that are no number); empty for a
// sound one.
std::string StateText(const ActRecord& record);

// True when the folder is what the number makes of it ("2016\\1" in
// "2016/1"), so that a window need not show it again.
bool FolderIsNumber(const ActRecord& record);

// Figures as every report shows them: two decimals, "." (CSV turns it to ",").
std::string ReportNumber(double value);

namespace register_columns {
using namespace kw::literals;

// Lines no period can place sort after every day, as the printed register has them.
inline double SortDay(const ActRecord& r) {
  return r.dated() ? r.date_key : 100000000;
}

inline constexpr RegisterColumn kTable[] = {
    {"folder",
     "Папка"_w,
     ColumnKind::kText,
     true,
     {},
     true,
     [](const ActRecord& r) { return r.folder; }},
    {"number",
     "Номер"_w,
     ColumnKind::kText,
     true,
     {},
     false,
     [](const ActRecord& r) { return r.number; }},
    {"date",
     "Дата"_w,
     ColumnKind::kDate,
     true,
     {},
     false,
     [](const ActRecord& r) { return r.date; },
     SortDay},
    {"party",
     "Партия"_w,
     ColumnKind::kText,
     true,
     {},
     false,
     [](const ActRecord& r) { return r.party; }},
    {"customer",
     "Заказчик"_w,
     ColumnKind::kText,
     true,
     {},
     false,
     [](const ActRecord& r) { return r.customer; }},
    {"well",
     "Скв."_w,
     ColumnKind::kText,
     true,
     {},
     false,
     [](const ActRecord& r) { return r.well; }},
    {"oilfield",
     "Месторождение"_w,
     ColumnKind::kText,
     true,
     {},
     false,
     [](const ActRecord& r) { return r.oilfield; }},
    {"task",
     "Задача"_w,
     ColumnKind::kText,
     true,
     {},
     false,
     [](const ActRecord& r) { return r.task; }},
    {"hours", "Часы"_w, ColumnKind::kNumber, true, "часов"_w, false, nullptr,
     [](const ActRecord& r) { return r.hours; }},
    {"gis", "ГИС"_w, ColumnKind::kNumber, true, "ГИС"_w, false, nullptr,
     [](const ActRecord& r) { return r.gis; }},
    {"charges", "Заряды"_w, ColumnKind::kNumber, true, "зарядов"_w, false, nullptr,
     [](const ActRecord& r) { return r.charges; }},
    {"state", "Состояние"_w, ColumnKind::kText, true, {}, false, StateText},
    {"valid",
     {},
     ColumnKind::kFlag,
     true,
     {},
     false,
     nullptr,
     [](const ActRecord& r) { return r.dated() ? 1.0 : 0.0; }},
};

}  // namespace register_columns

// In the order of the text, CSV and JSON.
inline constexpr std::span<const RegisterColumn> kRegisterColumns = register_columns::kTable;

// Every column has what its kind reads; the first two shown ones hold the
// total line's name and count, so they sum nothing. Checked by a test, not a
// static_assert: under the sanitizers the getters' null checks are not
// constant expressions.
constexpr bool RegisterColumnsWhole() {
  int shown = 0;
  for (const RegisterColumn& c : kRegisterColumns) {
    const bool texts = c.kind == ColumnKind::kText || c.kind == ColumnKind::kDate;
    if ((texts && !c.text) || (c.kind != ColumnKind::kText && !c.value)) return false;
    if (c.caption.empty() != (c.kind == ColumnKind::kFlag)) return false;
    if (!c.total.empty() && c.kind != ColumnKind::kNumber) return false;
    if (!c.caption.empty() && shown++ < 2 && !c.total.empty()) return false;
  }
  return shown >= 2;
}

// The column's cell as the text, CSV and the window show it.
std::string RegisterCell(const RegisterColumn& column, const ActRecord& record);

// The sums of the dated lines among `rows`, as the total lines show them.
struct RegisterTotals {
  int acts = 0;              // dated act-orders
  std::vector<double> sums;  // per column of kRegisterColumns; 0 where not summed
};
RegisterTotals SumRegister(std::span<const ActRecord* const> rows);

}  // namespace kw
