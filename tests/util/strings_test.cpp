/*
 * Checks the byte-level rules of the string helpers in kw: trimming, upper-casing, Windows/DOS
 * recoding, number parsing and formatting, padding, field lookup and line splitting. Most tests
 * run a local table of inputs and expected results through one helper, with SCOPED_TRACE naming
 * the row that fails. Helpers that change a string in place get a fresh copy of the input, and
 * where a copying twin is tested too, it must give the same answer. Russian text goes through W,
 * which yields one Windows-1251 byte per letter, so results can be compared with numeric codes.
 * The tests do not depend on each other's order; the only process-wide state changed here is
 * LC_NUMERIC, which the locale test puts back.
 */
#include "util/strings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kw {
namespace {

using test::W;

// Takes an int so that codes above 127 can be written as plain numbers; the cast turns them into
// the matching char even where char is signed.
std::string Byte(int b) {
  return std::string(1, static_cast<char>(b));
}

// ---------------------------------------------------------------- trimming

TEST(StringsTrimTest, Blanks) {
  struct Case {
    // The expected results stand in the order both ends, right end only, left end only, which is
    // also the order of the checks in the loop.
    std::string in, both, right, left;
  };
  const Case cases[] = {
      {"", "", "", ""},
      {"   ", "", "", ""},
      {"  a b  ", "a b", "  a b", "a b  "},
      {"\tx ", "\tx", "\tx", "\tx "},  // a tab is not a blank
      {" x\t", "x\t", " x\t", "x\t"},
      {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},  // nor is the non-breaking space
      {" \r\n", "\r\n", " \r\n", "\r\n"},                    // nor a line break
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // The in-place functions overwrite their argument, so s is reloaded from c.in before each of
    // them; otherwise the right and left checks would start from text that is already trimmed.
    std::string s = c.in;
    TrimBlanks(s);
    EXPECT_EQ(s, c.both);
    EXPECT_EQ(TrimCopy(c.in), c.both);
    s = c.in;
    TrimRightBlanks(s);
    EXPECT_EQ(s, c.right);
    s = c.in;
    TrimLeftBlanks(s);
    EXPECT_EQ(s, c.left);
  }
}

TEST(StringsTrimTest, EdgeCases) {
  EXPECT_EQ(TrimCopy("\tabc"), "\tabc");
  EXPECT_EQ(TrimCopy("     "), "");
}

TEST(StringsTrimTest, Sets) {
  const CharSet zero("0");
  const CharSet delims("=|");
  struct Case {
    // A pointer, so that the rows share the two sets above rather than each holding its own.
    const CharSet* set;
    std::string in, both, right, left;
  };
  const Case cases[] = {
      {&zero, "00100", "1", "001", "100"},
      {&zero, "000", "", "", ""},
      {&zero, "0.500", ".5", "0.5", ".500"},
      {&delims, "=|a=b|=", "a=b", "=|a=b", "a=b|="},
      {&delims, " =a= ", " =a= ", " =a= ", " =a= "},  // blanks are not in the set
      {&zero, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    std::string s = c.in;
    TrimSet(*c.set, s);
    EXPECT_EQ(s, c.both);
    EXPECT_EQ(TrimSetCopy(*c.set, c.in), c.both);
    s = c.in;
    TrimRightSet(*c.set, s);
    EXPECT_EQ(s, c.right);
    s = c.in;
    TrimLeftSet(*c.set, s);
    EXPECT_EQ(s, c.left);
  }
}

TEST(StringsTrimTest, SetWithHighBytesAndNul) {
  CharSet set;
  // Where char is signed, 0xFF is -1, so a set that used the plain char as an index would look in
  // the wrong place. NUL must work as an ordinary member too, not as the end of the text.
  set.Add('\xFF');
  set.Add('\0');
  // The length 5 is needed: without it the constructor would stop at the first NUL and s would
  // hold only the 0xFF byte.
  std::string s = std::string("\xFF\0a\0\xFF", 5);
  TrimSet(set, s);
  EXPECT_EQ(s, "a");
}

// ---------------------------------------------------------------- case

TEST(StringsUpperTest, EdgeCases) {
  EXPECT_EQ(UpperCopy(W("ёлка Tree")), W("ЁЛКА TREE"));
  // These Ukrainian and Belarusian letters do have capitals in Windows-1251, but they are outside
  // the set that changes, so they must come back as they were.
  EXPECT_EQ(UpperCopy(W("ў і ї є ґ")), W("ў і ї є ґ"));
}

// The 59 letters are 26 Latin ones, the 32 Russian ones at 224..255 and "ё" at 184. The first two
// groups move down by 32, as 'a' 97 to 65 and 224 to 192; "ё" moves by 16, to 168. The count and
// the per-byte checks together show that no other byte is touched.
TEST(StringsUpperTest, ExactlyFiftyNineLettersChange) {
  int changed = 0;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    // Without the cast to unsigned char, results above 127 would be negative where char is signed
    // and could never equal b.
    const auto u = static_cast<unsigned char>(UpperChar(c));
    if (u != b) ++changed;
    if (b >= 'a' && b <= 'z') {
      EXPECT_EQ(u, b - 32) << b;
    } else if (b >= 224) {
      EXPECT_EQ(u, b - 32) << b;
    } else if (b == 184) {
      EXPECT_EQ(u, 168);
    } else {
      EXPECT_EQ(u, b) << b;
    }
  }
  EXPECT_EQ(changed, 59);
}

TEST(StringsUpperTest, InPlaceAndCopyAgree) {
  // Holds every byte value once, starting with NUL, so the comparison below also fails if either
  // function stops at a NUL. It shows only that the two agree; which bytes change is checked in
  // the test above.
  const std::string all = [] {
    std::string s;
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
  }();
  std::string s = all;
  MakeUpper(s);
  EXPECT_EQ(s, UpperCopy(all));
  EXPECT_EQ(UpperCopy(W("абвгдеёжзийклмнопрстуфхцчшщъыьэюя")),
            W("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"));
  EXPECT_EQ(UpperCopy(W("№° «ђ»")), W("№° «ђ»"));  // not among the 59 letters
  EXPECT_EQ(UpperCopy(""), "");
}

// ---------------------------------------------------------------- code pages

TEST(StringsCodePageTest, EdgeCases) {
  std::string s = W("Ёж");
  WinToDos(s);
  // ASSERT rather than EXPECT, because the next lines index s[0] and s[1]. Two letters must give
  // two bytes.
  ASSERT_EQ(s.size(), 2u);
  // "Ё" keeps its Windows code 168, while "ж" goes from 230 to 166 like the other letters of its
  // run.
  EXPECT_EQ(static_cast<unsigned char>(s[0]), 168);
  EXPECT_EQ(static_cast<unsigned char>(s[1]), 166);
  std::string d = Byte(241);  // DOS ё
  DosToWin(d);
  EXPECT_EQ(d, Byte(241));
}

TEST(StringsCodePageTest, LettersMapByThePublishedTable) {
  // Windows-1251 -> DOS 866 for a few letters, checked by hand against cp866.
  struct Case {
    int win, dos;
  };
  // The rows bracket the runs of the mapping: 192..239 move down by 64 (192 to 128, 239 to 175),
  // and 240..255 by only 16 (240 to 224, 255 to 239). The gap exists because DOS 866 keeps its
  // pseudographics at 176..223.
  const Case cases[] = {{192, 128}, {207, 143}, {223, 159}, {224, 160},
                        {239, 175}, {240, 224}, {255, 239}};
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<unsigned char>(WinToDosChar(static_cast<char>(c.win))), c.dos);
    EXPECT_EQ(static_cast<unsigned char>(DosToWinChar(static_cast<char>(c.dos))), c.win);
  }
}

