/*
 * Turns Windows-1251 text and figures into JSON values that callers put straight into their
 * output.
 */
#include "cli/json.h"

#include <cmath>

#include "util/cp1251.h"
#include "util/strings.h"

namespace kw {

std::string JsonString(const std::string& cp1251) {
  std::string s = Cp1251ToUtf8(cp1251);
  std::string out = "\"";
  // Runs over UTF-8 bytes: those of 0x80 and above belong to longer characters and pass unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          static const char* hex = "0123456789abcdef";
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";  // sums of absurd figures in hand-made files
  std::string s = RealToTextCompact(2, value);
  // A small negative such as -0.001 rounds to "-0", which is written as plain zero.
  return s == "-0" ? "0" : s;
}

}  // namespace kw
