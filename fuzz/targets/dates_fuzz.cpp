// Date, time and number texts as typed into the act-order.
// Parts: date 1, time 1, date 2, time 2, a number text, control bytes.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "fuzz_target.h"
#include "util/dates.h"
#include "util/strings.h"

namespace {

void CheckDateText(const std::string& s) {
  const bool valid = kw::IsDate(s);
  KW_FUZZ_CHECK(valid == (kw::CheckDate(s) == 0));
  std::string n = s;
  KW_FUZZ_CHECK(kw::NormalizeDate(n) == valid);
  if (valid) {
    // Normalised: trimmed, dots at 3 and 6, and still a date.
    KW_FUZZ_CHECK(n == kw::NormalizeDateCopy(s) && n == kw::DateCopyOrEmpty(s));
    KW_FUZZ_CHECK(n.size() == kw::TrimCopy(s).size() && n[2] == '.' && n[5] == '.');
    KW_FUZZ_CHECK(kw::IsDate(n));
  } else {
    KW_FUZZ_CHECK(n == s);
    KW_FUZZ_CHECK(kw::NormalizeDateCopy(s) == kw::TrimCopy(s) && kw::DateCopyOrEmpty(s).empty());
  }
  const kw::DateParts d = kw::SplitDate(s);
  if (d.ok)
    KW_FUZZ_CHECK(d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31);
  else
    KW_FUZZ_CHECK(d.year == 0 && d.month == 0 && d.day == 0);
}

void CheckTimeText(const std::string& s) {
  const bool valid = kw::IsTime(s);
  KW_FUZZ_CHECK(valid == (kw::CheckTime(s) == 0));
  std::string n = s;
  KW_FUZZ_CHECK(kw::NormalizeTime(n) == valid);
  KW_FUZZ_CHECK(n == kw::NormalizeTimeCopy(s));
  if (valid) {
    KW_FUZZ_CHECK(n[2] == ':' && (n.size() == 5 || n[5] == ':') && kw::IsTime(n));
  } else {
    KW_FUZZ_CHECK(n == s);
  }
  const kw::TimeParts t = kw::SplitTime(s);
  if (t.ok)
    KW_FUZZ_CHECK(t.hour < 24 && t.minute < 60 && t.second < 60);
  else
    KW_FUZZ_CHECK(t.hour == 0 && t.minute == 0 && t.second == 0);
  const double h = kw::TimeToHours(s);
  KW_FUZZ_CHECK(h >= 0 && h < 24);
}

void CheckNumberText(const std::string& s, unsigned control) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double v = kw::TextToReal(s, nan);
  KW_FUZZ_CHECK(kw::IsNumber(s) == !std::isnan(v));
  KW_FUZZ_CHECK(kw::IsNumber(s) == (kw::CheckNumber(s) == 0));
  if (!std::isnan(v)) KW_FUZZ_CHECK(std::isfinite(v));

  // Whether a text is a whole number does not depend on the default.
  const std::int32_t a = kw::TextToInt(s, 1), b = kw::TextToInt(s, 2);
  KW_FUZZ_CHECK(a == b || (a == 1 && b == 2));

  // A number printed with d decimals reads back within half a unit of the last one.
  const int decimals = static_cast<int>(control % 7);
  if (!std::isnan(v) && std::fabs(v) < 1e12) {
    const std::string text = kw::RealToText(decimals, v);
    const std::size_t point = text.find('.');
    KW_FUZZ_CHECK(decimals == 0
                      ? point == std::string::npos
                      : point != std::string::npos &&
                            text.size() - point - 1 == static_cast<std::size_t>(decimals));
    const double tolerance = 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + std::fabs(v) * 1e-15;
    KW_FUZZ_CHECK(std::fabs(kw::TextToReal(text, nan) - v) <= tolerance);
    const std::string compact = kw::RealToTextCompact(decimals, v);
    KW_FUZZ_CHECK(kw::TextToReal(compact, nan) == kw::TextToReal(text, nan));
  }
}

}  // namespace

KW_FUZZ_TARGET(dates) {
  const auto parts = kw::fuzz::Parts(data, size, 6);
  for (int i : {0, 2}) CheckDateText(parts[i]);
  for (int i : {1, 3}) CheckTimeText(parts[i]);
  CheckNumberText(parts[4], kw::fuzz::Control(parts[5], 0));

  // Any bit pattern prints without harm.
  double raw = 0;
  if (parts[4].size() >= sizeof raw) {
    std::memcpy(&raw, parts[4].data(), sizeof raw);
    (void)kw::RealToText(static_cast<int>(kw::fuzz::Control(parts[5], 1) % 8), raw);
    (void)kw::RealToTextCompact(static_cast<int>(kw::fuzz::Control(parts[5], 1) % 8), raw);
  }

  const long days = kw::DaysFromTo(parts[0], parts[2]);
  KW_FUZZ_CHECK(days >= -1);
  const double hours = kw::HoursBetween(parts[0], parts[1], parts[2], parts[3]);
  KW_FUZZ_CHECK(std::isfinite(hours) && hours >= 0);
  const double night = kw::NightHours(parts[0], parts[1], parts[2], parts[3]);
  KW_FUZZ_CHECK(std::isfinite(night));
  if (days == -1) KW_FUZZ_CHECK(night == 0);
  // The night is part of the span; only its seconds, which the night leaves
  // out, can put it a minute above.
  if (days >= 0) KW_FUZZ_CHECK(night <= hours + 1.0 / 60 + 1e-9);
  if (days >= 1) KW_FUZZ_CHECK(night >= 0);
}
