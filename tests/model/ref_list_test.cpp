/*
 * Checks how list entries are matched and taken apart. An entry of the form code=name|unit is
 * found by the text before its first equals sign, ignoring letter case but not blanks. The
 * functions that split a line do trim blanks, so a code taken from a line does not always find
 * that line again. Entries can also be free text with an optional leading number, and then the
 * entry's position serves as the code when there is no number.
 */
#include "model/ref_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kw {
namespace {

using test::ReadAll;
using test::TempDir;
using test::W;
using test::WriteAll;

using Lines = std::vector<std::string>;

// ---- Letter case ----------------------------------------------------------

TEST(RefListTest, ContainsIgnoresLatinAndRussianCase) {
  RefList list({W("ООО «Ёлка» Oil"), "", W("ТАТНЕФТЬ")});
  EXPECT_TRUE(list.Contains(W("ооо «ёлка» oil")));
  EXPECT_TRUE(list.Contains(W("Татнефть")));
  // The empty text is found because the list holds an empty entry, which counts like any other.
  EXPECT_TRUE(list.Contains(""));
  // The whole text has to match: a trailing blank or a missing last letter is enough to make it
  // different.
  EXPECT_FALSE(list.Contains(W("ТАТНЕФТЬ ")));
  EXPECT_FALSE(list.Contains(W("ТАТНЕФ")));
}

struct FindCase {
  friend void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string code;
  int expected;
};

class FindCodeTest : public ::testing::TestWithParam<FindCase> {
 protected:
  // The expected results in the cases below are positions in this list, so inserting or moving a
  // line changes them.
  const RefList list_{{
      "a12=Gamma log|m",      // 0
      W("101=Акустика|м"),    // 1
      " 55 =Spaced code|m",   // 2
      "NOEQUALS",             // 3
      W("101=Второй 101|м"),  // 4
      W("ёж=Ежик|шт"),        // 5
      "7=Seven|x|extra",      // 6
      "=No code|x",           // 7
      W("А1=Кирилл.|шт"),     // 8 (Cyrillic А)
  }};
};

TEST_P(FindCodeTest, FirstLineWithThatCodeBeforeTheFirstEquals) {
  EXPECT_EQ(list_.FindCode(GetParam().code), GetParam().expected);
}

// Code "101" stands at positions 1 and 4, and the earlier one wins. The blanks in " 55 " belong to
// the code, so "55" finds nothing. Latin "A1" and Cyrillic "А1" look alike but are different
// letters, and "a1" is not found through "a12".
INSTANTIATE_TEST_SUITE_P(Codes, FindCodeTest,
                         ::testing::Values(FindCase{"ExactCase", "a12", 0},
                                           FindCase{"OtherCase", "A12", 0},
                                           FindCase{"FirstOfTwoWins", "101", 1},
                                           FindCase{"BlanksAroundCodeNeverMatchTrimmed", "55", -1},
                                           FindCase{"BlanksAroundCodeMatchUntrimmed", " 55 ", 2},
                                           FindCase{"LineWithoutEqualsNeverFound", "NOEQUALS", -1},
                                           FindCase{"RussianCase", W("ЁЖ"), 5},
                                           FindCase{"OnlyBeforeFirstEquals", "7", 6},
                                           FindCase{"NameIsNoCode", "Seven", -1},
                                           FindCase{"CyrillicIsNotLatin", "A1", -1},
                                           FindCase{"CyrillicLower", W("а1"), 8},
                                           FindCase{"Unknown", "999", -1},
                                           FindCase{"PrefixIsNoMatch", "a1", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RefListTest, AppendedCodesAreFoundAndEarlierLinesStillWin) {
  RefList list({"1=One|x"});
  list.Append("2=Two|x");
  // The repeated code must not replace position 0 in the lookup. The line appended after it has no
  // equals sign, so it has no code but still takes a position.
  list.Append("1=Another one|x");
  list.Append("no code");
  EXPECT_EQ(list.FindCode("2"), 1);
  EXPECT_EQ(list.FindCode("1"), 0);
  EXPECT_EQ(list.FindCode("no code"), -1);
  EXPECT_EQ(list.size(), 4);
}

// ---- Fields of list lines -------------------------------------------------

struct FieldCase {
  friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string line;
  // These are fields 1, 2 and 3 of the line, in that order; a field the line lacks is an empty
  // string.
  std::string code, item, unit;
};

class ListLineFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ListLineFieldTest, CodeNameUnit) {
  const auto& c = GetParam();
  EXPECT_EQ(ListLineField(c.line, 1), c.code);
  EXPECT_EQ(ListLineField(c.line, 2), c.item);
  EXPECT_EQ(ListLineField(c.line, 3), c.unit);
}

// Separators standing side by side count as one, so "5=|m" has only two fields and its unit moves
// into the name. Without a separator the whole line is field 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, ListLineFieldTest,
    ::testing::Values(FieldCase{"Plain", W("12=Кавернометрия|м"), "12", W("Кавернометрия"), W("м")},
                      FieldCase{"FieldsTrimmed", " 8 = Spaced name | kg ", "8", "Spaced name",
                                "kg"},
                      FieldCase{"NoUnit", "7=Only name", "7", "Only name", ""},
                      FieldCase{"EmptyNameGivesUnitAsName", "5=|m", "5", "m", ""},
                      FieldCase{"FurtherFieldsIgnored", "9=N|u|more", "9", "N", "u"},
                      FieldCase{"NoSeparators", "lonely", "lonely", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Companion codes and name parts ---------------------------------------

struct CodeCase {
  friend void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string text;
  // The position is the fallback: it becomes the code when the text does not start with a number.
  int position;
  int expected_code;
  std::string expected_name;
};

class NumberedEntryTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(NumberedEntryTest, CodeAndNamePart) {
  const auto& c = GetParam();
  EXPECT_EQ(CompanionCode(c.text, c.position), c.expected_code);
  EXPECT_EQ(NamePart(c.text), c.expected_name);
}

// "1.5=X" starts with a number that is not whole, so its code is 0 rather than position 4, and the
// name is still "X". "12,5" is no number at all, so that entry takes its position, 2, and keeps
// its full text as the name. Position -1 with an empty text comes back unchanged as -1.
INSTANTIATE_TEST_SUITE_P(
    Entries, NumberedEntryTest,
    ::testing::Values(CodeCase{"NumberAndName", W("12=БУРЕНИЕ"), 5, 12, W("БУРЕНИЕ")},
                      CodeCase{"BareNumber", "12", 5, 12, ""},
                      CodeCase{"BlanksEverywhere", W("  7 = ПРИОБСКОЕ  "), 3, 7, W("ПРИОБСКОЕ")},
                      CodeCase{"NegativeNumber", "-3=X", 0, -3, "X"},
                      CodeCase{"NumberButNotWhole", "1.5=X", 4, 0, "X"},
                      CodeCase{"CommaIsNoNumber", "12,5=X", 2, 2, "12,5=X"},
                      CodeCase{"TextFirst", W("САМОТЛОР=12"), 4, 4, W("САМОТЛОР=12")},
                      CodeCase{"PlainText", W("  ГЛУШЕНИЕ  "), 6, 6, W("ГЛУШЕНИЕ")},
                      CodeCase{"ThirdFieldIgnored", "3=A=B", 1, 3, "A"},
                      CodeCase{"EmptyEntry", "", 1, 1, ""}, CodeCase{"NoChoice", "", -1, -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kw
