/*
 * Turns register records into cell texts and sums. RegisterCell and SumRegister work from the
 * getters in kRegisterColumns, and StateText is itself the getter of the state column.
 */
#include "report/register_columns.h"

#include <algorithm>

#include "util/strings.h"

namespace kw {

using namespace kw::literals;

std::string ReportNumber(double value) {
  return RealToText(2, value);
}

std::string StateText(const ActRecord& r) {
  std::string s;
  if (r.state == ActState::kUndated) s = "Без даты"_w;
  if (r.state == ActState::kUnmarked) s = "Нет отметки акта"_w;
  if (r.state == ActState::kUnreadable) s = "Папка не читается"_w;
  if (r.state == ActState::kTooDeep)
    s = std::string("Не прочитана: вложена глубже "_w) + std::to_string(kRegisterDepth) +
        std::string(" уровней"_w);
  std::string files;  // a broken folder lists its ThisAct.ini here
  for (const std::string& f : r.unreadable) files += (files.empty() ? "" : ", ") + f;
  // Each part puts "; " before itself when something precedes it. An undated record with the codes
  // A and B left out gives "Без даты; Не в форме, не учтены: A, B".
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

bool FolderIsNumber(const ActRecord& r) {
  std::string number = r.number;
  // Both separators count as the same, so "2016\1" matches the folder "2016/1".
  std::replace(number.begin(), number.end(), '\\', '/');
  return UpperCopy(number) == UpperCopy(r.folder);
}

std::string RegisterCell(const RegisterColumn& column, const ActRecord& record) {
  // Dates go through `text`, as `value` holds their sort key. A kFlag column has no text getter
  // and must not be passed here.
  return column.kind == ColumnKind::kNumber ? ReportNumber(column.value(record))
                                            : column.text(record);
}

RegisterTotals SumRegister(std::span<const ActRecord* const> rows) {
  RegisterTotals t;
  t.sums.assign(kRegisterColumns.size(), 0.0);
  for (const ActRecord* r : rows) {
    // An undated record adds neither to the count nor to the sums.
    if (!r->dated()) continue;
    ++t.acts;
    // The check on `total` also guards the call, since text columns have no value getter.
    for (std::size_t c = 0; c < kRegisterColumns.size(); ++c)
      if (!kRegisterColumns[c].total.empty()) t.sums[c] += kRegisterColumns[c].value(*r);
  }
  return t;
}

}  // namespace kw
