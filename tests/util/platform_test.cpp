/*
 * Checks how paths and file names pass between the Windows-1251 text used by the code under test
 * and the form the system expects, and how folders are listed, masks matched and the running
 * program located. The first group of tests is built on POSIX, where drive letters resolve through
 * a callback set with SetDriveMap; the second is built on Windows, where the system's own drives
 * count. The mask and executable tests at the end are built on both. Expected values are mostly
 * written as UTF-8 literals, and W turns them into the one-byte form before they are compared.
 */
#include "util/platform.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"
#include "util/files.h"

namespace kw {
namespace {

namespace fs = std::filesystem;
using test::FsPath;
using test::TempDir;
using test::W;
using test::WriteAll;

#ifndef _WIN32

class PlatformTest : public ::testing::Test {
 protected:
  // The drive map outlives a test body, and the callback set below captures a local string by
  // reference, so it has to be removed before anything else can ask for a drive.
  void TearDown() override { SetDriveMap(nullptr); }
  TempDir dir_;
  // Initialised from dir_, so it must stay declared after it. It ends in a separator, which lets
  // the tests append bare names.
  const std::string root_ = dir_.path();
};

TEST_F(PlatformTest, DriveLettersGoThroughTheDriveMap) {
  EXPECT_EQ(NativePath("C:\\x"), std::nullopt);  // no map: no drives
  std::string asked;
  SetDriveMap([&](char letter) -> std::optional<std::string> {
    asked += letter;
    if (letter == 'X') return "/mnt/usb/";
    if (letter == 'R') return "C:\\data";
    return std::nullopt;
  });
  // The folder's trailing slash and the path's leading backslash join into one separator; a bare
  // "X:" gives the folder without its slash.
  EXPECT_EQ(NativePath("X:\\Acts\\"), "/mnt/usb/Acts/");
  EXPECT_EQ(NativePath("X:"), "/mnt/usb");
  EXPECT_EQ(NativePath("R:\\x"), "C:/data/x");  // a mapping is taken literally, never mapped again
  EXPECT_EQ(NativePath("Q:\\foo"), std::nullopt);
  EXPECT_EQ(NativePath("1:\\x"), "1:/x");  // not a drive letter: the map is not asked
  // Two lookups for X, one for R and one for Q. A second lookup of the result "C:\data" would have
  // added a C.
  EXPECT_EQ(asked, "XXRQ");
}

TEST(PlatformNameTest, FromNativeName) {
  EXPECT_EQ(FromNativeName("abc.txt"), "abc.txt");
  EXPECT_EQ(FromNativeName("Акт ёж №.txt"), W("Акт ёж №.txt"));
  EXPECT_EQ(FromNativeName("日本.txt"), std::nullopt);
  EXPECT_EQ(FromNativeName("\xFF\xFE.txt"), std::nullopt);  // not UTF-8 at all
}

TEST_F(PlatformTest, ListDirConvertsAndSkipsWhatItCannotName) {
  WriteAll(root_ + "Акт.txt", "");
  WriteAll(root_ + ".hidden", "");
  WriteAll(root_ + "日本.txt", "");
  WriteAll(root_ + "\xC0\xEA\xF2.txt", "");  // Windows-1251 bytes on disk are not UTF-8
  fs::create_directory(root_ + "Папка");
  fs::create_directory_symlink(root_ + "Папка", root_ + "link");
  // A pipe is neither a file nor a folder, so it must be missing from the listing. Of the seven
  // entries made here, it, the Japanese name and the non-UTF-8 name drop out, leaving four.
  ASSERT_EQ(::mkfifo((root_ + "pipe").c_str(), 0644), 0);

  std::vector<DirEntry> entries = ListDir(root_);
  // The system promises no order for a listing. Sorting compares bytes as unsigned, so ASCII names
  // come before Russian ones, as in the expected rows.
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  struct Row {
    std::string name;
    bool is_dir, hidden;
  };
  const std::vector<Row> expected = {
      {".hidden", false, true},
      {"link", true, false},  // a link counts as what it points to
      {W("Акт.txt"), false, false},
      {W("Папка"), true, false},
  };
  // Must stop the test on a mismatch, because the loop indexes entries by the size of expected.
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(entries[i].name, expected[i].name);
    EXPECT_EQ(entries[i].is_dir, expected[i].is_dir);
    EXPECT_EQ(entries[i].hidden, expected[i].hidden);
    EXPECT_FALSE(entries[i].system);
  }
  // A folder that does not exist gives an empty list, just as an empty folder would.
  EXPECT_TRUE(ListDir(root_ + "never/").empty());
}

#else  // _WIN32

// Drives are the system's own; the tool's and the tests' form of a path is UTF-8.
TEST(PlatformTest, NativePathIsUtf8AndKnowsTheDrives) {
  // The temporary folder's drive surely exists, so its letter serves as the known good one.
  const std::string temp_drive(1, test::TempDir().path()[0]);
  const std::string missing(1, test::MissingDrive());
  struct Case {
    std::string in;
    std::optional<std::string> out;
  };
  const Case cases[] = {
      {temp_drive + W(":\\Акты\\Ж-15\\"), temp_drive + ":\\Акты\\Ж-15\\"},
      {W("rel\\ёж"), "rel\\ёж"},
      {missing + ":\\foo", std::nullopt},
      {"1:\\x", "1:\\x"},  // not a drive letter
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(NativePath(c.in), c.out);
  }
  EXPECT_EQ(DriveFolder(temp_drive[0]), temp_drive + ":\\");
  EXPECT_EQ(DriveFolder(missing[0]), std::nullopt);
}

TEST(PlatformNameTest, WideAndNarrowNames) {
  EXPECT_EQ(WidePath(W("Акт ёж №1.txt")), L"Акт ёж №1.txt");
  EXPECT_EQ(WidePath(""), L"");
  struct Case {
    const wchar_t* wide;
    std::optional<std::string> narrow;
  };
  const Case cases[] = {
      {L"abc.txt", "abc.txt"},
      {L"Акт Ёж №.txt", W("Акт Ёж №.txt")},
      {L"€", "\x88"},               // the euro sign has a place in Windows-1251
      {L"日本.txt", std::nullopt},  // no place for Japanese
      {L"ä.txt", std::nullopt},     // no best fit: "a" would name another file
      {L"", ""},
  };
  for (const Case& c : cases) {
    // The narrow form is not UTF-8, so it is converted back to keep the failure message readable.
    SCOPED_TRACE(test::U(c.narrow.value_or("(none)")));
    EXPECT_EQ(NarrowName(c.wide), c.narrow);
  }
}

TEST(PlatformListTest, ListDirReportsAttributesAndSkipsWhatItCannotName) {
  TempDir dir;
  const std::string root = dir.path();
  for (const char* name : {"Акт.txt", ".dot", "hid", "sys"}) WriteAll(root + name, "");
  std::filesystem::create_directory(FsPath(root + "Папка"));
  WriteAll(root + "日本.txt", "");
  ASSERT_TRUE(SetFileAttributesW(FsPath(root + "hid").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW(FsPath(root + "sys").c_str(), FILE_ATTRIBUTE_SYSTEM));

  std::vector<DirEntry> entries = ListDir(root);
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  struct Row {
    std::string name;
    bool is_dir, hidden, system;
  };
  const std::vector<Row> expected = {
      {".dot", false, false, false},  // a leading "." hides nothing on Windows
      {"hid", false, true, false},         {"sys", false, false, true},
      {W("Акт.txt"), false, false, false}, {W("Папка"), true, false, false},
  };
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(entries[i].name, expected[i].name);
    EXPECT_EQ(entries[i].is_dir, expected[i].is_dir);
    EXPECT_EQ(entries[i].hidden, expected[i].hidden);
    EXPECT_EQ(entries[i].system, expected[i].system);
  }
  EXPECT_TRUE(ListDir(root + "never\\").empty());
  // Setting NORMAL drops the system attribute while dir still exists; its destructor runs after
  // this line.
  SetFileAttributesW(FsPath(root + "sys").c_str(), FILE_ATTRIBUTE_NORMAL);
}

#endif

TEST(PlatformMaskTest, MatchMask) {
  struct Case {
    std::string pattern, name;
    bool match;
  };
  // The whole name has to be used up: in "abbbc" the second star takes "bb" and "c" ends the
  // match, while "abcb" has a "b" left over. A "?" takes exactly one character, so in "SG10_0.txt"
  // it takes "1" and "_" then meets "0". A final ".*" also accepts a name with no extension, but
  // not a longer stem.
  const Case cases[] = {
      {"*.*", "a.txt", true},
      {"*.*", "noext", true},  // as on Windows
      {"*.*", ".hidden", true},
      {"*.txt", "A.TXT", true},
      {"*.TXT", "a.txt", true},
      {"*.txt", "a.txt.bak", false},
      {"*.txt", "txt", false},
      {"SG?_*.txt", "SG1_0.txt", true},
      {"SG?_*.txt", "SG10_0.txt", false},
      {"a*b*c", "abbbc", true},
      {"a*b*c", "abcb", false},
      {"*", "", true},
      {"?", "", false},
      {"", "a", false},
      {"Act.*", "Act", true},
      {"Act.*", "Actor", false},
      {W("акт*.txt"), W("АКТ-1.txt"), true},  // Russian letters without regard to case
      {W("*ё*"), W("ЁЖ"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " " + c.name);
    EXPECT_EQ(MatchMask(c.pattern, c.name), c.match);
  }
}

TEST(PlatformExecutableTest, NamesTheRunningTestProgram) {
  const std::string folder = ExecutableFolder();
  // Stops here on an empty result, since front, back and substr(1, 2) below need characters to
  // work on.
  ASSERT_FALSE(folder.empty());
  if constexpr (kPosix) {
    EXPECT_EQ(folder.front(), '/');
  } else {
    EXPECT_EQ(folder.substr(1, 2), ":\\");
  }
  EXPECT_EQ(folder.back(), kDirSep);
  // Tied to the name the test program is built under; renaming that target means changing this
  // line.
  EXPECT_EQ(ExecutableFileName(), kPosix ? "util_tests" : "util_tests.exe");
  EXPECT_TRUE(FileExists(folder + ExecutableFileName()));
}

}  // namespace
}  // namespace kw
