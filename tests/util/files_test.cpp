#include "util/files.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw {
namespace {

namespace fs = std::filesystem;
using test::FsPath;
using test::ReadAll;
using test::Sep;
using test::TempDir;
using test::U;
using test::W;
using test::WriteAll;

bool IsDir(const std::string& p) {
  return fs::is_directory(FsPath(p));
}

// Names in a folder, UTF-8, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(FsPath(folder)))
    out.push_back(test::Utf8Name(e.path().filename()));
  std::sort(out.begin(), out.end());
  return out;
}

#ifdef _WIN32
void SetAttributes(const std::string& utf8_path, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(FsPath(utf8_path).c_str(), attributes)) << utf8_path;
}
#endif

// A temporary folder that also stands for drive X: through the drive map (POSIX).
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(FsPath(root_ + "xdrive"));
    SetDriveMap([drive = root_ + "xdrive"](char letter) -> std::optional<std::string> {
      if (letter == 'x' || letter == 'X') return drive;
      return std::nullopt;
    });
  }
  void TearDown() override {
    SetDriveMap(nullptr);
    SetWriteFaultForTesting(nullptr);
  }

  TempDir dir_;
  const std::string root_ = dir_.path();
  const std::string missing_drive_ = std::string(1, test::MissingDrive()) + ":";
};

// ------------------------------------------------------------ path texts

TEST(FilesPathTextTest, CleanPathCopy) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"12/3 a", Sep("12_3_a/")},
      {"  ", ""},
      {"", ""},
      {"  15  ", Sep("15/")},
      {"a*b?c", Sep("a_b_c/")},
      {"12\\", "12\\"},    // already ends in a separator
      {"7/", Sep("7_/")},  // the "/" is a character of the name, replaced first
      {W("Акт №5"), Sep(W("Акт_№5/"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CleanPathCopy(c.in), c.out);
  }
}

// POSIX file names are case-sensitive, so folder paths keep their letter
// case there; on Windows they are upper-cased, Russian letters included.
TEST(FilesPathTextTest, NormalizeDirPath) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = kPosix ? std::vector<Case>{
      {" /tmp/acts ", "/tmp/acts/"},
      {"/tmp/acts/", "/tmp/acts/"},
      {"c:\\acts\\", "c:\\acts\\"},
      {" c:\\acts ", "c:\\acts/"},
      {W("/tmp/Акты"), W("/tmp/Акты/")},
      {"   ", ""},
      {"", ""},
  } : std::vector<Case>{
      {" c:\\acts ", "C:\\ACTS\\"},
      {"c:\\acts\\", "C:\\ACTS\\"},
      {W("d:\\Акты\\ёлка №1"), W("D:\\АКТЫ\\ЁЛКА №1\\")},
      {"c:/acts", "C:/ACTS\\"},  // "/" is a character here, not the separator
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
  fs::create_directories(FsPath(root_ + "A"));
  WriteAll(root_ + "A/keep.txt", "k");
  MakePath(dir_.path("A/B/C/"));
  EXPECT_TRUE(IsDir(root_ + "A/B/C"));
  EXPECT_EQ(ReadAll(root_ + "A/keep.txt"), "k");  // existing folders are passed over
  MakePath(root_ + "A\\B\\C\\D");                 // "\" separates folders too
  EXPECT_TRUE(IsDir(root_ + "A/B/C/D"));
}

TEST_F(FilesTest, MakePathStopsAtTwoSeparatorsInARow) {
  MakePath(dir_.path("P//Q/R"));
  EXPECT_TRUE(IsDir(root_ + "P"));
  EXPECT_FALSE(fs::exists(FsPath(root_ + "P/Q")));
  EXPECT_FALSE(fs::exists(FsPath(root_ + "Q")));
}

