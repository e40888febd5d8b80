/*
 * Exercises reference lists from the bytes on disk to an entry typed by the user. Load splits a
 * file into entries and renews the code index that FindCode searches, Append has to keep both in
 * step, and Save writes the entries back. AddListEntry joins these steps: it asks for a text,
 * trims and upper-cases it, refuses a duplicate, appends the entry and rewrites the list's file.
 * The tests work in temporary directories and with scripted dialogs, whose answers must be queued
 * before the call that asks for them.
 */
#include "entry/lists.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace kw {
namespace {

using test::ReadAll;
using test::ScriptedDialogs;
using test::TempDir;
using test::W;
using test::WriteAll;

using Lines = std::vector<std::string>;

// ---- Reading and writing list files ----------------------------------------

struct LoadCase {
  friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string bytes;
  Lines expected;
};

class RefListLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(RefListLoadTest, EveryLineIsAnEntry) {
  TempDir dir;
  // The name is joined on directly, so path() has to end with a separator for the file to lie
  // inside the directory.
  const std::string path = dir.path() + "L.txt";
  WriteAll(path, GetParam().bytes);
  // Loading into a list that already has content shows that the old entries and the old index are
  // both replaced. An index left behind would still answer for "stale entry".
  RefList list({"stale entry=1|x"});
  EXPECT_TRUE(list.Load(path));
  EXPECT_EQ(list.entries(), GetParam().expected);
  EXPECT_EQ(list.FindCode("stale entry"), -1) << "the index must follow the new entries";
}

// CR, LF and CR LF each end one line, and the pair counts once, otherwise CrLf would give empty
// entries between A and B. The last line needs no end, as D in Mixed shows. A line end at the very
// end opens no further entry, so "A\r\n\r\n" is A plus one empty entry. Blanks are kept, and a
// file without bytes loads successfully as an empty list.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, RefListLoadTest,
    ::testing::Values(LoadCase{"CrLf", "A\r\nB\r\n", {"A", "B"}},
                      LoadCase{"LfOnly", "A\nB\n", {"A", "B"}},
                      LoadCase{"CrOnly", "A\rB\r", {"A", "B"}},
                      LoadCase{"Mixed", "A\r\nB\nC\rD", {"A", "B", "C", "D"}},
                      LoadCase{"EmptyLineInside", "A\r\n\r\nB\r\n", {"A", "", "B"}},
                      LoadCase{"EmptyLineFirst", "\r\nA\r\n", {"", "A"}},
                      LoadCase{"TwoLineEndsAtEnd", "A\r\n\r\n", {"A", ""}},
                      LoadCase{"BlanksKept", "  A  \r\n", {"  A  "}},
                      LoadCase{"EmptyFile", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RefListTest, MissingFileGivesAnEmptyList) {
  TempDir dir;
  // The list starts filled because a failed Load must clear it as well, index included, and not
  // leave the earlier entries in place.
  RefList list({"A=1", "B"});
  EXPECT_FALSE(list.Load(dir.path() + "nothing.txt"));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.FindCode("A"), -1);
}

TEST(RefListTest, SaveWritesEveryEntryWithCrLfAndReadsBackTheSame) {
  TempDir dir;
  const std::string path = dir.path() + "L.txt";
  // The empty entry and the outer blanks must survive the round trip, since Save writes the
  // entries as they are, without trimming.
  RefList list({W("ООО ЛУЧ"), "", W(" 12=БУРЕНИЕ ")});
  list.Save(path);
  EXPECT_EQ(ReadAll(path), W("ООО ЛУЧ\r\n\r\n 12=БУРЕНИЕ \r\n"));
  RefList back;
  // Stops the test if the file cannot be read, as the comparison after it would say nothing.
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.entries(), list.entries());
}

TEST(RefListTest, EmptyListSavesAnEmptyFile) {
  TempDir dir;
  const std::string path = dir.path() + "L.txt";
  // An empty list still creates its file. On the next Load that file gives true, while a missing
  // one gives false.
  RefList().Save(path);
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(ReadAll(path), "");
}

