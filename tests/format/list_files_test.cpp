/*
 * Checks list files on real files in a temporary directory: how bytes become entries, how entries
 * are written back, and how a list in memory is combined with a file that has changed in the
 * meantime. The usual path is to write raw bytes, load or merge them into a RefList, and compare
 * the entries, the file, or both. Some tests also look up a code after loading, since the lookup
 * has to follow the new entries.
 */
#include "format/list_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "util/files.h"

namespace kw {
namespace {

using test::ReadAll;
using test::TempDir;
using test::W;
using test::WriteAll;

using Lines = std::vector<std::string>;

// ---- Reading and writing list files ----------------------------------------

struct LoadCase {
  // GoogleTest finds this overload by argument-dependent lookup and prints the case name instead
  // of dumping the struct's bytes.
  friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string bytes;
  Lines expected;
};

class RefListLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(RefListLoadTest, EveryLineIsAnEntry) {
  TempDir dir;
  const std::string path = dir.path() + "L.txt";
  WriteAll(path, GetParam().bytes);
  // This line has a code, so a lookup left over from before the load would still give position 0
  // for it.
  RefList list({"stale entry=1|x"});
  EXPECT_TRUE(LoadList(list, path));
  EXPECT_EQ(list.entries(), GetParam().expected);
  EXPECT_EQ(list.FindCode("stale entry"), -1) << "the index must follow the new entries";
}

// CR LF counts as one line end, while a lone CR or LF is a line end too. A line end closes a line
// rather than opening another, so "A\r\n\r\n" gives "A" and one empty entry, and an empty file
// gives no entries. The last line counts even without a line end, as "D" shows.
INSTANTIATE_TEST_SUITE_P(LineEnds, RefListLoadTest,
                         ::testing::Values(LoadCase{"CrLf", "A\r\nB\r\n", {"A", "B"}},
                                           LoadCase{"LfOnly", "A\nB\n", {"A", "B"}},
                                           LoadCase{"CrOnly", "A\rB\r", {"A", "B"}},
                                           LoadCase{"Mixed", "A\r\nB\nC\rD", {"A", "B", "C", "D"}},
                                           LoadCase{
                                               "EmptyLineInside", "A\r\n\r\nB\r\n", {"A", "", "B"}},
                                           LoadCase{"EmptyLineFirst", "\r\nA\r\n", {"", "A"}},
                                           LoadCase{"TwoLineEndsAtEnd", "A\r\n\r\n", {"A", ""}},
                                           LoadCase{"BlanksKept", "  A  \r\n", {"  A  "}},
                                           LoadCase{"EmptyFile", "", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RefListTest, MissingFileGivesAnEmptyList) {
  TempDir dir;
  RefList list({"A=1", "B"});
  // A failed load still clears both the entries and the code lookup, so the caller must not expect
  // the earlier list to survive.
  EXPECT_FALSE(LoadList(list, dir.path() + "nothing.txt"));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.FindCode("A"), -1);
}

TEST(RefListTest, SaveWritesEveryEntryWithCrLfAndReadsBackTheSame) {
  TempDir dir;
  const std::string path = dir.path() + "L.txt";
  // The empty entry and the outer blanks have to survive the round trip: an empty entry becomes a
  // bare CR LF, and nothing is trimmed on either side.
  RefList list({W("ООО ЛУЧ"), "", W(" 12=БУРЕНИЕ ")});
  SaveList(list, path);
  EXPECT_EQ(ReadAll(path), W("ООО ЛУЧ\r\n\r\n 12=БУРЕНИЕ \r\n"));
  RefList back;
  ASSERT_TRUE(LoadList(back, path));
  EXPECT_EQ(back.entries(), list.entries());
}

TEST(RefListTest, EmptyListSavesAnEmptyFile) {
  TempDir dir;
  const std::string path = dir.path() + "L.txt";
  SaveList(RefList(), path);
  EXPECT_TRUE(FileExists(path));
  // Zero bytes stand for no entries; a list with one empty entry is saved as a single CR LF
  // instead.
  EXPECT_EQ(ReadAll(path), "");
}

TEST(RefListTest, TextAtOutsideTheListIsEmpty) {
  RefList list({"A", "B"});
  EXPECT_EQ(list.TextAt(1), "B");
  // Positions below zero and from size() up give the same text as an empty entry, so the text
  // alone cannot tell a bad position from an empty line.
  EXPECT_EQ(list.TextAt(-1), "");
  EXPECT_EQ(list.TextAt(2), "");
}

TEST(RefListTest, EmptyLineInOilfieldListTakesAPosition) {
  TempDir dir;
  WriteAll(dir.path() + "LMesto.txt", W("САМОТЛОР\r\n\r\nПРИОБСКОЕ\r\n"));
  Lists lists;
  LoadLists(lists, dir.path());
  ASSERT_EQ(lists.mesto.size(), 3);
  EXPECT_EQ(lists.mesto.TextAt(1), "");
  EXPECT_EQ(lists.mesto.TextAt(2), W("ПРИОБСКОЕ"));
  // The entry has no leading number, so its code is its position, here 2. If loading dropped the
  // empty line, the entry would move to position 1 and its code would change with it.
  EXPECT_EQ(CompanionCode(lists.mesto.TextAt(2), 2), 2);
}

// ---- Loading and saving the six lists --------------------------------------

TEST(ListsTest, LoadFillsEachListFromItsOwnFileAndEmptiesTheRest) {
  TempDir dir;
  WriteAll(dir.path() + "LGIS.txt", "1=G|m\r\n");
  WriteAll(dir.path() + "LPVR.txt", "2=P|pc\r\n");
  WriteAll(dir.path() + "LZak.txt", "Z\r\n");
  WriteAll(dir.path() + "LTask.txt", "T\r\n");
  WriteAll(dir.path() + "LSP.txt", "S\r\n");
  Lists lists;
  // No LMesto.txt is written here, so this entry must be gone after loading; a missing file
  // empties its list rather than leaving it alone.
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
  // The gis and pvr lists are filled so that the missing files at the end prove they are skipped,
  // not merely empty.
  lists.gis = RefList({"1=G|m"});
  lists.pvr = RefList({"2=P|pc"});
  lists.zak = RefList({"Z"});
  lists.task = RefList({"T1", "T2"});
  lists.sp = RefList({""});
  SaveEditableLists(lists, dir.path());
  EXPECT_EQ(ReadAll(dir.path() + "LZak.txt"), "Z\r\n");
  // The mesto list was never filled, yet its file is created with no content.
  EXPECT_TRUE(FileExists(dir.path() + "LMesto.txt"));
  EXPECT_EQ(ReadAll(dir.path() + "LMesto.txt"), "");
  EXPECT_EQ(ReadAll(dir.path() + "LTask.txt"), "T1\r\nT2\r\n");
  EXPECT_EQ(ReadAll(dir.path() + "LSP.txt"), "\r\n");
  EXPECT_FALSE(FileExists(dir.path() + "LGIS.txt"));
  EXPECT_FALSE(FileExists(dir.path() + "LPVR.txt"));
}

// ---- Two copies of the program on one list ---------------------------------

// Lines another copy added stay, at their places; ours follow; the file is
// not written when it holds every entry already.
TEST(ListsTest, MergingKeepsTheFileLinesWhereTheyAre) {
  TempDir dir;
  const std::string path = dir.path() + "LZak.txt";
  WriteAll(path, W("А\r\nБ\r\n"));
  // Two of these entries are in the file already and "МОЙ" is new. The empty entry matches the
  // empty line added below, so it is not added a second time.
  RefList ours({W("А"), W("Б"), W("МОЙ"), ""});
  WriteAll(path, W("А\r\nБ\r\nчужой\r\n\r\nб\r\n"));  // another copy added three lines
  MergeList(ours, path);
  // The lower-case "б" stays although "Б" is there: lines of the file are kept even when they
  // repeat each other, and only our entries are tested for being present.
  const Lines merged = {W("А"), W("Б"), W("чужой"), "", W("б"), W("МОЙ")};
  EXPECT_EQ(ours.entries(), merged);
  EXPECT_EQ(ReadAll(path), W("А\r\nБ\r\nчужой\r\n\r\nб\r\nМОЙ\r\n"));

  namespace fs = std::filesystem;
  // Moving the time back an hour makes a rewrite visible even where file times are coarse.
  const auto old = fs::last_write_time(path) - std::chrono::hours(1);
  fs::last_write_time(path, old);
  MergeList(ours, path);
  EXPECT_EQ(fs::last_write_time(path), old) << "nothing to add, nothing written";
  // A list entry in other letters is the line the file holds.
  RefList other({W("мой")});
  // The list starts with one entry and ends with all six lines of the file, in the file's
  // spelling.
  MergeList(other, path);
  EXPECT_EQ(other.entries(), merged);
  EXPECT_EQ(fs::last_write_time(path), old);
}

// F5 in two copies that read the list at the same time: each entry goes to
// the end of the file as it is then, and the other's entry is a duplicate.
TEST(ListsTest, AddingAppendsToTheFileAsItIsNow) {
  TempDir dir;
  const std::string path = dir.path() + "LSP.txt";
  WriteAll(path, "A\r\n");
  RefList one({"A"}), two({"A"});
  EXPECT_TRUE(AppendToList(one, path, "B"));
  // This list has not seen "B", so appending to its own copy and saving that would lose the line.
  // The file has to be read again first.
  EXPECT_TRUE(AppendToList(two, path, "C"));
  EXPECT_EQ(two.entries(), (Lines{"A", "B", "C"}));
  EXPECT_EQ(ReadAll(path), "A\r\nB\r\nC\r\n");
  // "c" matches "C" without regard to letter case, so nothing is written and the result is false.
  // The list is still refreshed and gains the "C" it had not seen.
  EXPECT_FALSE(AppendToList(one, path, "c"));
  EXPECT_EQ(one.entries(), (Lines{"A", "B", "C"}));
  EXPECT_EQ(ReadAll(path), "A\r\nB\r\nC\r\n");
}

}  // namespace
}  // namespace kw