#ifndef _WIN32
TEST_F(FilesTest, MakePathOnAMappedDrive) {
  MakePath("X:\\Kelvor_W\\Acts\\" + W("Акт 1") + "\\");
  EXPECT_TRUE(IsDir(root_ + "xdrive/Kelvor_W/Acts/Акт 1"));
  MakePath("Q:\\Kelvor_W\\");  // no such drive: nothing happens, nothing is thrown
}
#else
// The drive prefix is never created itself; every folder after it is, from
// the drive's root down.
TEST_F(FilesTest, MakePathOfADrivePath) {
  const std::string top =
      std::string(1, root_[0]) + ":\\kwtest-makepath-" + std::to_string(GetCurrentProcessId());
  struct Cleanup {
    std::string top;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(FsPath(top), ec);
    }
  } cleanup{top};
  MakePath(top + "\\B\\" + W("Акт 1") + "\\");
  EXPECT_TRUE(IsDir(top));
  EXPECT_TRUE(IsDir(top + "\\B"));
  EXPECT_TRUE(IsDir(top + "\\B\\Акт 1"));
  MakePath(top + "\\\\Q\\R");  // two "\" in a row end the walk
  EXPECT_FALSE(fs::exists(FsPath(top + "\\Q")));
  MakePath(missing_drive_ + "\\Kelvor_W\\");  // no such drive: nothing happens, nothing is thrown
}
#endif

TEST_F(FilesTest, DeleteDirOnlyWhenEmpty) {
  fs::create_directories(FsPath(root_ + "full"));
  WriteAll(root_ + "full/a.txt", "a");
  EXPECT_FALSE(DeleteDir(dir_.path("full/")));
  EXPECT_TRUE(IsDir(root_ + "full"));

  fs::create_directories(FsPath(root_ + "empty"));
  EXPECT_TRUE(DeleteDir(" " + dir_.path("empty/ ")));
  EXPECT_FALSE(fs::exists(FsPath(root_ + "empty")));

  EXPECT_FALSE(DeleteDir("   "));
  EXPECT_FALSE(DeleteDir(dir_.path("never")));
}

TEST_F(FilesTest, ChangeDirAndCurrentDir) {
  const std::string before = CurrentDir();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before.back(), kDirSep);
  fs::create_directories(FsPath(root_ + "Папка"));
  ASSERT_TRUE(ChangeDir(" " + root_ + W("Папка") + kDirSep + " "));
  EXPECT_EQ(CurrentDir(),
            W(test::Utf8Name(fs::canonical(FsPath(root_)))) + kDirSep + W("Папка") + kDirSep);
  EXPECT_FALSE(ChangeDir(dir_.path("never/")));
  EXPECT_FALSE(ChangeDir(""));
#ifdef _WIN32
  // "C:\" is the root: its "\" is not dropped ("C:" alone is the drive's current folder).
  const std::string drive_root = std::string(1, root_[0]) + ":\\";
  ASSERT_TRUE(ChangeDir(drive_root));
  EXPECT_EQ(CurrentDir(), drive_root);
#endif
  ASSERT_TRUE(ChangeDir(before));
  EXPECT_EQ(CurrentDir(), before);
}

// A path is spelled one way whichever separator it was typed with, so that
// the folder of an act-order compares as lying in Acts (Windows takes "/" for
// "\"; on POSIX "\" is a letter and "/" the separator).
TEST_F(FilesTest, AbsolutePathJoinsRelativeOnesAndSpellsSeparatorsOneWay) {
  const std::string here = CurrentDir();
  ASSERT_FALSE(here.empty());
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases =
      kPosix ? std::vector<Case>{
                   {" /tmp/Acts/2 ", "/tmp/Acts/2"},
                   {"Acts/2/", here + "Acts/2/"},
                   {"Acts\\2", here + "Acts\\2"},  // one level named "Acts\2"
                   {"c:/Acts", "c:/Acts"},         // a drive name, mapped later
                   {"", ""},
               }
             : std::vector<Case>{
                   {" c:\\Acts\\2 ", "c:\\Acts\\2"},
                   {"c:/Acts/2/", "c:\\Acts\\2\\"},
                   {"Acts/2", here + "Acts\\2"},
                   {"/Acts/2", here.substr(0, 2) + "\\Acts\\2"},  // the current drive's root
                   {"//server/share/Acts", "\\\\server\\share\\Acts"},
                   {"", ""},
               };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(AbsolutePath(c.in), c.out);
  }
  // Both spellings of one act folder lie in the same Acts folder.
  const std::string acts = NormalizeDirPathCopy(root_ + "Acts");
  const std::string typed = NormalizeDirPathCopy(AbsolutePath(root_ + "Acts/2"));
  EXPECT_EQ(typed.compare(0, acts.size(), acts), 0) << typed;
  EXPECT_EQ(typed, NormalizeDirPathCopy(AbsolutePath(dir_.path("Acts/2"))));
}