TEST(StringsCodePageTest, OnlyTheSixtyFourLettersChange) {
  int win_changed = 0, dos_changed = 0;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    if (static_cast<unsigned char>(WinToDosChar(c)) != b) ++win_changed;
    if (static_cast<unsigned char>(DosToWinChar(c)) != b) ++dos_changed;
    // The round trip is checked for letters only, since lower bytes need not survive it: 168 stays
    // 168 on the way to DOS, where that is the code of "и", and so comes back as 232.
    if (b >= 192) {
      EXPECT_EQ(static_cast<unsigned char>(DosToWinChar(WinToDosChar(c))), b) << b;
    }
  }
  // From Windows the changed bytes are 192..255. From DOS they are 128..175 and 224..239, 48 + 16,
  // which is 64 again.
  EXPECT_EQ(win_changed, 64);
  EXPECT_EQ(dos_changed, 64);
  // Passed through in both directions: Ё, ё, №, °, NBSP, ASCII.
  for (int b : {168, 184, 185, 176, 160, 65, 48, 0, 127}) {
    EXPECT_EQ(static_cast<unsigned char>(WinToDosChar(static_cast<char>(b))), b);
  }
  // DOS pseudographics and DOS Ё/ё are left alone.
  for (int b : {176, 179, 196, 218, 223, 240, 241, 255}) {
    // 176, 223 and 240 lie just outside the DOS letter runs 128..175 and 224..239, so a range that
    // is off by one shows up here.
    EXPECT_EQ(static_cast<unsigned char>(DosToWinChar(static_cast<char>(b))), b);
  }
}

