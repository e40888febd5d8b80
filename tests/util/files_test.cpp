#include "util/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "util/platform.h"

namespace kw {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::ScriptedDialogs;
using test::TempDir;
using test::W;
using test::WriteAll;

bool IsDir(const std::string& p) {
  return fs::is_directory(p);
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A temporary folder that also stands for drive X: through the drive map.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(root_ + "xdrive");
    WriteAll(root_ + "Kelvor_W.ini", "[DRIVES]\r\nx=" + root_ + "xdrive\r\n");
    SetDriveMapFile(root_ + "Kelvor_W.ini");
  }
  void TearDown() override {
    SetDriveMapFile("");
    SetWriteFaultForTesting(nullptr);
  }

  TempDir dir_;
  const std::string root_ = dir_.path();
};

// ------------------------------------------------------------ path texts

TEST(FilesPathTextTest, CleanPathCopy) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"12/3 a", "12_3_a/"},
      {"  ", ""},
      {"", ""},
      {"  15  ", "15/"},
      {"a*b?c", "a_b_c/"},
      {"12\\", "12\\"},  // already ends in a separator
      {"7/", "7_/"},     // the "/" is a character of the name, replaced first
      {W("Акт №5"), W("Акт_№5/")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CleanPathCopy(c.in), c.out);
  }
}

TEST(FilesPathTextTest, NormalizeDirPathKeepsLetterCaseOnPosix) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {" /tmp/acts ", "/tmp/acts/"},
      {"/tmp/acts/", "/tmp/acts/"},
      {"c:\\acts\\", "c:\\acts\\"},
      {" c:\\acts ", "c:\\acts/"},
      {W("/tmp/Акты"), W("/tmp/Акты/")},
      {"   ", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(NormalizeDirPathCopy(c.in), c.out);
    std::string in_place = c.in;
    NormalizeDirPath(in_place);
    EXPECT_EQ(in_place, c.out);
  }
}

// ------------------------------------------------------------ folders

TEST_F(FilesTest, MakePathCreatesEveryMissingFolder) {
  fs::create_directories(root_ + "A");
  WriteAll(root_ + "A/keep.txt", "k");
  MakePath(root_ + "A/B/C/");
  EXPECT_TRUE(IsDir(root_ + "A/B/C"));
  EXPECT_EQ(ReadAll(root_ + "A/keep.txt"), "k");  // existing folders are passed over
  MakePath(root_ + "A\\B\\C\\D");                 // "\" separates folders too
  EXPECT_TRUE(IsDir(root_ + "A/B/C/D"));
}

TEST_F(FilesTest, MakePathStopsAtTwoSeparatorsInARow) {
  MakePath(root_ + "P//Q/R");
  EXPECT_TRUE(IsDir(root_ + "P"));
  EXPECT_FALSE(fs::exists(root_ + "P/Q"));
  EXPECT_FALSE(fs::exists(root_ + "Q"));
}

TEST_F(FilesTest, MakePathOnAMappedDrive) {
  MakePath("X:\\Kelvor_W\\Acts\\" + W("Акт 1") + "\\");
  EXPECT_TRUE(IsDir(root_ + "xdrive/Kelvor_W/Acts/Акт 1"));
  MakePath("Q:\\Kelvor_W\\");  // no such drive: nothing happens, nothing is thrown
}

TEST_F(FilesTest, DeleteDirOnlyWhenEmpty) {
  fs::create_directories(root_ + "full");
  WriteAll(root_ + "full/a.txt", "a");
  EXPECT_FALSE(DeleteDir(root_ + "full/"));
  EXPECT_TRUE(IsDir(root_ + "full"));

  fs::create_directories(root_ + "empty");
  EXPECT_TRUE(DeleteDir(" " + root_ + "empty/ "));
  EXPECT_FALSE(fs::exists(root_ + "empty"));

  EXPECT_FALSE(DeleteDir("   "));
  EXPECT_FALSE(DeleteDir(root_ + "never"));
}

TEST_F(FilesTest, ChangeDirAndCurrentDir) {
  const std::string before = CurrentDir();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before.back(), '/');
  fs::create_directories(root_ + "Папка");
  ASSERT_TRUE(ChangeDir(" " + root_ + W("Папка") + "/ "));
  EXPECT_EQ(CurrentDir(), fs::canonical(root_).string() + "/" + W("Папка") + "/");
  EXPECT_FALSE(ChangeDir(root_ + "never/"));
  EXPECT_FALSE(ChangeDir(""));
  ASSERT_TRUE(ChangeDir(before));
  EXPECT_EQ(CurrentDir(), before);
}