TEST(RefListTest, TextAtOutsideTheListIsEmpty) {
  RefList list({"A", "B"});
  EXPECT_EQ(list.TextAt(1), "B");
  // A position of -1, meaning no selection, can be passed without a check beforehand. The first
  // position past the end behaves the same way.
  EXPECT_EQ(list.TextAt(-1), "");
  EXPECT_EQ(list.TextAt(2), "");
}

TEST(RefListTest, EmptyLineInOilfieldListTakesAPosition) {
  TempDir dir;
  // The empty line must keep its place because an entry without a number takes its position as its
  // code. If the line were dropped, the last entry would move from position 2 to 1 and its
  // CompanionCode would change with it.
  WriteAll(dir.path() + "LMesto.txt", W("САМОТЛОР\r\n\r\nПРИОБСКОЕ\r\n"));
  Lists lists;
  LoadLists(lists, dir.path());
  ASSERT_EQ(lists.mesto.size(), 3);
  EXPECT_EQ(lists.mesto.TextAt(1), "");
  EXPECT_EQ(lists.mesto.TextAt(2), W("ПРИОБСКОЕ"));
  EXPECT_EQ(CompanionCode(lists.mesto.TextAt(2), 2), 2);
}

// ---- Letter case ----------------------------------------------------------

TEST(RefListTest, ContainsIgnoresLatinAndRussianCase) {
  // The whole entry has to match, with case folded in both alphabets, Ё included. Nothing is
  // trimmed, so a trailing blank makes a different text and a shortened name is no match. The
  // empty text is found here because the list has an empty entry.
  RefList list({W("ООО «Ёлка» Oil"), "", W("ТАТНЕФТЬ")});
  EXPECT_TRUE(list.Contains(W("ооо «ёлка» oil")));
  EXPECT_TRUE(list.Contains(W("Татнефть")));
  EXPECT_TRUE(list.Contains(""));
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
  // The positions at the right are the results expected below, so a new line belongs at the end.
  const RefList list_{{
      "a12=Gamma log|m",         // 0
      W("101=Акустика|м"),       // 1
      " 55 =Spaced code|m",      // 2
      "NOEQUALS",                // 3
      W("101=Второй 101|м"),     // 4
      W("ёж=Ежик|шт"),           // 5
      "7=Seven|x|extra",         // 6
      "=No code|x",              // 7
      W("А1=Кирилл.|шт"),        // 8 (Cyrillic А)
  }};
};

TEST_P(FindCodeTest, FirstLineWithThatCodeBeforeTheFirstEquals) {
  EXPECT_EQ(list_.FindCode(GetParam().code), GetParam().expected);
}

