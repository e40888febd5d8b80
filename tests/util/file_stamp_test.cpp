// A file's stamp taken as it is read agrees with one taken by name.
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "util/files.h"

namespace kw::test {
namespace {

TEST(FileStampTest, ReadingGivesTheStampOfTheFileRead) {
  TempDir dir;
  const std::string path = dir.path() + "a.txt";
  WriteAll(path, "12345");
  FileStamp read;
  ASSERT_EQ(ReadFileStamped(path, read), "12345");
  const FileStamp named = StampOf(path);
  EXPECT_TRUE(read.exists);
  EXPECT_EQ(read.size, 5);
  EXPECT_TRUE(SameStamp(read, named));
  EXPECT_TRUE(read.recent);  // written just now

  FileStamp missing;
  missing.exists = true;
  EXPECT_EQ(ReadFileStamped(dir.path() + "none.txt", missing), std::nullopt);
  EXPECT_FALSE(missing.exists);
  FileStamp folder;
  EXPECT_EQ(ReadFileStamped(dir.path(), folder), std::nullopt);  // a folder is no file to read
  EXPECT_FALSE(folder.exists);
}

}  // namespace
}  // namespace kw::test