// Hidden means a name starting with "." on POSIX, the hidden or system
// attribute on Windows.
TEST_F(FilesTest, ListSubfoldersSortedWithoutHiddenOnes) {
  for (const char* name : {"b", "A", ".dot", "Я", "а", "C", "hid", "sys"})
    fs::create_directories(FsPath(root_ + "list/" + name));
  WriteAll(root_ + "list/file", "f");
  std::vector<std::string> expected;
  if constexpr (kPosix) {
    // Names equal but for letter case: byte order decides.
    for (const char* name : {"ab", "AB"}) fs::create_directories(FsPath(root_ + "list/" + name));
    expected = {"A", "AB", "ab", "b", "C", "hid", "sys", W("а"), W("Я")};
  } else {
#ifdef _WIN32
    SetAttributes(root_ + "list/hid", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    SetAttributes(root_ + "list/sys", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM);
#endif
    expected = {".dot", "A", "b", "C", W("а"), W("Я")};
  }
  EXPECT_EQ(ListSubfolders(dir_.path("list/")), expected);
  EXPECT_TRUE(ListSubfolders(dir_.path("never/")).empty());
}

// ------------------------------------------------------------ file names

TEST_F(FilesTest, UniqueFileName) {
  fs::create_directories(FsPath(root_ + "T"));
  EXPECT_EQ(UniqueFileName(dir_.path("T/a.txt")), dir_.path("T/a.txt"));
  WriteAll(root_ + "T/a.txt", "");
  WriteAll(root_ + "T/a-1.txt", "");
  EXPECT_EQ(UniqueFileName(dir_.path("T/a.txt")), dir_.path("T/a-2.txt"));

  // The extension belongs to the file name, never to a folder.
  fs::create_directories(FsPath(root_ + "d.ir"));
  WriteAll(root_ + "d.ir/noext", "");
  EXPECT_EQ(UniqueFileName(dir_.path("d.ir/noext")), dir_.path("d.ir/noext-1"));
  WriteAll(root_ + "T/b.tar.gz", "");
  EXPECT_EQ(UniqueFileName(dir_.path("T/b.tar.gz")), dir_.path("T/b.tar-1.gz"));

  // A folder of that name is not a file.
  fs::create_directories(FsPath(root_ + "T/sub.txt"));
  EXPECT_EQ(UniqueFileName(dir_.path("T/sub.txt")), dir_.path("T/sub.txt"));
}

#ifndef _WIN32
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
  const std::string why = test::AsUnprivileged(root_, [&] {
    EXPECT_TRUE(IsDriveWritable("X:"));
    ASSERT_EQ(::chmod((root_ + "xdrive").c_str(), 0555), 0);
    EXPECT_FALSE(IsDriveWritable("X:"));
    ::chmod((root_ + "xdrive").c_str(), 0755);
  });
  if (!why.empty()) GTEST_SKIP() << why;
}
#else
// The probe goes to the drive's root, so the test needs a drive whose root
// it may write: KW_TEST_DRIVE names one (scripts/windows-test.sh sets it up).
TEST_F(FilesTest, IsDriveWritableProbesTheDriveRoot) {
  const auto drive = test::ScratchDrive();
  if (!drive) GTEST_SKIP() << "set KW_TEST_DRIVE to a drive whose root the test may write";
  const std::string letter(1, *drive);
  const std::string probe = letter + ":\\~!789.~~~";
  ASSERT_FALSE(fs::exists(FsPath(probe))) << "a probe is left on the scratch drive";
  // The system's own listing: a drive's root has no "." entry to start from.
  auto names = [&] {
    std::vector<std::string> out;
    for (const DirEntry& e : ListDir(letter + ":\\")) out.push_back(e.name);
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto before = names();

  EXPECT_TRUE(IsDriveWritable(" " + letter + ": "));
  EXPECT_TRUE(IsDriveWritable(letter + ":\\Kelvor_W"));  // only the letter counts
  EXPECT_EQ(names(), before);                            // the probe is gone again

  // A probe left over from before stays, and a fresh name is probed beside it.
  WriteAll(probe, "old");
  EXPECT_EQ(UniqueFileName(probe), letter + ":\\~!789-1.~~~");
  EXPECT_TRUE(IsDriveWritable(letter));
  EXPECT_EQ(ReadAll(probe), "old");
  EXPECT_FALSE(fs::exists(FsPath(letter + ":\\~!789-1.~~~")));
  fs::remove(FsPath(probe));
  EXPECT_EQ(names(), before);

  EXPECT_FALSE(IsDriveWritable(missing_drive_));
  EXPECT_FALSE(IsDriveWritable("   "));
}
#endif

TEST_F(FilesTest, RussianNameRoundTrip) {
  const std::string name = W("Акт №7 ёжик.txt");
  WriteFileAtomic(root_ + name, W("текст"));
  EXPECT_EQ(ReadAll(root_ + "Акт №7 ёжик.txt"), W("текст"));  // UTF-8 (UTF-16 on Windows) on disk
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
  EXPECT_TRUE(DirExists(dir_.path("xdrive/")));
  EXPECT_FALSE(DirExists(root_ + "f.txt"));
  EXPECT_FALSE(DirExists(missing_drive_ + "\\"));
  EXPECT_EQ(ReadFileBytes(root_ + "f.txt"), std::string("a\0b", 3));
  EXPECT_EQ(ReadFileBytes(root_ + "none.txt"), std::nullopt);
  EXPECT_EQ(ReadFileBytes(root_ + "xdrive"), std::nullopt);
#ifndef _WIN32
  EXPECT_TRUE(DirExists("X:\\"));
  ASSERT_EQ(::mkfifo((root_ + "pipe").c_str(), 0644), 0);
  EXPECT_EQ(ReadFileBytes(root_ + "pipe"), std::nullopt);  // returns at once, no writer needed
#else
  EXPECT_TRUE(DirExists(std::string(1, root_[0]) + ":\\"));
#endif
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
#ifndef _WIN32
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
#endif
  WriteFileAtomic(path, "new");
  EXPECT_EQ(ReadAll(path), "new");
  // "/" separates folders for the system on Windows too; the temporary file
  // must still go beside the target.
  fs::create_directory(FsPath(root_ + "sub"));
  WriteFileAtomic(root_ + "sub/slash.txt", "s");
  EXPECT_EQ(ReadAll(root_ + "sub/slash.txt"), "s");
  EXPECT_EQ(Names(root_ + "sub"), std::vector<std::string>{"slash.txt"});
  fs::remove_all(FsPath(root_ + "sub"));
#ifndef _WIN32
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the file keeps its permissions
  WriteFileAtomic("X:\\mapped.txt", "m");
  EXPECT_EQ(ReadAll(root_ + "xdrive/mapped.txt"), "m");
#else
  // The temporary file's hidden attribute is not carried over.
  EXPECT_EQ(GetFileAttributesW(FsPath(path).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
#endif
  EXPECT_EQ(Names(root_), (std::vector<std::string>{"page.txt", "xdrive"}));
}

TEST_F(FilesTest, WriteFaultKeepsTheOldFile) {
  const std::string path = root_ + "ThisAct.ini";
  WriteAll(path, "old");
  std::string hooked;
  std::vector<DirEntry> during;
  SetWriteFaultForTesting([&](std::string_view p) {
    hooked = std::string(p);
    during = ListDir(root_);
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
  // While it was written, the new content sat in a hidden file beside the
  // target, which a crash would leave behind for listings to pass over.
  std::vector<std::string> hidden;
  for (const DirEntry& e : during)
    if (e.hidden) hidden.push_back(e.name);
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(during.size(), 3u);  // ThisAct.ini, xdrive and the temporary file
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(Names(root_), (std::vector<std::string>{"ThisAct.ini", "xdrive"}));

  EXPECT_THROW(WriteLinesFile(path, {"a"}), IoError);
  EXPECT_THROW(WriteFileAtomic(root_ + "new.txt", "x"), IoError);
  EXPECT_FALSE(fs::exists(FsPath(root_ + "new.txt")));
}

TEST_F(FilesTest, WriteFileAtomicRefusals) {
  EXPECT_THROW(WriteFileAtomic(dir_.path("missing/a.txt"), "x"), IoError);
  EXPECT_THROW(WriteFileAtomic(missing_drive_ + "\\a.txt", "x"), IoError);
  EXPECT_THROW(WriteFileAtomic(root_ + "xdrive", "x"), IoError);  // a folder
  EXPECT_TRUE(IsDir(root_ + "xdrive"));
  WriteAll(root_ + "ro.txt", "old");
#ifndef _WIN32
  // The file's mode decides, so root too leaves a read-only file alone.
  ::chmod((root_ + "ro.txt").c_str(), 0444);
#else
  SetAttributes(root_ + "ro.txt", FILE_ATTRIBUTE_READONLY);
#endif
  EXPECT_THROW(WriteFileAtomic(root_ + "ro.txt", "new"), IoError);
  EXPECT_EQ(ReadAll(root_ + "ro.txt"), "old");
#ifdef _WIN32
  SetAttributes(root_ + "ro.txt", FILE_ATTRIBUTE_NORMAL);
#endif
}

// ------------------------------------------------------------ copying and deleting

TEST_F(FilesTest, CopyOneFile) {
  std::string big;
  for (int i = 0; i < 50000; ++i) big += static_cast<char>(i * 7);  // several blocks, any bytes
  WriteAll(root_ + "a.txt", big);
  WriteAll(root_ + "b.txt", std::string(200000, 'b'));
  EXPECT_TRUE(CopyOneFile(" " + root_ + "a.txt ", root_ + "b.txt"));
  EXPECT_EQ(ReadAll(root_ + "b.txt"), big);  // a longer target is replaced whole

  // The same name in another letter case is not copied, and nothing is touched
  // (on Windows it is the very same file).
  EXPECT_FALSE(CopyOneFile(" " + root_ + "a.txt ", root_ + "A.TXT"));
  if constexpr (kPosix) {
    EXPECT_FALSE(fs::exists(FsPath(root_ + "A.TXT")));
  }
  EXPECT_EQ(Names(root_), (std::vector<std::string>{"a.txt", "b.txt", "xdrive"}));
  EXPECT_EQ(ReadAll(root_ + "a.txt"), big);

  EXPECT_FALSE(CopyOneFile(root_ + "none.txt", root_ + "c.txt"));
  EXPECT_FALSE(fs::exists(FsPath(root_ + "c.txt")));
  EXPECT_FALSE(CopyOneFile(root_ + "xdrive", root_ + "c.txt"));  // a folder is no source

#ifndef _WIN32
  EXPECT_TRUE(CopyOneFile(root_ + "a.txt", "X:\\a.txt"));
  EXPECT_EQ(ReadAll(root_ + "xdrive/a.txt"), big);
#endif

  EXPECT_THROW(CopyOneFile(root_ + "a.txt", dir_.path("missing/a.txt")), IoError);
  EXPECT_THROW(CopyOneFile(root_ + "a.txt", missing_drive_ + "\\a.txt"), IoError);
}

// Ordinary, read-only and archive files are copied; hidden files, system
// files and folders are not. Hidden is a name starting with "." on POSIX,
// an attribute on Windows.
TEST_F(FilesTest, CopyFilesByMaskTakesPlainFilesOnly) {
  const std::string src = root_ + "src/";
  for (const char* name : {"a.txt", "b.TXT", "c.doc", "noext", ".hidden.txt"})
    WriteAll(src + name, name);
  WriteAll(src + "Акт.txt", "r");
  fs::create_directories(FsPath(src + "sub.txt"));
  fs::create_directories(FsPath(root_ + "dst"));
#ifdef _WIN32
  for (const char* name : {"hid.txt", "sys.txt", "ro.txt", "arc.txt"}) WriteAll(src + name, name);
  SetAttributes(src + "hid.txt", FILE_ATTRIBUTE_HIDDEN);
  SetAttributes(src + "sys.txt", FILE_ATTRIBUTE_SYSTEM);
  SetAttributes(src + "ro.txt", FILE_ATTRIBUTE_READONLY);
  SetAttributes(src + "arc.txt", FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(CopyFilesByMask(dir_.path("src/*.txt"), dir_.path("dst/ignored-name")), 6);
  EXPECT_EQ(Names(root_ + "dst"), (std::vector<std::string>{".hidden.txt", "a.txt", "arc.txt",
                                                            "b.TXT", "ro.txt", "Акт.txt"}));
  SetAttributes(src + "ro.txt", FILE_ATTRIBUTE_NORMAL);
  SetAttributes(root_ + "dst/ro.txt", FILE_ATTRIBUTE_NORMAL);
#else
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
#endif
  EXPECT_EQ(ReadAll(root_ + "dst/b.TXT"), "b.TXT");

  fs::create_directories(FsPath(root_ + "all"));
  std::vector<std::string> all = {"a.txt", "b.TXT", "c.doc", "noext", "Акт.txt"};
  if constexpr (!kPosix)
    all = {".hidden.txt", "a.txt", "arc.txt", "b.TXT", "c.doc", "noext", "ro.txt", "Акт.txt"};
  EXPECT_EQ(CopyFilesByMask(dir_.path("src/*.*"), dir_.path("all/")), static_cast<int>(all.size()));
  EXPECT_EQ(Names(root_ + "all"), all);

#ifndef _WIN32
  EXPECT_EQ(CopyFilesByMask(src + "?.doc", "X:\\"), 1);
  EXPECT_EQ(ReadAll(root_ + "xdrive/c.doc"), "c.doc");
#endif
  EXPECT_EQ(CopyFilesByMask(dir_.path("never/*.*"), dir_.path("all/")), 0);
  EXPECT_THROW(CopyFilesByMask(dir_.path("src/*.txt"), dir_.path("missing/")), IoError);
}

TEST_F(FilesTest, DeleteFilesByMaskIncludesHiddenFiles) {
  const std::string d = root_ + "del/";
  for (const char* name : {"SG1_0.txt", "SG1_1.TXT", ".hidden.txt", "keep.ini"})
    WriteAll(d + name, "x");
  fs::create_directories(FsPath(d + "sub.txt"));
  int expected = 3;
#ifdef _WIN32
  for (const char* name : {"hid.txt", "sys.txt"}) WriteAll(d + name, "x");
  SetAttributes(d + "hid.txt", FILE_ATTRIBUTE_HIDDEN);
  SetAttributes(d + "sys.txt", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
  expected = 5;
#endif
  EXPECT_EQ(DeleteFilesByMask(dir_.path("del/*.txt")), expected);
  EXPECT_EQ(Names(d), (std::vector<std::string>{"keep.ini", "sub.txt"}));
  EXPECT_EQ(DeleteFilesByMask(dir_.path("del/*.*")), 1);
  EXPECT_EQ(Names(d), std::vector<std::string>{"sub.txt"});
  EXPECT_EQ(DeleteFilesByMask(dir_.path("never/*.*")), 0);
}

}  // namespace
}  // namespace kw
