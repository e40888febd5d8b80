/*
 * Checks how INI text is searched, how its integers are parsed and how it is edited, first on
 * strings in memory and then through files in a temporary folder. The table-driven tests feed
 * IniDocument raw text and compare a Find result or the whole text after Set, so line ends and
 * spacing count too. The file tests call the one-value routines, which add trimming, defaults and
 * number conversion on top of the same lookup and edit rules. A refused write must throw IoError
 * and leave the old bytes in place, which the last tests provoke with a fault hook and with file
 * permissions.
 */
#include "util/ini.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "util/files.h"

namespace kw {
namespace {

using test::ReadAll;
using test::TempDir;
using test::W;
using test::WriteAll;

// ------------------------------------------------------------------ reading

struct ReadCase {
  // Shown by SCOPED_TRACE, so a failing row can be told from the others in the same loop.
  const char* what;
  std::string text;
  std::string section, key;
  // nullopt means the key was not found, while an empty string means it was found with nothing
  // after the =. The two must stay apart, because the readers below use the default for the first
  // and not for the second.
  std::optional<std::string> expected;
};

// Find takes the first section whose name matches and the first matching key inside it. It does
// not go on to a second section of the same name, so B=3 under a repeated [S] is not found. Blanks
// outside a value go first, then one matching quote pair, and blanks inside that pair stay: a
// stored value of two blanks, a quote, two blanks, v, two blanks, a quote gives v with two blanks
// on either side.
TEST(IniFindTest, ReadsWhatWindowsReads) {
  // Longer than the 2047 characters a lookup returns, so the cut shows. Each x is one byte, so
  // substr counts characters and bytes alike.
  const std::string long_value(3000, 'x');
  const ReadCase cases[] = {
      {"names ignore letter case", "[Sec]\r\nKey=v\r\n", "sEC", "kEY", "v"},
      {"blanks around and inside brackets", "  [ Sec ]\r\nK=v\r\n", "Sec", "K", "v"},
      {"text after ] ignored", "[Sec]x\r\nK=v\r\n", "Sec", "K", "v"},
      {"lines before the first section", "K=v\r\n[Sec]\r\nA=1\r\n", "Sec", "K", std::nullopt},
      {"lines before the first section, empty name", "K=v\r\n[Sec]\r\n", "", "K", std::nullopt},
      {"blanks and tabs around the key", "[Sec]\r\n \tKey \t=v\r\n", "Sec", "Key", "v"},
      {"leading ; is a comment", "[Sec]\r\n;Key=v\r\n", "Sec", "Key", std::nullopt},
      {"a comment cannot be found by its text", "[Sec]\r\n;Key=v\r\n", "Sec", ";Key", std::nullopt},
      {"; after the value is text", "[Sec]\r\nK=v ;c\r\n", "Sec", "K", "v ;c"},
      {"# starts a key", "[Sec]\r\n#K=v\r\n", "Sec", "#K", "v"},
      {"blank lines", "[Sec]\r\n\r\n   \r\nK=v\r\n", "Sec", "K", "v"},
      {"CR-only line ends", "[Sec]\rA=1\rK=v\r", "Sec", "K", "v"},
      {"LF-only line ends", "[Sec]\nA=1\nK=v\n", "Sec", "K", "v"},
      {"mixed line ends", "[A]\r\nx=1\n[Sec]\rK=v", "Sec", "K", "v"},
      {"blanks, tabs, VT around the value", "[Sec]\r\nK=  v\t \v\r\n", "Sec", "K", "v"},
      {"one quote pair removed, inner blanks kept", "[Sec]\r\nK=  \"  v  \"  \r\n", "Sec", "K",
       "  v  "},
      {"doubled quotes", "[Sec]\r\nK=\"\"s\"\"\r\n", "Sec", "K", "\"s\""},
      {"single quotes", "[Sec]\r\nK='a b'\r\n", "Sec", "K", "a b"},
      {"unmatched quotes stay", "[Sec]\r\nK=\"a'\r\n", "Sec", "K", "\"a'"},
      {"lone opening quote stays", "[Sec]\r\nK=\"a\r\n", "Sec", "K", "\"a"},
      {"a single quote character stays", "[Sec]\r\nK=\"\r\n", "Sec", "K", "\""},
      {"empty quotes", "[Sec]\r\nK=\"\"\r\n", "Sec", "K", ""},
      {"split at the first =", "[Sec]\r\nK=a=b\r\n", "Sec", "K", "a=b"},
      {"K= is empty text", "[Sec]\r\nK=\r\n", "Sec", "K", ""},
      {"missing key", "[Sec]\r\nK=v\r\n", "Sec", "L", std::nullopt},
      {"missing section", "[Sec]\r\nK=v\r\n", "Other", "K", std::nullopt},
      {"first duplicate key wins", "[S]\r\nA=1\r\nA=2\r\n", "S", "A", "1"},
      {"first duplicate section wins", "[S]\r\nA=1\r\n[S]\r\nA=2\r\n", "S", "A", "1"},
      {"a later duplicate section is not searched", "[S]\r\nA=1\r\n[S]\r\nB=3\r\n", "S", "B",
       std::nullopt},
      {"a section ends at the next one", "[S]\r\nA=1\r\n[T]\r\nB=2", "S", "B", std::nullopt},
      {"the last line needs no line end", "[S]\r\nA=1\r\n[T]\r\nB=2", "T", "B", "2"},
      {"a byte-order mark breaks the first line", "\xEF\xBB\xBF[S]\r\nA=1\r\n", "S", "A",
       std::nullopt},
      {"a line without = is not a key", "[S]\r\nA\r\n", "S", "A", std::nullopt},
      {"a [ line without ] does not end the section", "[S]\r\n[T\r\nA=1\r\n", "S", "A", "1"},
      {"value cut at 2047 characters", "[S]\r\nA=" + long_value + "\r\n", "S", "A",
       long_value.substr(0, 2047)},
      {"Russian names ignore letter case", W("[Общие]\r\nКлюч=Знач\r\n"), W("ОБЩИЕ"), W("кЛЮЧ"),
       W("Знач")},
      {"ё and Ё are one letter", W("[ё]\r\nа=1\r\n"), W("Ё"), W("А"), "1"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IniDocument(c.text).Find(c.section, c.key), c.expected);
  }
}

// A sign may stand before a decimal number or a 0x prefix, so -0x10 is -16, and $1F is 1*16+15 =
// 31. Values past the 32-bit signed range give nullopt instead of wrapping: 0x7FFFFFFF is
// accepted, 0x80000000 is not. A leading blank is skipped, but anything left after the digits,
// even a blank, rejects the text.
TEST(IniParseIntTest, DelphiIntegerRules) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> expected;
  };
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"+7", 7},
      {"-15", -15},
      {"0x1F", 31},
      {"0X1f", 31},
      {"$1F", 31},
      {"-0x10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"0x7FFFFFFF", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"0x80000000", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"12a", std::nullopt},
      {"1.0", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"0x", std::nullopt},
      {"$", std::nullopt},
      {"0x1G", std::nullopt},
      {"true", std::nullopt},
      {" 5", 5},
      {"5 ", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseIniInt(c.text), c.expected);
  }
}