TEST_F(FilesTest, ListSubfoldersSortedWithoutHiddenOnes) {
  for (const char* name : {"b", "A", ".hidden", "Я", "а", "C"})
    fs::create_directories(root_ + "list/" + name);
  WriteAll(root_ + "list/file", "f");
  const std::vector<std::string> expected = {"A", "b", "C", W("а"), W("Я")};
  EXPECT_EQ(ListSubfolders(root_ + "list/"), expected);
  EXPECT_TRUE(ListSubfolders(root_ + "never/").empty());
}

TEST_F(FilesTest, ChooseDirectory) {
  fs::create_directories(root_ + "start");
  fs::create_directories(root_ + "chosen");
  struct Case {
    const char* what;
    std::string folder;
    std::optional<std::string> answer;
    std::string shown_start;
    bool result;
    std::string folder_after;
  };
  const Case cases[] = {
      {"existing start, chosen", " " + root_ + "start ", root_ + "chosen", root_ + "start", true,
       root_ + "chosen/"},
      {"missing start begins from nothing", root_ + "never", root_ + "chosen/", "", true,
       root_ + "chosen/"},
      {"cancel leaves the folder", root_ + "start", std::nullopt, root_ + "start", false,
       root_ + "start"},
      {"chosen folder that does not exist", "", root_ + "gone", "", false, root_ + "gone/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedDialogs dialogs;
    dialogs.folders.push_back(c.answer);
    std::string folder = c.folder;
    EXPECT_EQ(ChooseDirectory(dialogs, folder), c.result);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"folder: " + c.shown_start});
    EXPECT_EQ(folder, c.folder_after);
  }
}

// ------------------------------------------------------------ file names

TEST_F(FilesTest, UniqueFileName) {
  fs::create_directories(root_ + "T");
  EXPECT_EQ(UniqueFileName(root_ + "T/a.txt"), root_ + "T/a.txt");
  WriteAll(root_ + "T/a.txt", "");
  WriteAll(root_ + "T/a-1.txt", "");
  EXPECT_EQ(UniqueFileName(root_ + "T/a.txt"), root_ + "T/a-2.txt");

  // The extension belongs to the file name, never to a folder.
  fs::create_directories(root_ + "d.ir");
  WriteAll(root_ + "d.ir/noext", "");
  EXPECT_EQ(UniqueFileName(root_ + "d.ir/noext"), root_ + "d.ir/noext-1");
  WriteAll(root_ + "T/b.tar.gz", "");
  EXPECT_EQ(UniqueFileName(root_ + "T/b.tar.gz"), root_ + "T/b.tar-1.gz");

  // A folder of that name is not a file.
  fs::create_directories(root_ + "T/sub.txt");
  EXPECT_EQ(UniqueFileName(root_ + "T/sub.txt"), root_ + "T/sub.txt");
}

TEST_F(FilesTest, IsDriveWritableProbesTheMappedFolder) {
  EXPECT_TRUE(IsDriveWritable(" X: "));
  EXPECT_TRUE(IsDriveWritable("x:\\Kelvor_W"));  // only the letter counts
  EXPECT_TRUE(Names(root_ + "xdrive").empty());  // the probe is gone again

  // A probe left over from before stays, and a fresh name is probed beside it.
  WriteAll(root_ + "xdrive/~!789.~~~", "old");
  EXPECT_EQ(UniqueFileName("X:\\~!789.~~~"), "X:\\~!789-1.~~~");
  EXPECT_TRUE(IsDriveWritable("X"));
  EXPECT_EQ(Names(root_ + "xdrive"), std::vector<std::string>{"~!789.~~~"});
  EXPECT_EQ(ReadAll(root_ + "xdrive/~!789.~~~"), "old");

  EXPECT_FALSE(IsDriveWritable("Q:"));  // not in the drive map
  EXPECT_FALSE(IsDriveWritable("   "));
}

TEST_F(FilesTest, IsDriveWritableFalseForReadOnlyFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may create files in a read-only folder";
  ASSERT_EQ(::chmod((root_ + "xdrive").c_str(), 0555), 0);
  EXPECT_FALSE(IsDriveWritable("X:"));
  ::chmod((root_ + "xdrive").c_str(), 0755);
}