TEST(StringsCodePageTest, EachByteConvertedOnce) {
  // Windows "р" (240) becomes DOS 224, which is Windows "а"; it must not be converted again.
  std::string s = Byte(240) + Byte(224);
  WinToDos(s);
  EXPECT_EQ(s, Byte(224) + Byte(160));
  // The way back has the same trap: 160 becomes 224, which is itself the DOS code of "р" and must
  // not go on to 240.
  DosToWin(s);
  EXPECT_EQ(s, Byte(240) + Byte(224));
}

TEST(StringsCodePageTest, RecodeStrings) {
  std::vector<std::string> lines = {W("Акт"), "", W("ёж 1")};
  const std::vector<std::string> original = lines;
  // Direction 0 is Windows to DOS. The strings are changed in place, and the empty one keeps its
  // position in the list.
  RecodeStrings(0, &lines);
  std::string dos0 = original[0];
  WinToDos(dos0);
  EXPECT_EQ(lines[0], dos0);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(static_cast<unsigned char>(lines[2][0]), 184);  // ё is not converted
  RecodeStrings(1, &lines);
  // The full round trip works for this text because "ё" (184), digits and blanks pass through both
  // ways unchanged.
  EXPECT_EQ(lines, original);
  // Puts the list back into DOS form, so that the call with -5 has something to convert.
  RecodeStrings(0, &lines);
  RecodeStrings(-5, &lines);  // any non-zero value converts back
  EXPECT_EQ(lines, original);

  RecodeStrings(0, nullptr);  // a null list is left alone
  std::vector<std::string> empty;
  RecodeStrings(0, &empty);
  EXPECT_TRUE(empty.empty());
}

// ---------------------------------------------------------------- number parsing

TEST(StringsNumberTest, EdgeCases) {
  EXPECT_EQ(TextToReal("2.5", 0), 2.5);
  // The second argument is what comes back when the text as a whole is not a number. Reading as
  // far as possible would give 1 here, and 12 for "12a" below.
  EXPECT_EQ(TextToReal("1,5", 7), 7);
  EXPECT_EQ(TextToReal("", 3), 3);
  EXPECT_EQ(TextToInt("12a", -1), -1);
  EXPECT_EQ(TextToInt("  42  ", 0), 42);
}

TEST(StringsNumberTest, TextToRealAccepted) {
  struct Case {
    const char* text;
    double value;
  };
  // Blanks around the number, a sign, and a point with digits on only one side are all accepted. A
  // value too small for a double is accepted as 0, whereas one too large is rejected: compare
  // "1e-400" here with "1e400" in the next test.
  const Case cases[] = {
      {"0", 0},
      {"2.5", 2.5},
      {"-2.5", -2.5},
      {"+2.5", 2.5},
      {" 12 ", 12},
      {"007", 7},
      {".5", 0.5},
      {"5.", 5},
      {"-.5", -0.5},
      {"+5.", 5},
      {"1e3", 1000},
      {"1E3", 1000},
      {"1e+3", 1000},
      {"1.5e-2", 0.015},
      {"2.e1", 20},
      {".5e1", 5},
      {"-0", 0},
      {"0.1", 0.1},
      {"123456789012", 123456789012.0},
      {"1e-400", 0},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"0.000000000000000000000000000001e-300", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // -99 is not the value of any row, so a text that is wrongly rejected cannot pass by accident.
    // The comparison is exact: "0.1" must give the very double the compiler makes of 0.1.
    EXPECT_EQ(TextToReal(c.text, -99), c.value);
  }
  // -0.0 == 0.0 is true, so the table cannot tell whether the sign was kept; signbit can.
  EXPECT_TRUE(std::signbit(TextToReal("-0", 1)));
}

