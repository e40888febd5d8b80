#include "util/strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <system_error>

namespace kw {

namespace {

constexpr char kBlank = ' ';
constexpr int kMaxPadWidth = 255;
constexpr int kMaxRepeat = 255;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view TrimBlanksView(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == kBlank) --end;
  std::size_t begin = 0;
  while (begin < end && s[begin] == kBlank) ++begin;
  return s.substr(begin, end - begin);
}

std::string_view TrimSetView(const CharSet& set, std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && set.Has(s[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && set.Has(s[begin])) ++begin;
  return s.substr(begin, end - begin);
}

bool IsSeparator(char c) {
  return c == '.' || c == ',';
}

}  // namespace

// ---------------------------------------------------------------- trimming

void TrimBlanks(std::string& s) {
  TrimRightBlanks(s);
  TrimLeftBlanks(s);
}

void TrimRightBlanks(std::string& s) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == kBlank) --end;
  s.erase(end);
}

void TrimLeftBlanks(std::string& s) {
  std::size_t begin = 0;
  while (begin < s.size() && s[begin] == kBlank) ++begin;
  s.erase(0, begin);
}

std::string TrimCopy(std::string_view s) {
  return std::string(TrimBlanksView(s));
}

void TrimSet(const CharSet& set, std::string& s) {
  TrimRightSet(set, s);
  TrimLeftSet(set, s);
}

void TrimRightSet(const CharSet& set, std::string& s) {
  std::size_t end = s.size();
  while (end > 0 && set.Has(s[end - 1])) --end;
  s.erase(end);
}

void TrimLeftSet(const CharSet& set, std::string& s) {
  std::size_t begin = 0;
  while (begin < s.size() && set.Has(s[begin])) ++begin;
  s.erase(0, begin);
}

std::string TrimSetCopy(const CharSet& set, std::string_view s) {
  return std::string(TrimSetView(set, s));
}

// ---------------------------------------------------------------- case

char UpperChar(char c) {
  auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - ('a' - 'A'));
  if (b >= 224) return static_cast<char>(b - 32);  // а..я -> А..Я
  if (b == 184) return static_cast<char>(168);     // ё -> Ё
  return c;
}

void MakeUpper(std::string& s) {
  for (char& c : s) c = UpperChar(c);
}

std::string UpperCopy(std::string_view s) {
  std::string r(s);
  MakeUpper(r);
  return r;
}

// ---------------------------------------------------------------- code pages

char WinToDosChar(char c) {
  auto b = static_cast<unsigned char>(c);
  if (b >= 192 && b <= 239) return static_cast<char>(b - 64);  // А..п -> 128..175
  if (b >= 240) return static_cast<char>(b - 16);              // р..я -> 224..239
  return c;
}

char DosToWinChar(char c) {
  auto b = static_cast<unsigned char>(c);
  if (b >= 128 && b <= 175) return static_cast<char>(b + 64);
  if (b >= 224 && b <= 239) return static_cast<char>(b + 16);
  return c;
}

void WinToDos(std::string& s) {
  for (char& c : s) c = WinToDosChar(c);
}

void DosToWin(std::string& s) {
  for (char& c : s) c = DosToWinChar(c);
}

void RecodeStrings(int direction, std::vector<std::string>* lines) {
  if (lines == nullptr) return;
  for (std::string& line : *lines) {
    if (direction == 0)
      WinToDos(line);
    else
      DosToWin(line);
  }
}

// ---------------------------------------------------------------- numbers