TEST_F(FilesTest, RussianNameRoundTrip) {
  const std::string name = W("Акт №7 ёжик.txt");
  WriteFileAtomic(root_ + name, W("текст"));
  EXPECT_EQ(ReadAll(root_ + "Акт №7 ёжик.txt"), W("текст"));  // UTF-8 on disk
  EXPECT_TRUE(FileExists(root_ + name));
  EXPECT_EQ(ReadFileBytes(root_ + name), W("текст"));
  bool listed = false;
  for (const DirEntry& e : ListDir(root_)) listed |= e.name == name && !e.is_dir;
  EXPECT_TRUE(listed);
}

// ------------------------------------------------------------ reading and writing

TEST_F(FilesTest, ExistsAndRead) {
  WriteAll(root_ + "f.txt", std::string("a\0b", 3));
  EXPECT_TRUE(FileExists(root_ + "f.txt"));
  EXPECT_FALSE(FileExists(root_ + "xdrive"));
  EXPECT_TRUE(DirExists(root_ + "xdrive"));
  EXPECT_TRUE(DirExists(root_ + "xdrive/"));
  EXPECT_FALSE(DirExists(root_ + "f.txt"));
  EXPECT_TRUE(DirExists("X:\\"));
  EXPECT_FALSE(DirExists("Q:\\"));
  EXPECT_EQ(ReadFileBytes(root_ + "f.txt"), std::string("a\0b", 3));
  EXPECT_EQ(ReadFileBytes(root_ + "none.txt"), std::nullopt);
  EXPECT_EQ(ReadFileBytes(root_ + "xdrive"), std::nullopt);
  ASSERT_EQ(::mkfifo((root_ + "pipe").c_str(), 0644), 0);
  EXPECT_EQ(ReadFileBytes(root_ + "pipe"), std::nullopt);  // returns at once, no writer needed
}