TEST(StringsNumberTest, TextToRealRejected) {
  // Several of these would get through a bare strtod: it skips a leading tab and takes "0x10",
  // "inf" and "nan". The literal for the non-breaking space is split in two because "\xA01" would
  // be read as one hex escape.
  const char* cases[] = {
      "",
      "   ",
      "1,5",
      "12a",
      "a12",
      "-",
      "+",
      ".",
      "-.",
      "e5",
      "1e",
      "1e+",
      "1e-",
      "1e5.",
      "1.2.3",
      "--1",
      "+-1",
      "1 2",
      "\t1",
      "1\t",
      "0x10",
      "$10",
      "inf",
      "-inf",
      "INF",
      "nan",
      "NaN",
      "infinity",
      "1e400",
      "-1e400",
      "1d5",
      "1_000",
      "\xA0"
      "1",
      "١",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_EQ(TextToReal(c, -99), -99);
  }
}

TEST(StringsNumberTest, TextToIntAccepted) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // The sign comes before the hex prefix, and the range is tested on the signed result:
  // "-$80000000" is the lowest int32 and accepted, while "$80000000" is one too large and
  // rejected. Leading zeros do not count against the length.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"-42", -42},
      {"+42", 42},
      {"  7 ", 7},
      {"0007", 7},
      {"$10", 16},
      {"$ff", 255},
      {"$FF", 255},
      {"0x1F", 31},
      {"0X1f", 31},
      {"-$10", -16},
      {"+0x10", 16},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"$7FFFFFFF", 2147483647},
      {"-$80000000", std::numeric_limits<std::int32_t>::min()},
      {"00000000000000000000001", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextToInt(c.text, -99), c.value);
  }
}

TEST(StringsNumberTest, TextToIntRejected) {
  // Hex is read as a magnitude, not as a bit pattern, so "$FFFFFFFF" is out of range rather than
  // -1. Values must not wrap either: "0x100000000" cut to 32 bits would be 0, and
  // "99999999999999999999" does not fit even in 64 bits.
  const char* cases[] = {
      "",
      "  ",
      "12a",
      "a12",
      "1.0",
      "1e3",
      "1,0",
      "-",
      "+",
      "$",
      "0x",
      "-$",
      "$-1",
      "0x-1",
      "$g",
      "0xg",
      "x10",
      "--1",
      "1 2",
      "\t1",
      "2147483648",
      "-2147483649",
      "$80000000",
      "$FFFFFFFF",
      "99999999999999999999",
      "0x100000000",
      "٣",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_EQ(TextToInt(c, -99), -99);
  }
}

// ---------------------------------------------------------------- number formatting

TEST(StringsFormatTest, EdgeCases) {
  // The number of decimals is the first argument and the value the second, here and in
  // RealToTextCompact.
  EXPECT_EQ(RealToText(2, 3.14159), "3.14");
  EXPECT_EQ(RealToTextCompact(2, 10), "10");
}

