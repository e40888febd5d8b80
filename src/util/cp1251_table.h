// The Windows-1251 code page, shared by the run-time conversion and the
// compile-time literals. 0x98 is unassigned; it maps to U+0098 so that no
// byte is ever lost on a round trip.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kw {

inline constexpr std::array<char32_t, 64> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// The Unicode code point of a Windows-1251 byte.
constexpr char32_t Cp1251ToCodePoint(unsigned char b) {
  if (b < 0x80) return b;
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return kCp1251High[b - 0x80];
}

// The byte of a code point, or -1 when Windows-1251 cannot hold it.
constexpr int CodePointToCp1251Byte(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
  for (std::size_t i = 0; i < kCp1251High.size(); ++i)
    if (kCp1251High[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

// Russian text in UTF-8 sources, turned into Windows-1251 bytes by the
// compiler: "Акт"_w is a std::string_view of three Windows-1251 bytes.
template <std::size_t N>
struct Cp1251Literal {
  char data[N] = {};
  std::size_t size = 0;
  consteval Cp1251Literal(const char (&s)[N]) {
    std::size_t i = 0;
    while (i + 1 < N) {
      auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
      char32_t cp = 0;
      unsigned char c = at(i);
      if (c < 0x80) {
        cp = c;
        i += 1;
      } else if ((c & 0xE0) == 0xC0) {
        cp = (char32_t(c & 0x1F) << 6) | (at(i + 1) & 0x3F);
        i += 2;
      } else if ((c & 0xF0) == 0xE0) {
        cp = (char32_t(c & 0x0F) << 12) | (char32_t(at(i + 1) & 0x3F) << 6) | (at(i + 2) & 0x3F);
        i += 3;
      } else {
        throw "text outside Windows-1251";
      }
      int b = CodePointToCp1251Byte(cp);
      if (b < 0) throw "text outside Windows-1251";
      data[size++] = static_cast<char>(b);
    }
  }
};

namespace literals {
template <Cp1251Literal L>
constexpr std::string_view operator""_w() {
  return {L.data, L.size};
}
}  // namespace literals

}  // namespace kw
