/*
 * Converts text between Windows-1251 and UTF-8, going through one Unicode code point at a time.
 * The code page itself comes from the shared table; here are only the UTF-8 encoder and a strict
 * decoder. Towards UTF-8 every byte converts, while the way back gives up on the whole text at the
 * first bad sequence or unmappable character.
 */
#include "util/cp1251.h"

#include <cstddef>

#include "util/cp1251_table.h"

namespace kw {

namespace {

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For example U+0410 gives 0xD0 0x90: the top five bits go into the lead byte, the low six
    // into the continuation byte.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one code point at text[i] and advances i; false for anything that
// is not well-formed UTF-8 (stray or missing continuation bytes, overlong
// forms, surrogates, values above U+10FFFF).
bool DecodeUtf8(std::string_view text, std::size_t& i, char32_t& cp) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t extra = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    cp = lead;
    ++i;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
    min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
    min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
    min = 0x10000;
  } else {
    return false;
  }
  // Checked before the loop so that byte(i + k) stays inside the text.
  if (text.size() - i <= extra) return false;  // truncated sequence
  for (std::size_t k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80. On failure i has not
  // moved.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += extra + 1;
  return true;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  // Two bytes suit Cyrillic letters; characters such as U+2116 take three, and the string then
  // grows.
  out.reserve(text.size() * 2);
  for (char c : text) AppendUtf8(Cp1251ToCodePoint(static_cast<unsigned char>(c)), out);
  return out;
}

std::optional<std::string> Utf8ToCp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    if (!DecodeUtf8(text, i, cp)) return std::nullopt;
    std::optional<char> b = CodePointToCp1251(cp);
    if (!b) return std::nullopt;
    out += *b;
  }
  return out;
}

std::optional<char> CodePointToCp1251(char32_t cp) {
  const int b = CodePointToCp1251Byte(cp);
  if (b < 0) return std::nullopt;
  return static_cast<char>(b);
}

}  // namespace kw