TEST_F(FilesTest, LinesFiles) {
  WriteAll(root_ + "in.txt", "one\r\ntwo\nthree\rfour");
  EXPECT_EQ(ReadLinesFile(root_ + "in.txt"),
            (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(ReadLinesFile(root_ + "none.txt"), std::nullopt);
  WriteLinesFile(root_ + "out.txt", {W("Заказчик"), "", "x"});
  EXPECT_EQ(ReadAll(root_ + "out.txt"), W("Заказчик\r\n\r\nx\r\n"));
}

TEST_F(FilesTest, WriteFileAtomicReplacesWhole) {
  const std::string path = root_ + "page.txt";
  WriteAll(path, std::string(100000, 'o'));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  WriteFileAtomic(path, "new");
  EXPECT_EQ(ReadAll(path), "new");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the file keeps its permissions
  WriteFileAtomic("X:\\mapped.txt", "m");
  EXPECT_EQ(ReadAll(root_ + "xdrive/mapped.txt"), "m");
  EXPECT_EQ(Names(root_), (std::vector<std::string>{"Kelvor_W.ini", "page.txt", "xdrive"}));
}

TEST_F(FilesTest, WriteFaultKeepsTheOldFile) {
  const std::string path = root_ + "ThisAct.ini";
  WriteAll(path, "old");
  std::string hooked;
  SetWriteFaultForTesting([&](std::string_view p) {
    hooked = std::string(p);
    return true;
  });
  try {
    WriteFileAtomic(path, "new content");
    ADD_FAILURE() << "the write was not refused";
  } catch (const IoError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind(W("Ошибка записи файла: ") + path, 0), 0u) << message;
  }
  EXPECT_EQ(hooked, path);
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(Names(root_), (std::vector<std::string>{"Kelvor_W.ini", "ThisAct.ini", "xdrive"}));

  EXPECT_THROW(WriteLinesFile(path, {"a"}), IoError);
  EXPECT_THROW(WriteFileAtomic(root_ + "new.txt", "x"), IoError);
  EXPECT_FALSE(fs::exists(root_ + "new.txt"));
}

TEST_F(FilesTest, WriteFileAtomicRefusals) {
  EXPECT_THROW(WriteFileAtomic(root_ + "missing/a.txt", "x"), IoError);
  EXPECT_THROW(WriteFileAtomic("Q:\\a.txt", "x"), IoError);
  EXPECT_THROW(WriteFileAtomic(root_ + "xdrive", "x"), IoError);  // a folder
  EXPECT_TRUE(IsDir(root_ + "xdrive"));
  if (::geteuid() != 0) {
    WriteAll(root_ + "ro.txt", "old");
    ::chmod((root_ + "ro.txt").c_str(), 0444);
    EXPECT_THROW(WriteFileAtomic(root_ + "ro.txt", "new"), IoError);
    EXPECT_EQ(ReadAll(root_ + "ro.txt"), "old");
  }
}

// ------------------------------------------------------------ copying and deleting

TEST_F(FilesTest, CopyOneFile) {
  std::string big;
  for (int i = 0; i < 50000; ++i) big += static_cast<char>(i * 7);  // several blocks, any bytes
  WriteAll(root_ + "a.txt", big);
  WriteAll(root_ + "b.txt", std::string(200000, 'b'));
  EXPECT_TRUE(CopyOneFile(" " + root_ + "a.txt ", root_ + "b.txt"));
  EXPECT_EQ(ReadAll(root_ + "b.txt"), big);  // a longer target is replaced whole

  // The same name in another letter case is not copied, and nothing is touched.
  EXPECT_FALSE(CopyOneFile(" " + root_ + "a.txt ", root_ + "A.TXT"));
  EXPECT_FALSE(fs::exists(root_ + "A.TXT"));
  EXPECT_EQ(ReadAll(root_ + "a.txt"), big);

  EXPECT_FALSE(CopyOneFile(root_ + "none.txt", root_ + "c.txt"));
  EXPECT_FALSE(fs::exists(root_ + "c.txt"));
  EXPECT_FALSE(CopyOneFile(root_ + "xdrive", root_ + "c.txt"));  // a folder is no source

  EXPECT_TRUE(CopyOneFile(root_ + "a.txt", "X:\\a.txt"));
  EXPECT_EQ(ReadAll(root_ + "xdrive/a.txt"), big);

  EXPECT_THROW(CopyOneFile(root_ + "a.txt", root_ + "missing/a.txt"), IoError);
  EXPECT_THROW(CopyOneFile(root_ + "a.txt", "Q:\\a.txt"), IoError);
}

TEST_F(FilesTest, CopyFilesByMaskTakesPlainFilesOnly) {
  const std::string src = root_ + "src/";
  for (const char* name : {"a.txt", "b.TXT", "c.doc", "noext", ".hidden.txt"})
    WriteAll(src + name, name);
  WriteAll(src + "Акт.txt", "r");  // UTF-8 on disk
  fs::create_directories(src + "sub.txt");
  fs::create_directories(root_ + "dst");
  {
    // A pipe matches the mask but is no file. The writer lets a faulty copy
    // finish (with an empty "pipe.txt") instead of hanging on it.
    const std::string fifo = src + "pipe.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::thread writer([&] { ::close(::open(fifo.c_str(), O_WRONLY)); });
    struct Release {
      const std::string& fifo;
      std::thread& writer;
      ~Release() {
        int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        writer.join();
        ::close(fd);
        ::unlink(fifo.c_str());
      }
    } release{fifo, writer};

    EXPECT_EQ(CopyFilesByMask(src + "*.txt", root_ + "dst/ignored-name"), 3);
    EXPECT_EQ(Names(root_ + "dst"), (std::vector<std::string>{"a.txt", "b.TXT", "Акт.txt"}));
  }
  EXPECT_EQ(ReadAll(root_ + "dst/b.TXT"), "b.TXT");

  fs::create_directories(root_ + "all");
  EXPECT_EQ(CopyFilesByMask(src + "*.*", root_ + "all/"), 5);
  EXPECT_EQ(Names(root_ + "all"),
            (std::vector<std::string>{"a.txt", "b.TXT", "c.doc", "noext", "Акт.txt"}));

  EXPECT_EQ(CopyFilesByMask(src + "?.doc", "X:\\"), 1);
  EXPECT_EQ(ReadAll(root_ + "xdrive/c.doc"), "c.doc");
  EXPECT_EQ(CopyFilesByMask(root_ + "never/*.*", root_ + "all/"), 0);
  EXPECT_THROW(CopyFilesByMask(src + "*.txt", root_ + "missing/"), IoError);
}

TEST_F(FilesTest, DeleteFilesByMaskIncludesHiddenFiles) {
  const std::string d = root_ + "del/";
  for (const char* name : {"SG1_0.txt", "SG1_1.TXT", ".hidden.txt", "keep.ini"})
    WriteAll(d + name, "x");
  fs::create_directories(d + "sub.txt");
  EXPECT_EQ(DeleteFilesByMask(d + "*.txt"), 3);
  EXPECT_EQ(Names(d), (std::vector<std::string>{"keep.ini", "sub.txt"}));
  EXPECT_EQ(DeleteFilesByMask(d + "*.*"), 1);
  EXPECT_EQ(Names(d), std::vector<std::string>{"sub.txt"});
  EXPECT_EQ(DeleteFilesByMask(root_ + "never/*.*"), 0);
}

}  // namespace
}  // namespace kw