double TextToReal(std::string_view text, double def) {
  std::string_view s = TrimBlanksView(text);
  // Check the whole form by hand first: std::from_chars would also take
  // "inf", "nan" and a prefix of a longer text, and it rejects a leading "+".
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const std::size_t mantissa_begin = i;
  std::size_t int_digits = 0, frac_digits = 0;
  // Decimal magnitude bookkeeping, used only to tell overflow from underflow.
  long significant_int_digits = 0;  // integer digits from the first non-zero one
  long frac_zeros = 0;              // zeros after the point before the first non-zero digit
  bool seen_nonzero = false;
  while (i < s.size() && IsDigit(s[i])) {
    if (s[i] != '0') seen_nonzero = true;
    if (seen_nonzero) ++significant_int_digits;
    ++int_digits;
    ++i;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) {
      if (!seen_nonzero) {
        if (s[i] == '0')
          ++frac_zeros;
        else
          seen_nonzero = true;
      }
      ++frac_digits;
      ++i;
    }
  }
  if (int_digits + frac_digits == 0) return def;  // "", "-", ".", "e5"
  long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      exp_negative = s[i] == '-';
      ++i;
    }
    const std::size_t exp_begin = i;
    while (i < s.size() && IsDigit(s[i])) {
      if (exponent < 1000000) exponent = exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (i == exp_begin) return def;  // "1e", "1e+"
    if (exp_negative) exponent = -exponent;
  }
  if (i != s.size()) return def;  // anything else, such as "1,5" or "12a"

  // from_chars needs no "+"; with the form checked it reads the text to the end.
  const char* first = s.data() + mantissa_begin - (negative ? 1 : 0);
  const char* last = s.data() + s.size();
  double value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Too large fails; too small (below the smallest double) is zero.
    long magnitude = significant_int_digits > 0 ? significant_int_digits - 1 + exponent
                                                : -(frac_zeros + 1) + exponent;
    if (magnitude > 0) return def;
    return negative ? -0.0 : 0.0;
  }
  if (ec != std::errc() || ptr != last) return def;
  return value;
}

std::int32_t TextToInt(std::string_view text, std::int32_t def) {
  return ParseInt(text).value_or(def);
}

