/*
 * Checks the conversions between Windows-1251 and UTF-8 against two expected tables, one of code
 * points and one of UTF-8 bytes. Single characters are tested first, then the whole table in both
 * directions, then ordinary text, edge cases and the compile-time literal. Conversion to UTF-8
 * returns a plain string, while the way back returns an optional that is empty when the input is
 * malformed or has a character outside the table. Bytes are cast to unsigned char before
 * comparison, because a plain char may be signed.
 */
#include "util/cp1251.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "support/temp_dir.h"
#include "util/cp1251_table.h"

namespace kw {
namespace {

using namespace std::string_view_literals;

// Expected data produced once with Python 3's own 'cp1251' codec, independent
// of src/util/cp1251_table.h:
//   [ord(bytes([b]).decode('cp1251')) for b in range(256)]
// with 0x98 (undefined in Python's codec) set to U+0098 by our rule.
constexpr std::array<char32_t, 256> kExpectedCodePoints = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007,  // 00
    0x0008, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x000E, 0x000F,  // 08
    0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0017,  // 10
    0x0018, 0x0019, 0x001A, 0x001B, 0x001C, 0x001D, 0x001E, 0x001F,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x007F,  // 78
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// The same 256 characters in UTF-8, from Python:
//   ''.join(bytes([b]).decode('cp1251') if b != 0x98 else '\x98'
//           for b in range(256)).encode('utf-8')
constexpr std::string_view kExpectedUtf8 =
    "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"  // 00
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F"  // 10
    "\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F"  // 20
    "\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F"  // 30
    "\x40\x41\x42\x43\x44\x45\x46\x47\x48\x49\x4A\x4B\x4C\x4D\x4E\x4F"  // 40
    "\x50\x51\x52\x53\x54\x55\x56\x57\x58\x59\x5A\x5B\x5C\x5D\x5E\x5F"  // 50
    "\x60\x61\x62\x63\x64\x65\x66\x67\x68\x69\x6A\x6B\x6C\x6D\x6E\x6F"  // 60
    "\x70\x71\x72\x73\x74\x75\x76\x77\x78\x79\x7A\x7B\x7C\x7D\x7E\x7F"  // 70
    "\xD0\x82\xD0\x83\xE2\x80\x9A\xD1\x93\xE2\x80\x9E\xE2\x80\xA6\xE2\x80\xA0\xE2\x80\xA1\xE2\x82"
    "\xAC\xE2\x80\xB0\xD0\x89\xE2\x80\xB9\xD0\x8A\xD0\x8C\xD0\x8B\xD0\x8F"  // 80
    "\xD1\x92\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\xA2\xE2\x80\x93\xE2\x80\x94"
    "\xC2\x98\xE2\x84\xA2\xD1\x99\xE2\x80\xBA\xD1\x9A\xD1\x9C\xD1\x9B\xD1\x9F"  // 90
    "\xC2\xA0\xD0\x8E\xD1\x9E\xD0\x88\xC2\xA4\xD2\x90\xC2\xA6\xC2\xA7\xD0\x81\xC2\xA9\xD0\x84\xC2"
    "\xAB\xC2\xAC\xC2\xAD\xC2\xAE\xD0\x87"  // A0
    "\xC2\xB0\xC2\xB1\xD0\x86\xD1\x96\xD2\x91\xC2\xB5\xC2\xB6\xC2\xB7\xD1\x91\xE2\x84\x96\xD1\x94"
    "\xC2\xBB\xD1\x98\xD0\x85\xD1\x95\xD1\x97"  // B0
    "\xD0\x90\xD0\x91\xD0\x92\xD0\x93\xD0\x94\xD0\x95\xD0\x96\xD0\x97\xD0\x98\xD0\x99\xD0\x9A\xD0"
    "\x9B\xD0\x9C\xD0\x9D\xD0\x9E\xD0\x9F"  // C0
    "\xD0\xA0\xD0\xA1\xD0\xA2\xD0\xA3\xD0\xA4\xD0\xA5\xD0\xA6\xD0\xA7\xD0\xA8\xD0\xA9\xD0\xAA\xD0"
    "\xAB\xD0\xAC\xD0\xAD\xD0\xAE\xD0\xAF"  // D0
    "\xD0\xB0\xD0\xB1\xD0\xB2\xD0\xB3\xD0\xB4\xD0\xB5\xD0\xB6\xD0\xB7\xD0\xB8\xD0\xB9\xD0\xBA\xD0"
    "\xBB\xD0\xBC\xD0\xBD\xD0\xBE\xD0\xBF"  // E0
    "\xD1\x80\xD1\x81\xD1\x82\xD1\x83\xD1\x84\xD1\x85\xD1\x86\xD1\x87\xD1\x88\xD1\x89\xD1\x8A\xD1"
    "\x8B\xD1\x8C\xD1\x8D\xD1\x8E\xD1\x8F"  // F0
    ""sv;

// The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would never
// end. The first byte is NUL, so the result must be handled by its size, not as a C string.
std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// The size follows from the code points: 128 ASCII characters take one byte, 110 take two and 18,
// those from U+0800 up, take three, so 128 + 220 + 54 = 402. It also shows that the sv suffix is
// in place: a view made from a plain character pointer would end at the leading NUL with size 0.
TEST(Cp1251Test, ExpectedDataIsComplete) {
  EXPECT_EQ(kExpectedUtf8.size(), 402u);
  EXPECT_EQ(kExpectedCodePoints[0x98], 0x0098u);
}

TEST(Cp1251Test, TableMatchesPythonCodecForEveryByte) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(Cp1251ToCodePoint(static_cast<unsigned char>(b)), kExpectedCodePoints[b]);
    // This form of the inverse gives the byte as a number, so it compares with b directly. The one
    // below gives an optional char, which must be checked before it is read and cast: where char
    // is signed, byte 0xC0 would otherwise compare as -64.
    EXPECT_EQ(CodePointToCp1251Byte(kExpectedCodePoints[b]), b);
    auto back = CodePointToCp1251(kExpectedCodePoints[b]);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(static_cast<unsigned char>(*back), b);
  }
}

