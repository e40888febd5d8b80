// The page files: the combined text file and the relay's DOS pages.
#include "format/page_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kw {
namespace {

using test::ReadAll;
using test::TempDir;
using test::W;
using Lines = std::vector<std::string>;

TEST(WriteCombinedPages, PagesWithCrLfAndTheirSeparatingLines) {
  TempDir dir;
  const std::string path = dir.path() + "Act.txt";
  // The old content is longer than the new, so a file that was not truncated would show a leftover
  // tail.
  test::WriteAll(path, "old content that is longer than the new one\r\n\r\n\r\n\r\n\r\n\r\n");
  WriteCombinedPages(path, {W("АКТ-НАРЯД N 17"), "  x  "}, {W("ГИС"), ""});
  // The last page ends in an empty line of its own, which gives one of the two bare CR LF pairs at
  // the end; the other is the closing line.
  EXPECT_EQ(ReadAll(path), W("АКТ-НАРЯД N 17\r\n  x  \r\n\r\n\r\nГИС\r\n\r\n\r\n"));
}

TEST(WriteCombinedPages, EmptyPagesStillGiveTheThreeEmptyLines) {
  TempDir dir;
  const std::string path = dir.path() + "~Tmp.txt";
  WriteCombinedPages(path, {}, {});
  EXPECT_EQ(ReadAll(path), "\r\n\r\n\r\n");
}

TEST(WriteRelayPages, LettersGoToCodePage866AndTheRestStays) {
  TempDir dir;
  const Lines page1 = {W("АБВ абв рст яЯ"), W("Ёё № 12°"), "", "Latin @|="};
  const Lines page2 = {W("П В Р")};
  // Kept for the last check: the conversion must leave the caller's pages as they were.
  const Lines page1_before = page1;

  WriteRelayPages(dir.path(), page1, page2);

  // А..п -> 128..175, р..я -> 224..239; Ё, ё, №, ° and ASCII keep their bytes.
  const std::string expected1 =
      "\x80\x81\x82 \xA0\xA1\xA2 \xE0\xE1\xE2 \xEF\x9F\r\n"
      "\xA8\xB8 \xB9 12\xB0\r\n"
      "\r\n"
      "Latin @|=\r\n";
  EXPECT_EQ(ReadAll(dir.path() + "Act-1.txt"), expected1);
  // Capitals count up from 128 in alphabetical order without Ё, so П, at offset 15, becomes 143,
  // or 0x8F.
  EXPECT_EQ(ReadAll(dir.path() + "Act-2.txt"), "\x8F \x82 \x90\r\n");
  EXPECT_EQ(page1, page1_before);
}

TEST(CombinedPages, TwoEmptyLinesBetweenAndOneAtTheEnd) {
  EXPECT_EQ(CombinedPages({"a", "b"}, {"c"}), (Lines{"a", "b", "", "", "c", ""}));
  // Two separating lines and one closing line remain even when both pages are empty.
  EXPECT_EQ(CombinedPages({}, {}), (Lines{"", "", ""}));
}

}  // namespace
}  // namespace kw