// The code is the untrimmed text before the first equals sign, compared as a whole and without
// regard to case. Hence " 55 " is found with its blanks and not without, a line lacking the sign
// is never found, and "a1" does not match "a12". Of the two lines with code 101 the earlier wins.
// Latin A1 and Cyrillic А1 look alike but stay different codes.
INSTANTIATE_TEST_SUITE_P(
    Codes, FindCodeTest,
    ::testing::Values(FindCase{"ExactCase", "a12", 0}, FindCase{"OtherCase", "A12", 0},
                      FindCase{"FirstOfTwoWins", "101", 1},
                      FindCase{"BlanksAroundCodeNeverMatchTrimmed", "55", -1},
                      FindCase{"BlanksAroundCodeMatchUntrimmed", " 55 ", 2},
                      FindCase{"LineWithoutEqualsNeverFound", "NOEQUALS", -1},
                      FindCase{"RussianCase", W("ЁЖ"), 5}, FindCase{"OnlyBeforeFirstEquals", "7", 6},
                      FindCase{"NameIsNoCode", "Seven", -1},
                      FindCase{"CyrillicIsNotLatin", "A1", -1},
                      FindCase{"CyrillicLower", W("а1"), 8}, FindCase{"Unknown", "999", -1},
                      FindCase{"PrefixIsNoMatch", "a1", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RefListTest, AppendedCodesAreFoundAndEarlierLinesStillWin) {
  RefList list({"1=One|x"});
  list.Append("2=Two|x");
  // A second line with code 1 is stored, so the size reaches 4, but the index keeps pointing at
  // position 0. An Append that overwrote the index entry would return 2 here.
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
  std::string code, item, unit;
};

class ListLineFieldTest : public ::testing::TestWithParam<FieldCase> {};

// Fields are numbered from 1: code, name, unit. A field the line does not have comes back empty.
TEST_P(ListLineFieldTest, CodeNameUnit) {
  const auto& c = GetParam();
  EXPECT_EQ(ListLineField(c.line, 1), c.code);
  EXPECT_EQ(ListLineField(c.line, 2), c.item);
  EXPECT_EQ(ListLineField(c.line, 3), c.unit);
}

// Fields are trimmed, and empty ones are skipped rather than counted. In "5=|m" the second field
// found is therefore "m", which becomes the name and leaves the unit empty. Fields after the third
// are ignored.
INSTANTIATE_TEST_SUITE_P(
    Lines, ListLineFieldTest,
    ::testing::Values(
        FieldCase{"Plain", W("12=Кавернометрия|м"), "12", W("Кавернометрия"), W("м")},
        FieldCase{"FieldsTrimmed", " 8 = Spaced name | kg ", "8", "Spaced name", "kg"},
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
  // The entry's place in its list, which serves as its code when the text does not start with a
  // number.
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

// If the part before the first equals sign is a number, it gives the code and the next part is the
// name. Otherwise the code is the position and the name is the whole trimmed text. "1.5=X" lies in
// between: 1.5 is a number, so X is the name, but it is not whole and the code becomes 0 instead
// of position 4. "12,5" with a comma is no number, so the text stays in one piece. Position -1
// passes through for an empty choice.
INSTANTIATE_TEST_SUITE_P(
    Entries, NumberedEntryTest,
    ::testing::Values(
        CodeCase{"NumberAndName", W("12=БУРЕНИЕ"), 5, 12, W("БУРЕНИЕ")},
        CodeCase{"BareNumber", "12", 5, 12, ""},
        CodeCase{"BlanksEverywhere", W("  7 = ПРИОБСКОЕ  "), 3, 7, W("ПРИОБСКОЕ")},
        CodeCase{"NegativeNumber", "-3=X", 0, -3, "X"},
        CodeCase{"NumberButNotWhole", "1.5=X", 4, 0, "X"},
        CodeCase{"CommaIsNoNumber", "12,5=X", 2, 2, "12,5=X"},
        CodeCase{"TextFirst", W("САМОТЛОР=12"), 4, 4, W("САМОТЛОР=12")},
        CodeCase{"PlainText", W("  ГЛУШЕНИЕ  "), 6, 6, W("ГЛУШЕНИЕ")},
        CodeCase{"ThirdFieldIgnored", "3=A=B", 1, 3, "A"},
        CodeCase{"EmptyEntry", "", 1, 1, ""},
        CodeCase{"NoChoice", "", -1, -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Loading and saving the six lists --------------------------------------

TEST(ListsTest, LoadFillsEachListFromItsOwnFileAndEmptiesTheRest) {
  TempDir dir;
  WriteAll(dir.path() + "LGIS.txt", "1=G|m\r\n");
  WriteAll(dir.path() + "LPVR.txt", "2=P|pc\r\n");
  WriteAll(dir.path() + "LZak.txt", "Z\r\n");
  WriteAll(dir.path() + "LTask.txt", "T\r\n");
  WriteAll(dir.path() + "LSP.txt", "S\r\n");
  Lists lists;
  // This list has no file in the directory, so it must end up empty and not keep its earlier
  // entry.
  lists.mesto = RefList({"left over"});
  LoadLists(lists, dir.path());
  EXPECT_EQ(lists.gis.entries(), Lines{"1=G|m"});
  EXPECT_EQ(lists.pvr.entries(), Lines{"2=P|pc"});
  EXPECT_EQ(lists.zak.entries(), Lines{"Z"});
  EXPECT_TRUE(lists.mesto.empty());
  EXPECT_EQ(lists.task.entries(), Lines{"T"});
  EXPECT_EQ(lists.sp.entries(), Lines{"S"});
  EXPECT_EQ(lists.gis.FindCode("1"), 0);
}

TEST(ListsTest, SaveWritesOnlyTheFourEditableLists) {
  TempDir dir;
  Lists lists;
  lists.gis = RefList({"1=G|m"});
  lists.pvr = RefList({"2=P|pc"});
  lists.zak = RefList({"Z"});
  lists.task = RefList({"T1", "T2"});
  // One empty entry is written as a bare line end, whereas the untouched mesto list gives a file
  // without bytes. Reading the two back therefore gives different lists.
  lists.sp = RefList({""});
  SaveEditableLists(lists, dir.path());
  EXPECT_EQ(ReadAll(dir.path() + "LZak.txt"), "Z\r\n");
  EXPECT_TRUE(FileExists(dir.path() + "LMesto.txt"));
  EXPECT_EQ(ReadAll(dir.path() + "LMesto.txt"), "");
  EXPECT_EQ(ReadAll(dir.path() + "LTask.txt"), "T1\r\nT2\r\n");
  EXPECT_EQ(ReadAll(dir.path() + "LSP.txt"), "\r\n");
  // The gis and pvr lists were filled above, so a stray write would have left these files behind.
  EXPECT_FALSE(FileExists(dir.path() + "LGIS.txt"));
  EXPECT_FALSE(FileExists(dir.path() + "LPVR.txt"));
}

// ---- F5: adding an entry --------------------------------------------------

struct AddCase {
  friend void PrintTo(const AddCase& c, std::ostream* os) { *os << c.file; }
  ListKind kind;
  const char* caption;
  const char* duplicate;
  const char* file;
};

class AddListEntryTest : public ::testing::TestWithParam<AddCase> {
 protected:
  // The log line for the single question AddListEntry asks, ending in a bar with nothing after it.
  // Tests compare the whole log with it, so an extra dialog makes them fail.
  std::string InputShown() const {
    return "input: " + W(GetParam().caption) + "|" + W("Введите название") + "|";
  }
  TempDir dir_;
  Lists lists_;
  ScriptedDialogs dialogs_;
};

TEST_P(AddListEntryTest, TrimmedUpperCasedEntryIsAppendedAndTheFileRewritten) {
  const auto& c = GetParam();
  const std::string path = dir_.path() + c.file;
  WriteAll(path, W("ПЕРВЫЙ\n\nВТОРОЙ"));  // LF endings, no final line end
  LoadLists(lists_, dir_.path());
  // The answer mixes both alphabets, Ё and outer blanks, so trimming and upper-casing are checked
  // in one go.
  dialogs_.inputs.push_back(W("  ооо «ёлка» oil  "));

  EXPECT_TRUE(AddListEntry(lists_, c.kind, dir_.path(), dialogs_));

  EXPECT_EQ(dialogs_.shown, Lines{InputShown()});
  EXPECT_EQ(ListOf(lists_, c.kind).entries(),
            (Lines{W("ПЕРВЫЙ"), "", W("ВТОРОЙ"), W("ООО «ЁЛКА» OIL")}));
  // The whole file is rewritten, not just extended: the old lines also change from LF to CR LF,
  // and the empty line keeps its place.
  EXPECT_EQ(ReadAll(path), W("ПЕРВЫЙ\r\n\r\nВТОРОЙ\r\nООО «ЁЛКА» OIL\r\n"));
}

TEST_P(AddListEntryTest, DuplicateInOtherCaseIsRefusedWithTheMessage) {
  const auto& c = GetParam();
  const std::string path = dir_.path() + c.file;
  const std::string original = W("ТАТНЕФТЬ\n");
  WriteAll(path, original);
  LoadLists(lists_, dir_.path());
  // Trimmed and upper-cased, this equals the stored entry. The comparison has to come before
  // anything is appended or saved.
  dialogs_.inputs.push_back(W(" Татнефть "));

  EXPECT_FALSE(AddListEntry(lists_, c.kind, dir_.path(), dialogs_));

  EXPECT_EQ(dialogs_.shown, (Lines{InputShown(), "message: " + W(c.duplicate)}));
  EXPECT_EQ(ListOf(lists_, c.kind).entries(), Lines{W("ТАТНЕФТЬ")});
  // The original ends in a bare LF, so even a rewrite with the same entries would show as a
  // changed byte sequence.
  EXPECT_EQ(ReadAll(path), original) << "the file must not be rewritten";
}

TEST_P(AddListEntryTest, BlanksOrCancelChangeNothing) {
  const auto& c = GetParam();
  // Two confirmed answers without content and one cancelled dialog, the optional without a value.
  // All three must end without a message.
  for (std::optional<std::string> answer : {std::optional<std::string>("    "),
                                            std::optional<std::string>(""),
                                            std::optional<std::string>()}) {
    // Fresh lists and dialogs for each answer, so the log holds exactly one question.
    Lists lists;
    ScriptedDialogs dialogs;
    dialogs.inputs.push_back(answer);
    EXPECT_FALSE(AddListEntry(lists, c.kind, dir_.path(), dialogs));
    EXPECT_EQ(dialogs.shown, Lines{InputShown()});
    EXPECT_TRUE(ListOf(lists, c.kind).empty());
    EXPECT_FALSE(FileExists(dir_.path() + c.file));
  }
}

TEST_P(AddListEntryTest, FirstEntryCreatesTheFileAndTouchesNoOtherList) {
  const auto& c = GetParam();
  // Nothing has been loaded and no file exists yet. The digits and the equals sign pass through
  // the upper-casing unchanged.
  dialogs_.inputs.push_back(W("12=бурение"));
  EXPECT_TRUE(AddListEntry(lists_, c.kind, dir_.path(), dialogs_));
  EXPECT_EQ(ReadAll(dir_.path() + c.file), W("12=БУРЕНИЕ\r\n"));
  for (ListKind other : {ListKind::kZak, ListKind::kMesto, ListKind::kTask, ListKind::kSp}) {
    if (other == c.kind) continue;
    EXPECT_TRUE(ListOf(lists_, other).empty());
    // A mix-up of kinds would show here as a file under another list's name.
    EXPECT_FALSE(FileExists(dir_.path() + ListFileName(other)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AddListEntryTest,
    ::testing::Values(
        AddCase{ListKind::kZak, "Новый заказчик", "Такой заказчик в списке уже есть", "LZak.txt"},
        AddCase{ListKind::kMesto, "Новое Месторождение", "Такое месторождение в списке уже есть",
                "LMesto.txt"},
        AddCase{ListKind::kTask, "Новая Задача", "Такая задача в списке уже есть", "LTask.txt"},
        AddCase{ListKind::kSp, "Новый Спуск-подъем в справочнике",
                "Такой Спуско-Подъем в списке уже есть", "LSP.txt"}),
    [](const auto& info) {
      // Test names may not contain a dot, so the first letter and the extension are cut off: in
      // "LZak.txt" the dot is at 4, and 3 characters from position 1 give "Zak".
      std::string file = ListFileName(info.param.kind);
      return file.substr(1, file.find('.') - 1);
    });

TEST(AddListEntryFlowTest, NumberedTaskBecomesANumberedEntry) {
  TempDir dir;
  Lists lists;
  ScriptedDialogs dialogs;
  dialogs.inputs.push_back(W(" 14=освоение скв. "));
  ASSERT_TRUE(AddListEntry(lists, ListKind::kTask, dir.path(), dialogs));
  ASSERT_EQ(lists.task.size(), 1);
  EXPECT_EQ(lists.task.at(0), W("14=ОСВОЕНИЕ СКВ."));
  // Position 0 would be the fallback, so 14 proves that the number was read from the text.
  EXPECT_EQ(CompanionCode(lists.task.at(0), 0), 14);
  EXPECT_EQ(NamePart(lists.task.at(0)), W("ОСВОЕНИЕ СКВ."));
}

TEST(AddListEntryFlowTest, RefusedWriteReachesTheCaller) {
  TempDir dir;
  Lists lists;
  ScriptedDialogs dialogs;
  dialogs.inputs.push_back("NEW");
  // The write fault is global to the process, so it has to be lifted on every way out of the test.
  // A destructor does that even if an exception passes through. If the fault stayed set, later
  // tests that write files would fail.
  struct FaultGuard {
    // The predicate returns true whatever it is given, so it picks out no particular file.
    FaultGuard() { SetWriteFaultForTesting([](std::string_view) { return true; }); }
    ~FaultGuard() { SetWriteFaultForTesting(nullptr); }
  } fault;
  // The write error must leave AddListEntry as an exception. A plain false would look like a
  // cancelled or duplicate entry.
  EXPECT_THROW(AddListEntry(lists, ListKind::kZak, dir.path(), dialogs), IoError);
  EXPECT_FALSE(FileExists(dir.path() + "LZak.txt"));
}

}  // namespace
}  // namespace kw