TEST(Cp1251Test, WholeTableToUtf8AndBack) {
  const std::string all = AllBytes();
  const std::string utf8 = Cp1251ToUtf8(all);
  EXPECT_EQ(utf8, kExpectedUtf8);
  // The way back starts from the expected bytes and not from the result above, so matching
  // mistakes in the two directions cannot cancel out.
  auto back = Utf8ToCp1251(kExpectedUtf8);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, all);
}

TEST(Cp1251Test, EachByteAloneToUtf8) {
  // Byte by byte, so a failure names the byte.
  std::size_t offset = 0;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string one = Cp1251ToUtf8(std::string(1, static_cast<char>(b)));
    // The bound is checked before the slice is taken, because substr throws once the offset is
    // past the end. The offset moves by the size of each result: the 128 ASCII bytes bring it to
    // 128, and byte 0x80 takes two bytes, so 0x81 is compared from 130.
    ASSERT_LE(offset + one.size(), kExpectedUtf8.size());
    EXPECT_EQ(one, kExpectedUtf8.substr(offset, one.size()));
    offset += one.size();
  }
  // Every expected byte must have been used; a shorter total would mean that some of the text was
  // never compared.
  EXPECT_EQ(offset, kExpectedUtf8.size());
}

TEST(Cp1251Test, RussianText) {
  // Fifteen characters become fifteen bytes, although the UTF-8 source takes 27: ten Cyrillic
  // letters of two bytes, the three-byte № and four ASCII characters. That is why the indexes
  // below count characters.
  const std::string w = test::W("Акт-Наряд №5 ёЁ");
  EXPECT_EQ(w.size(), 15u);
  EXPECT_EQ(static_cast<unsigned char>(w[0]), 0xC0);   // А
  EXPECT_EQ(static_cast<unsigned char>(w[10]), 0xB9);  // №
  EXPECT_EQ(static_cast<unsigned char>(w[13]), 0xB8);  // ё
  EXPECT_EQ(static_cast<unsigned char>(w[14]), 0xA8);  // Ё
  EXPECT_EQ(Cp1251ToUtf8(w), "Акт-Наряд №5 ёЁ");
}

TEST(Cp1251Test, EmptyText) {
  EXPECT_EQ(Cp1251ToUtf8(""), "");
  // Empty input is a success with an empty string, which callers must be able to tell from the
  // empty optional of a failure.
  auto r = Utf8ToCp1251("");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, "");
}

