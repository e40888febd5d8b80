// The settings file: section DRIVES as the drive map, the relay folder.
#include "format/settings_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/temp_dir.h"
#include "util/files.h"
#include "util/platform.h"

namespace kw {
namespace {

using test::ReadAll;
using test::TempDir;
using test::W;
using test::WriteAll;

#ifndef _WIN32

class DriveSectionTest : public ::testing::Test {
 protected:
  void TearDown() override { UseDriveSection(""); }
  void MapDrives(const std::string& section_body) {
    WriteAll(map_file_, "[OTHER]\r\nX=/wrong\r\n[ drives ]\r\n" + section_body);
    UseDriveSection(map_file_);
  }
  TempDir dir_;
  const std::string root_ = dir_.path();
  const std::string map_file_ = root_ + "Kelvor_W.ini";
};

TEST_F(DriveSectionTest, NamesTheFoldersOfDriveLetters) {
  MapDrives("x=/mnt/usb\r\nY = " + W("/mnt/Диск/") + "\r\nZ=\r\nR=C:\\data\r\n");
  struct Case {
    std::string in;
    std::optional<std::string> out;
  };
  const Case cases[] = {
      {"/a\\b\\c.txt", "/a/b/c.txt"},
      {W("/tmp/Акт №1\\ёж"), "/tmp/Акт №1/ёж"},
      {"X:\\Kelvor_W\\Acts\\", "/mnt/usb/Kelvor_W/Acts/"},
      {"x:\\foo", "/mnt/usb/foo"},  // letter case of the drive does not matter
      {"X:", "/mnt/usb"},
      {"X:foo", "/mnt/usb/foo"},
      {"Y:\\a", "/mnt/Диск/a"},   // a mapped folder ending in "/" gives no double "/"
      {"R:\\x", "C:/data/x"},     // a mapping is taken literally, never mapped again
      {"Q:\\foo", std::nullopt},  // not in the map
      {"Z:\\foo", std::nullopt},  // mapped to nothing
      {"1:\\x", "1:/x"},          // not a drive letter
      {"rel\\x", "rel/x"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(NativePath(c.in), c.out);
  }
  EXPECT_EQ(DriveFolder('x'), "/mnt/usb");
  EXPECT_EQ(DriveFolder('Q'), std::nullopt);
}

TEST_F(DriveSectionTest, WithoutTheFileNoDriveExists) {
  EXPECT_EQ(NativePath("C:\\x"), std::nullopt);
  UseDriveSection(root_ + "missing.ini");
  EXPECT_EQ(NativePath("C:\\x"), std::nullopt);
  EXPECT_EQ(NativePath("/x"), "/x");
}

TEST_F(DriveSectionTest, AnEditOfTheFileCountsAtOnce) {
  MapDrives("A=/first\r\n");
  EXPECT_EQ(NativePath("A:\\x"), "/first/x");
  MapDrives("A=/second\r\n");
  EXPECT_EQ(NativePath("A:\\x"), "/second/x");
}

#endif

TEST(RelayFolderTest, ReadsBackWhatWasWrittenBesideTheOtherKeys) {
  TempDir dir;
  const std::string file = dir.path() + "Kelvor_W.ini";
  EXPECT_EQ(ReadRelayFolder(file), "");
  WriteAll(file, "[DEFAULT]\r\nNumParty=7\r\n");
  WriteRelayFolder(file, dir.path() + W("Реле"));
  EXPECT_EQ(ReadRelayFolder(file), dir.path() + W("Реле"));
  EXPECT_EQ(ReadAll(file),
            "[DEFAULT]\r\nNumParty=7\r\nDirTermOut=" + dir.path() + W("Реле") + "\r\n");
}

}  // namespace
}  // namespace kw