TEST(StringsFormatTest, RealToText) {
  struct Case {
    int decimals;
    double value;
    const char* text;
  };
  // Rounding goes by the exact value the double holds, with only true ties going away from zero.
  // Scaling first would break this: 2.675 * 100 in doubles is exactly 267.5 and would round up to
  // "2.68". The minus sign depends on the rounded digits, so -0.001 loses it and -0.005, which
  // becomes "-0.01", keeps it.
  const Case cases[] = {
      {2, 0, "0.00"},
      {2, 150, "150.00"},
      {2, -20, "-20.00"},
      {2, 2.5, "2.50"},
      {3, 1.0 / 3, "0.333"},
      {3, 2.0 / 3, "0.667"},
      {0, 2.4, "2"},
      {0, 2.5, "3"},  // exact ties round away from zero
      {0, -2.5, "-3"},
      {2, 0.125, "0.13"},
      {2, -0.125, "-0.13"},
      {3, 0.0625, "0.063"},
      {2, 2.675, "2.67"},   // the double is 2.67499999...
      {2, 1.005, "1.00"},   // the double is 1.00499999...
      {2, 9.995, "9.99"},   // the double is 9.99499999...
      {2, 9.996, "10.00"},  // carry into a new digit
      {2, 99.999, "100.00"},
      {1, -0.96, "-1.0"},
      {2, -0.001, "0.00"},  // no "-0.00"
      {2, -0.0, "0.00"},
      {3, -0.0004, "0.000"},
      {2, -0.005, "-0.01"},  // the double is just above 0.005 in magnitude
      {-1, 2.5, "3"},        // negative decimals count as 0
      {2, 1e15, "1000000000000000.00"},
      {2, 123456.789, "123456.79"},
      {5, 1e-5, "0.00001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RealToText(c.decimals, c.value), c.text);
  }
}

TEST(StringsFormatTest, RealToTextLargeAndTinyValues) {
  const std::string max = RealToText(2, 1.7976931348623157e308);
  // The largest double has 309 digits before the point; the other 3 characters are ".00". No
  // exponent form is used, however long the text gets.
  EXPECT_EQ(max.size(), 309u + 3u);
  EXPECT_EQ(max.substr(0, 5), "17976");
  EXPECT_EQ(max.substr(max.size() - 3), ".00");
  EXPECT_EQ(RealToText(2, 4.9e-324), "0.00");
  EXPECT_EQ(RealToText(2, -4.9e-324), "0.00");
  // 1100 decimals are more than even the smallest double needs (1074), so the tail must be filled
  // with zeros and not cut off by a fixed buffer. The 2 in the size is for "0.".
  const std::string long_fraction = RealToText(1100, 0.5);
  EXPECT_EQ(long_fraction.size(), 2u + 1100u);
  EXPECT_EQ(long_fraction.substr(0, 4), "0.50");
}

TEST(StringsFormatTest, NumbersIgnoreACommaLocale) {
  // Qt may switch LC_NUMERIC to the user's locale; "." must stay the separator.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  const char* names[] = {"ru_RU.UTF-8", "ru_RU.utf8", "ru_RU.CP1251", "ru_RU",
                         "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8",  "fr_FR.utf8"};
  const char* chosen = nullptr;
  for (const char* name : names) {
    // A successful switch is not enough: the locale must really use a comma, or the test would
    // prove nothing. The loop stops with the chosen locale still active.
    if (std::setlocale(LC_NUMERIC, name) != nullptr &&
        std::string(std::localeconv()->decimal_point) == ",") {
      chosen = name;
      break;
    }
  }
  if (chosen == nullptr) {
    // The loop may have switched to a locale that exists but has no decimal comma, so the setting
    // is restored before skipping as well.
    std::setlocale(LC_NUMERIC, saved.c_str());
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  // All results are gathered while the comma locale is active, and the old one is restored before
  // the first check, so that no check runs under the changed locale.
  const double parsed = TextToReal("3.25", 0);
  const double comma = TextToReal("3,25", 0);
  const std::string text = RealToText(2, 3.25);
  const std::string compact = RealToTextCompact(3, 0.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(parsed, 3.25);
  // The 0 is the default passed in: "3,25" is still refused when the C library itself would accept
  // it.
  EXPECT_EQ(comma, 0);
  EXPECT_EQ(text, "3.25");
  EXPECT_EQ(compact, "0.5");
}

TEST(StringsFormatTest, RealToTextCompact) {
  struct Case {
    int decimals;
    double value;
    const char* text;
  };
  // The value is rounded as in RealToText first; then trailing zeros after the point go, and the
  // point too if nothing is left behind it. So 9.9996 with 3 decimals goes from "10.000" to "10",
  // and 0.04 with 1 decimal from "0.0" to "0". Zeros before the point must stay, as in "100".
  const Case cases[] = {
      {3, 8, "8"},
      {3, 2.5, "2.5"},
      {3, 0.75, "0.75"},
      {3, 0, "0"},
      {3, 100, "100"},
      {3, -0.5, "-0.5"},
      {3, 1.0 / 3, "0.333"},
      {3, 1.0 + 1.0 / 3, "1.333"},
      {2, 10, "10"},
      {2, 0.001, "0"},
      {2, -0.001, "0"},
      {2, 0.005, "0.01"},
      {2, 1000.5, "1000.5"},
      {2, -10, "-10"},
      {2, -100.25, "-100.25"},
      {1, 0.04, "0"},
      {1, 7, "7"},
      {3, 0.0004999, "0"},
      {3, 9.9996, "10"},
      {0, 100, "100"},  // 0 decimals: left as RealToText writes it
      {0, 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RealToTextCompact(c.decimals, c.value), c.text);
  }
}

TEST(StringsFormatTest, ParseFormatRoundTrip) {
  // All these values have at most two decimals, so formatting with 2 loses nothing. 0.01 has no
  // exact double, but reading "0.01" must give the same nearest one again.
  for (double v : {0.0, 1.5, -2.25, 150.0, 1234.5, 0.01}) {
    EXPECT_EQ(TextToReal(RealToText(2, v), -1), v);
  }
}

// ---------------------------------------------------------------- building

TEST(StringsBuildTest, RepeatChar) {
  // The count is held to 0..255: larger ones are cut to 255, negative ones give an empty string.
  EXPECT_EQ(RepeatChar('-', 300), std::string(255, '-'));
  EXPECT_EQ(RepeatChar('-', 255), std::string(255, '-'));
  EXPECT_EQ(RepeatChar('-', 254), std::string(254, '-'));
  EXPECT_EQ(RepeatChar('-', -1), "");
  EXPECT_EQ(RepeatChar('-', 0), "");
  EXPECT_EQ(RepeatChar('=', 74), std::string(74, '='));
  EXPECT_EQ(RepeatChar('\xFF', 2), "\xFF\xFF");
}

TEST(StringsBuildTest, PadWithChar) {
  struct Case {
    std::string in;
    char c;
    // The length wanted in total, not the number of characters to add: "7" with width 3 gets two.
    // Unlike the count in RepeatChar, a width above 255 is not cut to 255 but leaves the text
    // unchanged.
    int width;
    bool at_end;
    std::string out;
  };
  const Case cases[] = {
      {"7", '0', 3, false, "007"},
      {"7", '.', 3, true, "7.."},
      {"abc", '*', 3, true, "abc"},
      {"abcd", '*', 3, false, "abcd"},  // never cut
      {"", '-', 2, true, "--"},
      {"x", '-', 256, true, "x"},  // above 255: unchanged
      {"x", '-', 255, true, "x" + std::string(254, '-')},
      {"x", '-', -4, true, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in + "/" + std::to_string(c.width));
    std::string s = c.in;
    PadWithChar(s, c.c, c.width, c.at_end);
    EXPECT_EQ(s, c.out);
  }
}

TEST(StringsBuildTest, PadAlign) {
  struct Case {
    std::string in;
    // Alignment 0 puts the text at the left, 1 in the middle, 2 or more at the right. When
    // centring, half of the missing blanks, rounded down, go in front: "ab" in 5 lacks 3, so 1
    // goes before and 2 after.
    int width, alignment;
    std::string out;
  };
  const Case cases[] = {
      {"ab", 5, 0, "ab   "},
      {"ab", 5, 1, " ab  "},  // the odd blank goes to the end
      {"ab", 6, 1, "  ab  "},
      {"abc", 4, 1, "abc "},
      {"ab", 5, 2, "   ab"},
      {"ab", 5, 7, "   ab"},   // 2 or more: right
      {"ab", 5, -1, "ab   "},  // below 0: left (not used by the program)
      {"", 3, 1, "   "},
      {"", 0, 1, ""},
      {"abcdef", 4, 0, "abcdef"},
      {"abcdef", 4, 1, "abcdef"},
      {"abcdef", 4, 2, "abcdef"},
      {"abcdef", 6, 1, "abcdef"},
      {"ab", 256, 0, "ab"},
      {"ab", 256, 1, "ab"},
      {"ab", 256, 2, "ab"},
      {"ab", 1000, 2, "ab"},
      {"ab", 255, 2, std::string(253, ' ') + "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in + "/" + std::to_string(c.width) + "/" + std::to_string(c.alignment));
    std::string s = c.in;
    PadAlign(s, c.width, c.alignment);
    EXPECT_EQ(s, c.out);
    EXPECT_EQ(PadAlignCopy(c.in, c.width, c.alignment), c.out);
  }
}

TEST(StringsBuildTest, ReplaceFirst) {
  struct Case {
    std::string text, pattern, replacement, out;
  };
  // An empty pattern must change nothing, although std::string::find would report a match at
  // position 0. The replacement is not searched again: "aaa" with "a" to "aa" gives "aaaa" and
  // stops.
  const Case cases[] = {
      {"a-b-c", "-", "+", "a+b-c"},
      {"abc", "b", "b", "abc"},
      {"abc", "", "x", "abc"},
      {"", "a", "b", ""},
      {"abc", "x", "y", "abc"},
      {"abcabc", "bc", "", "aabc"},
      {"@@@@ x", "@@@@", "1234", "1234 x"},
      {"aaa", "a", "aa", "aaaa"},
      {"ABC", "b", "x", "ABC"},  // case-sensitive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + "/" + c.pattern);
    EXPECT_EQ(ReplaceFirst(c.text, c.pattern, c.replacement), c.out);
  }
  EXPECT_EQ(ReplaceFirst(W("ёж"), W("ж"), W("Ж")), W("ёЖ"));
}

TEST(StringsBuildTest, ReplaceChars) {
  const CharSet set(" */?");
  std::string s = "a b*c/d?e";
  // The first argument chooses which characters are replaced: true takes those in the set, false
  // those outside it. In the second call the blank and "*" are in the set and stay, while a, b and
  // c turn into points.
  ReplaceChars(true, set, '_', s);
  EXPECT_EQ(s, "a_b_c_d_e");
  s = "a b*c";
  ReplaceChars(false, set, '.', s);
  EXPECT_EQ(s, ". .*.");
  s = "";
  ReplaceChars(true, set, '_', s);
  EXPECT_EQ(s, "");
}

// ---------------------------------------------------------------- fields

TEST(StringsFieldTest, FieldsByNumber) {
  // Fields are counted from 1, and a run of delimiters separates only once, so leading or doubled
  // ones make no empty fields: field 2 of "a==b" is "b". Field 0 is the whole text, trimmed of
  // blanks, then delimiters, then blanks: " = a = " goes to "= a =", " a ", "a".
  struct Case {
    std::string delims, text;
    int n;
    // Tells a field that is there but trims to nothing, like the middle of "a| |b", from one that
    // does not exist; both give an empty text.
    bool found;
    std::string field;
  };
  const Case cases[] = {
      {"=|", "12=Name|x", 2, true, "Name"},
      {"=", "a==b", 2, true, "b"},
      {"=", "=a", 1, true, "a"},
      {"=", "a", 2, false, ""},
      {"=", "===", 1, false, ""},
      {"|", "a| |b", 2, true, ""},
      {"=", "abc", 0, true, "abc"},
      {"=|", "abc", 0, true, "abc"},
      {"|", "abc", 0, true, "abc"},
      {"=|", "12=Name|x", 1, true, "12"},
      {"=|", "12=Name|x", 3, true, "x"},
      {"=|", "12=Name|x", 4, false, ""},
      {"=|", " 12 = Long name | m ", 2, true, "Long name"},
      {"=|", " 12 = Long name | m ", 3, true, "m"},
      {"=|", "12=|m", 2, true, "m"},  // nothing between "=" and "|": the unit moves up
      {"=", "", 0, false, ""},        // empty text: not found, even for field 0
      {"=", "   ", 0, false, ""},
      {"=", "   ", 1, false, ""},
      {"=", "===", 0, true, ""},       // field 0 of a text that trims to nothing
      {"=", " = a = ", 0, true, "a"},  // blanks, delimiters, blanks trimmed
      {"=", "=a=", 0, true, "a"},
      {"=", "a=b", 0, true, "a=b"},
      {"=", "5=Name", 1, true, "5"},
      {"=", "5", 1, true, "5"},
      {"=", "a=b", -1, false, ""},  // outside 0..255
      {"=", "a=b", 256, false, ""},
      {" ", "a  b", 2, true, "b"},  // blank as a delimiter
      {"=", "a= =b", 2, true, ""},  // a run of blanks counts and trims to empty
      {"=", "a= =b", 3, true, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.delims + "] [" + c.text + "] " + std::to_string(c.n));
    const Field f = GetField(CharSet(c.delims), c.text, c.n);
    EXPECT_EQ(f.found, c.found);
    EXPECT_EQ(f.text, c.field);
  }
  // 255 fields: the last one can be reached.
  std::string many;
  // Each number is followed by "=", so the text ends with a delimiter. 255 is the highest field
  // number accepted, as the row with 256 above shows.
  for (int i = 1; i <= 255; ++i) many += std::to_string(i) + "=";
  const Field last = GetField(CharSet("="), many, 255);
  EXPECT_TRUE(last.found);
  EXPECT_EQ(last.text, "255");
}

TEST(StringsFieldTest, RussianEntry) {
  // The blank inside the name must survive, since only the ends of a field are trimmed.
  const Field f = GetField(CharSet("=|"), W("101=Стандартный каротаж|м"), 2);
  EXPECT_TRUE(f.found);
  EXPECT_EQ(f.text, W("Стандартный каротаж"));
}

// Positions count from 1, and the run is counted forward from pos only: in "x**" position 2 gives
// 2 and position 3 gives 1, though both lie in the same run. A position outside the text gives 0.
TEST(StringsFieldTest, CharRunLength) {
  struct Case {
    std::string text;
    int pos;
    char c;
    int run;
  };
  const Case cases[] = {
      {"***x", 1, '*', 3},  {"x**", 1, '*', 0}, {"x**", 2, '*', 2},
      {"x**", 3, '*', 1},   {"x**", 4, '*', 0},  // one past the end
      {"x**", 9, '*', 0},   {"", 1, '*', 0},    {"@@@@", 1, '@', 4},
      {"@@ @@", 1, '@', 2}, {"**", 0, '*', 0},  // below 1 (not used by the program): 0
      {"**", -3, '*', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.pos));
    EXPECT_EQ(CharRunLength(c.text, c.pos, c.c), c.run);
  }
}

// ---------------------------------------------------------------- lines

TEST(StringsLinesTest, SplitLines) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // CR LF is one line end, while a lone CR or LF is one by itself: "a\r\r\n" is "a", CR, then an
  // empty line ended by CR LF. A line end closes its line and does not open another, so "a\n"
  // gives one line and the empty text none.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\n", {"a"}},
      {"a\r", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR: two line ends
      {"a\r\rb", {"a", "", "b"}},
      {"a\r\r\n", {"a", ""}},
      {" x \t\r\n y", {" x \t", " y"}},
  };
  for (const Case& c : cases) {
    // PrintToString writes control characters as escapes; raw CR and LF would garble the failure
    // message.
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(SplitLines(c.text), c.lines);
  }
}

TEST(StringsLinesTest, JoinLinesCrLf) {
  EXPECT_EQ(JoinLinesCrLf({}), "");
  // The last line gets its CR LF as well. This keeps a list with one empty line apart from an
  // empty list, and lets the empty last line below survive the round trip, which holds as long as
  // no line contains CR or LF itself.
  EXPECT_EQ(JoinLinesCrLf({""}), "\r\n");
  EXPECT_EQ(JoinLinesCrLf({"a", "", "b"}), "a\r\n\r\nb\r\n");
  const std::vector<std::string> lines = {"one", "", W("два"), ""};
  EXPECT_EQ(SplitLines(JoinLinesCrLf(lines)), lines);
}

}  // namespace
}  // namespace kw