TEST(Cp1251Test, EmbeddedNulSurvives) {
  // The length is given because the constructor would otherwise stop at the NUL and leave just
  // "a".
  const std::string s("a\0b", 3);
  EXPECT_EQ(Cp1251ToUtf8(s), s);
  EXPECT_EQ(Utf8ToCp1251(s), s);
}

TEST(Cp1251Test, UnrepresentableCharactersFail) {
  const char* cases[] = {
      "é",                 // U+00E9, Latin-1 but not in Windows-1251
      "Ā",                 // U+0100
      "€ и ✓",             // U+2713 at the end
      "\xF0\x9F\x98\x80",  // U+1F600, four bytes
      "\xC2\x80",          // U+0080: only U+0098 of the C1 controls is mapped
      "\xC2\x81",
      "\xEF\xBB\xBF",  // byte order mark
  };
  // These are well-formed UTF-8, so they fail for want of a table entry. One such character fails
  // the whole text: in the third case the euro sign and the letter before the last character
  // convert, yet no partial result comes back. The byte order mark is not skipped either.
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(Utf8ToCp1251(c).has_value());
  }
  EXPECT_FALSE(CodePointToCp1251(0x00E9).has_value());
  EXPECT_FALSE(CodePointToCp1251(0x0080).has_value());
  EXPECT_FALSE(CodePointToCp1251(0x10FFFF).has_value());
  // Both neighbours are mapped, U+0401 to byte 0xA8 and U+0451 to 0xB8, so a plain range test over
  // the Cyrillic block would wrongly accept these two.
  EXPECT_FALSE(CodePointToCp1251(0x0400).has_value());  // Ѐ, just below А..я
  EXPECT_FALSE(CodePointToCp1251(0x0450).has_value());  // ѐ, just above
}

// Some cases would give a mapped character if only their bits were joined: C0 80 gives U+0000, C1
// BF gives U+007F and E0 80 AF gives U+002F. The table lookup alone would let them through, so the
// decoder itself must refuse overlong forms. F4 90 80 80 would give 0x110000, one past the last
// code point.
TEST(Cp1251Test, InvalidUtf8Fails) {
  const std::string_view cases[] = {
      "\x80"sv,                  // stray continuation byte
      "a\xBF"sv,                 // stray continuation after ASCII
      "\xD0"sv,                  // truncated two-byte sequence
      "\xD0 "sv,                 // lead byte followed by a non-continuation
      "\xE2\x84"sv,              // truncated three-byte sequence (№ is E2 84 96)
      "\xC0\x80"sv,              // overlong NUL
      "\xC1\xBF"sv,              // overlong
      "\xE0\x80\xAF"sv,          // overlong "/"
      "\xED\xA0\x80"sv,          // surrogate U+D800
      "\xF4\x90\x80\x80"sv,      // above U+10FFFF
      "\xF8\x88\x80\x80\x80"sv,  // five-byte form
      "\xFF"sv,
      "\xFE"sv,
  };
  for (std::string_view c : cases) {
    // The bytes are not valid text, so the trace prints them in escaped form to keep a failure
    // message readable.
    SCOPED_TRACE(testing::PrintToString(std::string(c)));
    EXPECT_FALSE(Utf8ToCp1251(c).has_value());
  }
}

// U+0098 needs two bytes in UTF-8: its top bits 10 go into the lead byte, C0 + 2 = C2, and the low
// six bits into 80 + 18 = 98. Text holding this byte survives conversion in both directions only
// while the two tables agree on it.
TEST(Cp1251Test, CodePointOfUnassignedByteRoundTrips) {
  EXPECT_EQ(Cp1251ToUtf8("\x98"), "\xC2\x98");
  EXPECT_EQ(Utf8ToCp1251("\xC2\x98"), std::string("\x98"));
  EXPECT_EQ(CodePointToCp1251(0x0098), '\x98');
}

TEST(Cp1251Test, CompileTimeLiteral) {
  using namespace kw::literals;
  // The literal must give the same bytes as the run-time conversion. Its size counts characters
  // without the closing NUL: three here, where the UTF-8 source has six bytes.
  EXPECT_EQ(std::string("Ёж №"_w), test::W("Ёж №"));
  EXPECT_EQ("Акт"_w.size(), 3u);
}

}  // namespace
}  // namespace kw