// ------------------------------------------------------------------ writing

struct Write {
  std::string section, key, value;
};

// The writes run in order on one document, so a row can show where a second new key lands after
// the first.
struct WriteCase {
  const char* what;
  std::optional<std::string> before;  // nullopt: no file
  std::vector<Write> writes;
  std::string after;
};

// A changed or added line ends in CR LF, while untouched lines keep their own ends: setting a and
// c in an LF-only section gives a=9 and c=3 with CR LF and leaves b=2 with LF. A replaced value
// keeps everything up to the =, so "  NumAct = 5 " becomes "  NumAct =7". A new key goes after the
// section's last key line, or right after the header if it has none, ahead of trailing comments
// and blank lines.
std::vector<WriteCase> WriteCases() {
  return {
      {"no file", std::nullopt, {{"Sec", "Key", "Val"}}, "[Sec]\r\nKey=Val\r\n"},
      {"empty file", "", {{"Sec", "Key", "Val"}}, "[Sec]\r\nKey=Val\r\n"},
      {"new section at the end, no blank line",
       "[A]\r\nx=1\r\n",
       {{"B", "k", "v"}},
       "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
      {"new section after a last line without line end",
       "[A]\r\nx=1",
       {{"B", "k", "v"}},
       "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
      {"new section after a CR-only end",
       "[A]\rx=1\r",
       {{"B", "k", "v"}},
       "[A]\rx=1\r[B]\r\nk=v\r\n"},
      {"existing key keeps the file's spelling up to =",
       "[Common]\r\n  NumAct = 5 \r\nOther=x\r\n",
       {{"COMMON", "numact", "7"}},
       "[Common]\r\n  NumAct =7\r\nOther=x\r\n"},
      {"new key after the last key line, comments stay",
       "[S]\r\na=1\r\n;comment\r\n\r\n[T]\r\nz=9\r\n",
       {{"S", "b", "2"}, {"S", "c", "3"}},
       "[S]\r\na=1\r\nb=2\r\nc=3\r\n;comment\r\n\r\n[T]\r\nz=9\r\n"},
      {"new key into a section without keys",
       "[S]\r\n;note\r\n[T]\r\n",
       {{"s", "k", "v"}},
       "[S]\r\nk=v\r\n;note\r\n[T]\r\n"},
      {"header without line end", "[S]", {{"S", "k", "v"}}, "[S]\r\nk=v\r\n"},
      {"rewritten last line gets CR LF", "[S]\r\nk=old", {{"S", "k", "new"}}, "[S]\r\nk=new\r\n"},
      {"key after a last line without line end",
       "[S]\r\na=1",
       {{"S", "b", "2"}},
       "[S]\r\na=1\r\nb=2\r\n"},
      {"LF-only lines stay LF-only",
       "[S]\na=1\nb=2\n",
       {{"S", "a", "9"}, {"S", "c", "3"}},
       "[S]\na=9\r\nb=2\nc=3\r\n"},
      {"only the first duplicate key is updated",
       "[S]\r\na=1\r\na=2\r\n",
       {{"S", "a", "3"}},
       "[S]\r\na=3\r\na=2\r\n"},
      {"the first duplicate section takes the new key",
       "[S]\r\na=1\r\n[S]\r\nb=2\r\n",
       {{"S", "b", "3"}},
       "[S]\r\na=1\r\nb=3\r\n[S]\r\nb=2\r\n"},
      {"lines before the first section are not a section",
       "k=0\r\n[S]\r\n",
       {{"S", "k", "1"}},
       "k=0\r\n[S]\r\nk=1\r\n"},
      {"a value with = and ;", std::nullopt, {{"S", "k", "a=b ;c"}}, "[S]\r\nk=a=b ;c\r\n"},
      {"a quoted value gets one more pair",
       std::nullopt,
       {{"S", "a", "\"ABC\""}, {"S", "b", "'x'"}, {"S", "c", "\"a"}, {"S", "d", "\""}},
       "[S]\r\na=\"\"ABC\"\"\r\nb=\"'x'\"\r\nc=\"a\r\nd=\"\r\n"},
      {"line breaks in a value become blanks",
       std::nullopt,
       {{"S", "k", "a\r\nb\nc\rd"}},
       "[S]\r\nk=a b c d\r\n"},
      {"empty value", "[S]\r\nk=1\r\n", {{"S", "k", ""}}, "[S]\r\nk=\r\n"},
      {"Russian section and key",
       W("[Акт]\r\nНомер=1\r\n"),
       {{W("АКТ"), W("номер"), "2"}},
       W("[Акт]\r\nНомер=2\r\n")},
  };
}

TEST(IniSetTest, EditsInPlaceByteForByte) {
  for (const WriteCase& c : WriteCases()) {
    SCOPED_TRACE(c.what);
    // A missing file and an empty one start from the same empty text, so both rows expect the same
    // result.
    IniDocument doc(c.before.value_or(""));
    for (const Write& w : c.writes) doc.Set(w.section, w.key, w.value);
    EXPECT_EQ(doc.text(), c.after);
  }
}

// Reading strips one matching quote pair, so Set must add a pair around a value that already has
// one: 'x' is stored as "'x'" and comes back as 'x'. The list holds no line breaks and no bare
// outer blanks, since those do not survive: breaks turn into blanks and Find trims the ends.
TEST(IniSetTest, EveryValueReadsBackAsWritten) {
  const std::string values[] = {
      "",    "v",       "\"ABC\"",   "'x'",  "\"",   "\"a",           "a\"", "\"\"",           "''",
      "a=b", "in  ner", "\"  v  \"", "x ;y", "'a\"", W("Текст ё №5"), "#",   "[not a section]"};
  for (const std::string& v : values) {
    SCOPED_TRACE(v);
    IniDocument doc("[S]\r\nk=old\r\n");
    // The first Set replaces an existing line and the second inserts a new one; quoting has to
    // hold on both paths.
    doc.Set("S", "k", v);
    EXPECT_EQ(doc.Find("S", "k"), v);
    doc.Set("S", "new", v);
    EXPECT_EQ(doc.Find("S", "new"), v);
  }
}

// ------------------------------------------------------ one-value routines

class IniFileTest : public ::testing::Test {
 protected:
  // The fault function captures the fixture by reference, so it must be removed before the fixture
  // is destroyed, even when a test stops early. Left in place, it could also refuse writes in
  // later tests.
  void TearDown() override { SetWriteFaultForTesting(nullptr); }
  TempDir dir_;
  // Initialised from dir_, so it must stay declared after it: members are initialised in
  // declaration order.
  std::string file_ = dir_.path() + "Test.ini";
};

// IniReadString trims once more after the quotes are gone, so it returns q where Find would keep
// the blanks. The default is trimmed as well, and a key that is present but empty returns empty
// text, not the default.
TEST_F(IniFileTest, ReadStringTrimsAndDefaults) {
  WriteAll(file_, "[S]\r\nPadded= \t x y \t\r\nQuoted=\" q \"\r\nEmpty=\r\n");
  EXPECT_EQ(IniReadString(file_, "S", "Padded", "d"), "x y");
  EXPECT_EQ(IniReadString(file_, "S", "Quoted", "d"), "q");  // the stored text is " q "
  EXPECT_EQ(IniReadString(file_, "S", "Empty", "d"), "");
  EXPECT_EQ(IniReadString(file_, "S", "Missing", "0"), "0");
  EXPECT_EQ(IniReadString(file_, "S", "Missing", "  d  "), "d");
  EXPECT_EQ(IniReadString(dir_.path() + "NoSuch.ini", "S", "Padded", "dflt"), "dflt");
}

TEST_F(IniFileTest, ReadIntAndBool) {
  WriteAll(file_,
           "[S]\r\nHex=0x1F\r\nBad=12a\r\nTwo=2\r\nZero=0\r\nMinus=-1\r\nHexTen=0x10\r\n"
           "Abc=abc\r\nTrue=true\r\nEmpty=\r\n");
  // Text that does not parse as a whole number, empty text included, falls back to the default
  // just as a missing key or a missing file does.
  EXPECT_EQ(IniReadInt(file_, "S", "Hex", -1), 31);
  EXPECT_EQ(IniReadInt(file_, "S", "Bad", -1), -1);
  EXPECT_EQ(IniReadInt(file_, "S", "Empty", 8), 8);
  EXPECT_EQ(IniReadInt(file_, "S", "Missing", 9), 9);
  EXPECT_EQ(IniReadInt(dir_.path() + "NoSuch.ini", "S", "Hex", 5), 5);

  struct Case {
    const char* key;
    bool def;
    bool expected;
  };
  // A value counts as true when it parses to a nonzero integer, so -1 and 0x10 are true. Anything
  // that is not a number yields the default, and that includes the word true. Abc and Missing
  // appear with both defaults to show that the result follows the default.
  const Case cases[] = {
      {"Two", false, true},      {"Zero", true, false}, {"Minus", false, true},
      {"HexTen", false, true},   {"Abc", true, true},   {"Abc", false, false},
      {"True", false, false},    {"Empty", true, true}, {"Missing", true, true},
      {"Missing", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(IniReadBool(file_, "S", c.key, c.def), c.expected);
  }
}

TEST_F(IniFileTest, WritesTrimmedTextAndNumbers) {
  IniWriteString(file_, "DEFAULT", "NumParty", " 12 ");
  IniWriteInt(file_, "DEFAULT", "Left", -5);
  IniWriteBool(file_, "COMMON", "ItsAct", true);
  IniWriteBool(file_, "COMMON", "Other", false);
  IniWriteString(file_, "default", "numparty", W("Партия 7"));
  // The last write matches the first line in spite of its letter case, so it replaces the value
  // there and keeps the spelling NumParty. Left stays below it, and booleans are stored as 1 and
  // 0.
  EXPECT_EQ(ReadAll(file_),
            W("[DEFAULT]\r\nNumParty=Партия 7\r\nLeft=-5\r\n[COMMON]\r\nItsAct=1\r\nOther=0\r\n"));
  EXPECT_EQ(IniReadInt(file_, "DEFAULT", "Left", 0), -5);
  EXPECT_TRUE(IniReadBool(file_, "COMMON", "ItsAct", false));
  EXPECT_FALSE(IniReadBool(file_, "COMMON", "Other", true));
}

// One load, many Set calls and one Save must give the same bytes as a full read and write for each
// value. The starting text mixes line ends and has a blank line and a spaced key, so a difference
// in placement or line ends would show.
TEST_F(IniFileTest, BatchedWritesEqualOneByOne) {
  const std::string start = "; hand-made\n[COMMON]\nItsAct=1\n\n[KELVOR]\r\nA = 1\r\n";
  const std::string one_by_one = dir_.path() + "One.ini";
  const std::string batched = dir_.path() + "Batch.ini";
  WriteAll(one_by_one, start);
  WriteAll(batched, start);

  // NumAct is written twice, so the second write must update the line the first one added: it ends
  // as NumAct=16, once. The others cover a replaced key in another letter case, a key added to an
  // existing section and a new section.
  const std::vector<Write> writes = {{"COMMON", "NumAct", "15"},   {"KELVOR", "a", "2"},
                                     {"COMMON", "itsact", "0"},    {"NEW", "X", "\"q\""},
                                     {"KELVOR", "B", W("Скв 12")}, {"COMMON", "NumAct", "16"}};
  for (const Write& w : writes) IniWriteString(one_by_one, w.section, w.key, w.value);

  auto doc = IniDocument::Load(batched);
  // An ASSERT and not an EXPECT, because the lines below dereference doc.
  ASSERT_TRUE(doc.has_value());
  for (const Write& w : writes) doc->Set(w.section, w.key, w.value);
  doc->Save(batched);

  EXPECT_EQ(ReadAll(batched), ReadAll(one_by_one));
  // The file holds X=""q"", and reading removes just the outer pair.
  EXPECT_EQ(IniReadString(batched, "new", "x", ""), "\"q\"");

  // Several keys of one section in one write, trimmed as one by one.
  WriteAll(batched, start);
  // Both files go back to the same start, or the edits made above would be part of the comparison.
  WriteAll(one_by_one, start);
  IniWriteStrings(batched, "KELVOR", {{"a", " 2 "}, {"C", W("Скв 12")}});
  IniWriteString(one_by_one, "KELVOR", "a", " 2 ");
  IniWriteString(one_by_one, "KELVOR", "C", W("Скв 12"));
  EXPECT_EQ(ReadAll(batched), ReadAll(one_by_one));
}

TEST_F(IniFileTest, LoadOfMissingFileIsNullopt) {
  EXPECT_FALSE(IniDocument::Load(dir_.path() + "NoSuch.ini").has_value());
  EXPECT_FALSE(IniDocument::Load(dir_.path()).has_value());  // a folder is no file
}

TEST_F(IniFileTest, RefusedWritesThrowAndKeepTheFile) {
  // The parent folder does not exist, and a write must report that instead of creating it.
  const std::string missing = dir_.path("missing/Test.ini");
  EXPECT_THROW(IniWriteString(missing, "S", "K", "v"), IoError);
  EXPECT_THROW(IniWriteInt(missing, "S", "K", 1), IoError);
  EXPECT_THROW(IniWriteBool(missing, "S", "K", true), IoError);

  WriteAll(file_, "[S]\r\nK=old\r\n");
  // Refuses just the write to this one path, so the setup line above has to come before it.
  SetWriteFaultForTesting([&](std::string_view p) { return p == file_; });
  try {
    IniWriteString(file_, "S", "K", "new");
    ADD_FAILURE() << "the write was not refused";
  } catch (const IoError& e) {
    // The message must name the file that could not be written.
    EXPECT_NE(std::string(e.what()).find(file_), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadAll(file_), "[S]\r\nK=old\r\n");
}

#ifndef _WIN32
// The body runs through AsUnprivileged because root passes permission checks, and the refusals
// would not happen. A non-empty result is the reason it could not be run that way, and the test is
// then skipped.
TEST_F(IniFileTest, ReadOnlyFolderOrUnreadableFileIsRefused) {
  const std::string why = test::AsUnprivileged(dir_.path(), [&] {
    const std::string ro = dir_.path() + "ro/";
    WriteAll(ro + "Test.ini", "[S]\r\nK=old\r\n");
    // Test.ini itself keeps its mode; only the folder loses write permission. The refusal is
    // expected both for replacing an existing file and for creating a new one.
    ASSERT_EQ(::chmod(ro.c_str(), 0555), 0);
    EXPECT_THROW(IniWriteString(ro + "Test.ini", "S", "K", "new"), IoError);
    EXPECT_THROW(IniWriteString(ro + "Other.ini", "S", "K", "new"), IoError);
    ::chmod(ro.c_str(), 0755);
    EXPECT_EQ(ReadAll(ro + "Test.ini"), "[S]\r\nK=old\r\n");

    // Writing over a file we cannot read would lose its other keys.
    WriteAll(file_, "[S]\r\nK=old\r\nL=keep\r\n");
    // Mode 0200 lets the owner write but not read, so the refusal has to come from the failed
    // read.
    ASSERT_EQ(::chmod(file_.c_str(), 0200), 0);
    EXPECT_THROW(IniWriteString(file_, "S", "K", "new"), IoError);
    ::chmod(file_.c_str(), 0644);
    EXPECT_EQ(ReadAll(file_), "[S]\r\nK=old\r\nL=keep\r\n");
  });
  if (!why.empty()) GTEST_SKIP() << why;
}
#else
TEST_F(IniFileTest, ReadOnlyFileIsRefused) {
  WriteAll(file_, "[S]\r\nK=old\r\n");
  ASSERT_TRUE(SetFileAttributesW(test::FsPath(file_).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_THROW(IniWriteString(file_, "S", "K", "new"), IoError);
  EXPECT_THROW(IniWriteBool(file_, "T", "B", true), IoError);
  // The attribute is cleared again because Windows does not delete read-only files, and the
  // temporary folder has to be removed afterwards.
  SetFileAttributesW(test::FsPath(file_).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadAll(file_), "[S]\r\nK=old\r\n");
}
#endif

}  // namespace
}  // namespace kw
