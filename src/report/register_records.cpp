/*
 * Converts act dates to sortable yyyymmdd integers and back to text, and spots codes marked with a
 * leading question mark and blank.
 */
#include "report/register_records.h"

#include <cstdio>
#include <string_view>

#include "util/dates.h"

namespace kw {

int ActDateKey(const std::string& date) {
  const std::string text = NormalizeDateCopy(date);
  if (!IsDate(text)) return 0;
  const DateParts d = SplitDate(std::string_view(text).substr(0, text.size() >= 10 ? 10 : 8));
  if (!d.ok || d.year > 9999) return 0;
  return d.year * 10000 + d.month * 100 + d.day;
}

bool IsUnknownCode(const std::string& code) {
  return code.rfind("? ", 0) == 0;
}

std::string DateKeyText(int key) {
  char buf[16];
  // Key 20240305 splits into 5, 3 and 2024 and prints as 05.03.2024.
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", key % 100, key / 100 % 100, key / 10000);
  return buf;
}

}  // namespace kw