std::optional<std::int32_t> ParseInt(std::string_view text) {
  // Like Delphi's StrToInt: an optional sign, then decimal digits or hex
  // digits after "$" or "0x"/"0X". The range check applies to the signed
  // value, so "$FFFFFFFF" fails rather than wrapping to -1.
  std::string_view s = TrimBlanksView(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    i += 1;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == s.size()) return std::nullopt;
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t value = 0;
  for (; i < s.size(); ++i) {
    int digit = base == 16 ? HexValue(s[i]) : (IsDigit(s[i]) ? s[i] - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::string RealToText(int decimals, double value) {
  // The value is rounded from its exact binary value, half away from zero:
  // 0.125 with 2 decimals gives 0.13 (as Delphi's Str does), 2.675 gives 2.67
  // because the double below 2.675 is what the program holds. std::to_chars
  // is locale-free; printing every digit of the exact value first lets us
  // round the decimal digits ourselves.
  if (decimals < 0) decimals = 0;
  if (value != value) return "NAN";
  if (value == std::numeric_limits<double>::infinity()) return "INF";
  if (value == -std::numeric_limits<double>::infinity()) return "-INF";

  constexpr int kExactDigits = 1074;  // every double has at most 1074 fraction digits
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);  // also drops the sign of -0.0
  char buf[kExactDigits + 400];
  auto res =
      std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, kExactDigits);
  std::string exact(buf, res.ptr);
  const std::size_t point = exact.find('.');
  std::string int_part = exact.substr(0, point);
  std::string frac_part = exact.substr(point + 1);

  std::string digits;  // integer and kept fraction digits, without the point
  if (static_cast<std::size_t>(decimals) >= frac_part.size()) {
    digits = int_part + frac_part + std::string(decimals - frac_part.size(), '0');
  } else {
    digits = int_part + frac_part.substr(0, decimals);
    if (frac_part[decimals] >= '5') {
      std::size_t k = digits.size();
      while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
      if (k == 0)
        digits.insert(digits.begin(), '1');
      else
        ++digits[k - 1];
    }
  }
  std::string result;
  const std::size_t int_len = digits.size() - decimals;
  result.append(digits, 0, int_len);
  if (decimals > 0) {
    result += '.';
    result.append(digits, int_len, std::string::npos);
  }
  // A value that rounds to zero is written without a minus ("0.00", not
  // "-0.00"): the form should not show a signed zero for -0.001.
  bool all_zero = digits.find_first_not_of('0') == std::string::npos;
  if (negative && !all_zero) result.insert(result.begin(), '-');
  return result;
}

std::string RealToTextCompact(int decimals, double value) {
  std::string s = RealToText(decimals, value);
  // With 0 decimals (never passed by the program) there is no fraction to
  // shorten, and trimming zeros would turn 100 into 1, so the text stays.
  if (decimals <= 0) return s;
  TrimSet(CharSet("0"), s);
  if (s.empty()) return "0";
  if (s.size() == 1 && !(s[0] >= '1' && s[0] <= '9')) return "0";
  if (IsSeparator(s.front())) s.insert(s.begin(), '0');
  if (IsSeparator(s.back())) s.pop_back();
  return s;
}

// ---------------------------------------------------------------- building and searching

std::string RepeatChar(char c, int count) {
  if (count <= 0) return {};
  if (count > kMaxRepeat) count = kMaxRepeat;
  return std::string(static_cast<std::size_t>(count), c);
}

void PadWithChar(std::string& s, char c, int width, bool at_end) {
  if (width > kMaxPadWidth || width <= static_cast<int>(s.size())) return;
  const std::size_t missing = static_cast<std::size_t>(width) - s.size();
  if (at_end)
    s.append(missing, c);
  else
    s.insert(0, missing, c);
}

void PadAlign(std::string& s, int width, int alignment) {
  if (width > kMaxPadWidth || width <= static_cast<int>(s.size())) return;
  if (alignment == 1) {
    const std::size_t before = (static_cast<std::size_t>(width) - s.size()) / 2;
    s.insert(0, before, kBlank);
    PadWithChar(s, kBlank, width, true);
  } else if (alignment >= 2) {
    PadWithChar(s, kBlank, width, false);
  } else {
    // 0, and any negative value the program never passes, is left alignment.
    PadWithChar(s, kBlank, width, true);
  }
}

std::string PadAlignCopy(std::string_view s, int width, int alignment) {
  std::string r(s);
  PadAlign(r, width, alignment);
  return r;
}

std::string ReplaceFirst(std::string_view s, std::string_view pattern,
                         std::string_view replacement) {
  std::string r(s);
  if (pattern == replacement || s.empty() || pattern.empty()) return r;
  const std::size_t at = r.find(pattern);
  if (at != std::string::npos) r.replace(at, pattern.size(), replacement);
  return r;
}

void ReplaceChars(bool in_set, const CharSet& set, char c, std::string& s) {
  for (char& ch : s)
    if (set.Has(ch) == in_set) ch = c;
}

Field GetField(const CharSet& delimiters, std::string_view s, int n) {
  Field result;
  // Indexes outside 0..255 (never passed by the program) find nothing.
  if (n < 0 || n > 255) return result;
  std::string_view t = TrimBlanksView(s);
  if (t.empty()) return result;
  t = TrimBlanksView(TrimSetView(delimiters, TrimBlanksView(t)));
  if (n == 0) {
    result.found = true;
    result.text = std::string(t);
    return result;
  }
  if (t.empty()) return result;
  int counted = 0;
  std::size_t run_begin = 0;
  for (std::size_t i = 0; i <= t.size(); ++i) {
    if (i < t.size() && !delimiters.Has(t[i])) continue;
    if (i > run_begin) {  // a run of zero length is no field
      if (++counted == n) {
        result.found = true;
        result.text = TrimCopy(t.substr(run_begin, i - run_begin));
        return result;
      }
    }
    run_begin = i + 1;
  }
  return result;
}

int CharRunLength(std::string_view s, int pos, char c) {
  // A position below 1 (never passed by the program) gives 0.
  if (pos < 1 || static_cast<std::size_t>(pos) > s.size()) return 0;
  int count = 0;
  for (std::size_t i = static_cast<std::size_t>(pos) - 1; i < s.size() && s[i] == c; ++i) ++count;
  return count;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  // Lists run to thousands of lines: size the vector once.
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* stop = p;
    while (stop < end && *stop != '\r' && *stop != '\n') ++stop;
    lines.emplace_back(p, static_cast<std::size_t>(stop - p));
    if (stop == end) break;
    p = stop + ((*stop == '\r' && stop + 1 < end && stop[1] == '\n') ? 2 : 1);
  }
  return lines;
}

bool LineReader::Next(std::string_view& line) {
  if (p_ >= end_) return false;
  const char* stop = p_;
  while (stop < end_ && *stop != '\r' && *stop != '\n') ++stop;
  line = std::string_view(p_, static_cast<std::size_t>(stop - p_));
  p_ = stop == end_ ? end_ : stop + ((*stop == '\r' && stop + 1 < end_ && stop[1] == '\n') ? 2 : 1);
  return true;
}

std::size_t CountLines(std::string_view text) {
  LineReader reader(text);
  std::size_t n = 0;
  for (std::string_view line; reader.Next(line);) ++n;
  return n;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
  std::size_t total = 0;
  for (const std::string& line : lines) total += line.size() + 2;
  std::string r;
  r.reserve(total);
  for (const std::string& line : lines) {
    r += line;
    r += "\r\n";
  }
  return r;
}

}  // namespace kw
