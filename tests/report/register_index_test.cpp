// The register index: a cache of what the register read of each act folder,
// used only where the folders' stamps vouch for it, made anew when it is
// damaged, foreign or of another version, never written by a reader.
#include "report/register_index.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#if __has_include(<sqlite3.h>)
#include <sqlite3.h>
#define KW_TEST_SQLITE 1
#endif
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/unprivileged.h"
#endif

#include "report/register_reader.h"
#include "support/register_data.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A record as comparable bytes.
std::string Key(const ActRecord& r) {
  RegisterEntry e;
  e.record = r;
  return EncodeRegisterEntry(e);
}

std::vector<std::string> Keys(const RegisterReader& reader) {
  std::vector<std::string> out;
  for (const ActRecord* r : reader.records()) out.push_back(Key(*r));
  return out;
}

// What the folders say, read now without any index.
std::vector<std::string> Truth(const std::string& acts) {
  RegisterReader fresh(acts);
  fresh.Refresh();
  return Keys(fresh);
}

std::string NumberOf(const RegisterReader& reader, const std::string& folder) {
  for (const ActRecord* r : reader.records())
    if (r->folder == folder) return r->number;
  return "(none)";
}

class RegisterIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!RegisterIndex::Available())
      GTEST_SKIP() << "this build has no SQLite: the register reads every folder";
    CopyRegisterData(acts);
  }

  // The index as the window leaves it after reading the folders.
  void MakeIndex() {
    RegisterIndex index(file, RegisterIndex::Mode::kWrite);
    ASSERT_TRUE(index.usable()) << index.problem();
    RegisterReader reader(acts);
    reader.Refresh();
    ASSERT_TRUE(reader.SaveIndex(index));
    EXPECT_EQ(reader.unsaved(), 0u);
  }

  // A start with the index: it is read, then each folder's stamp looked at.
  struct Start {
    RegisterReader reader;
    bool loaded = false;
    Start(const std::string& acts, const std::string& file, RegisterIndex::Mode mode)
        : reader(acts) {
      RegisterIndex index(file, mode);
      loaded = index.usable() && reader.LoadIndex(index);
      reader.Refresh(RegisterCheck::kFolders);
      if (mode == RegisterIndex::Mode::kWrite && index.usable()) reader.SaveIndex(index);
    }
  };

  // ThisAct.ini of `folder` saved as a save does: a new file renamed in.
  void SaveNumber(const std::string& folder, const std::string& from, const std::string& to) {
    const std::string ini = dir.path("Acts/" + folder + "/ThisAct.ini");
    std::string text = ReadAll(ini);
    text.replace(text.find(from), from.size(), to);
    WriteFileAtomic(ini, text);
    SetAge(ini, 10min);
    SetAge(dir.path("Acts/" + folder), 10min);
  }

  TempDir dir;
  const std::string acts = dir.path("Acts");
  const std::string file = dir.path(std::string(kRegisterIndexFile));
};

TEST_F(RegisterIndexTest, EntriesKeepEveryFieldAndRefuseDamagedBytes) {
  RegisterReader reader(acts);
  reader.Refresh();
  ASSERT_FALSE(reader.records().empty());
  for (const ActRecord* r : reader.records()) {
    RegisterEntry e;
    e.stamp = StampOf(reader.PathOf(*r));
    e.children = {"a", W("Подпапка")};
    e.present = {true, false, true};
    e.files = {StampOf(reader.PathOf(*r) + "ThisAct.ini"), FileStamp()};
    e.is_act = true;
    e.record = *r;
    const std::string bytes = EncodeRegisterEntry(e);
    RegisterEntry back;
    ASSERT_TRUE(DecodeRegisterEntry(bytes, back)) << r->folder;
    EXPECT_EQ(EncodeRegisterEntry(back), bytes) << r->folder;
    EXPECT_EQ(back.present, e.present);
    EXPECT_EQ(back.children, e.children);
    EXPECT_TRUE(SameStamp(back.files[0], e.files[0]));
    // Cut anywhere, or with bytes after it, it is no entry.
    for (std::size_t n = 0; n < bytes.size(); ++n)
      EXPECT_FALSE(DecodeRegisterEntry(bytes.substr(0, n), back)) << r->folder << " cut at " << n;
    EXPECT_FALSE(DecodeRegisterEntry(bytes + "x", back));
  }
  // A count far beyond the bytes asks for no memory.
  RegisterEntry back;
  EXPECT_FALSE(DecodeRegisterEntry(std::string("\x00\x00\x00\x00\xff\xff\xff\xff\x0f", 9), back));
}

TEST_F(RegisterIndexTest, AStartReadsOnlyWhatChangedWhileTheProgramWasClosed) {
  MakeIndex();
  // Nothing changed: nothing is read, and the register is what the folders say.
  {
    Start start(acts, file, RegisterIndex::Mode::kRead);
    EXPECT_TRUE(start.loaded);
    EXPECT_EQ(start.reader.folders_read(), 0);
    EXPECT_EQ(Keys(start.reader), Truth(acts));
  }

  // While closed: A1 saved under another number, A2 copied to F1, B1 removed,
  // D1's ThisAct.ini written in place (its folder's time untouched).
  SaveNumber("A1", "NumAct=A-1", "NumAct=A-1b");
  fs::copy(FsPath(dir.path("Acts/A2")), FsPath(dir.path("Acts/F1")));
  for (const auto& e : fs::directory_iterator(FsPath(dir.path("Acts/F1"))))
    SetAge(Utf8Name(e.path()), 10min);
  SetAge(dir.path("Acts/F1"), 10min);
  fs::remove_all(FsPath(dir.path("Acts/B1")));
  SetAge(acts, 5min);
  const std::string d1 = dir.path("Acts/D1/ThisAct.ini");
  std::string text = ReadAll(d1);
  text.replace(text.find("NumAct=D-1"), 10, "NumAct=D-1x");
  WriteAll(d1, text);
  SetAge(d1, 10min);

  const std::string index_bytes = ReadAll(file);
  Start start(acts, file, RegisterIndex::Mode::kRead);
  ASSERT_TRUE(start.loaded);
  // The folders' stamps: A1 and F1 read, B1 gone.
  EXPECT_EQ(start.reader.folders_read(), 2);
  EXPECT_EQ(NumberOf(start.reader, "A1"), "A-1b");
  EXPECT_EQ(NumberOf(start.reader, "F1"), "A-2");
  EXPECT_EQ(NumberOf(start.reader, "B1"), "(none)");
  EXPECT_EQ(NumberOf(start.reader, "D1"), "D-1");  // not yet: no folder stamp tells
  // The full check looks at every act file and finds D1.
  start.reader.Refresh(RegisterCheck::kFull);
  EXPECT_EQ(start.reader.folders_read(), 1);
  EXPECT_EQ(NumberOf(start.reader, "D1"), "D-1x");
  EXPECT_EQ(Keys(start.reader), Truth(acts));
  // A reader wrote nothing.
  EXPECT_EQ(ReadAll(file), index_bytes);

  // A writer's start keeps what it found: the next start reads nothing.
  { Start writer(acts, file, RegisterIndex::Mode::kWrite); }
  {
    Start next(acts, file, RegisterIndex::Mode::kRead);
    next.reader.Refresh(RegisterCheck::kFull);
    EXPECT_EQ(NumberOf(next.reader, "D1"), "D-1x");
    EXPECT_EQ(Keys(next.reader), Truth(acts));
  }
}

// Thousands of folders are looked at and decoded on several threads: the
// same register, the same changes found.
TEST_F(RegisterIndexTest, ALargeRegisterStartsFromTheIndexAsASmallOneDoes) {
  constexpr int kFolders = 2100;
  for (int i = 0; i < kFolders; ++i) {
    const std::string folder = dir.path("Acts/M" + std::to_string(i));
    fs::create_directories(FsPath(folder));
    WriteAll(folder + "/ThisAct.ini", "[COMMON]\r\nItsAct=1\r\nNumAct=M" + std::to_string(i) +
                                          "\r\nDateAct=0" + std::to_string(i % 9 + 1) +
                                          ".12.2015\r\n");
    SetAge(folder + "/ThisAct.ini", 1h);
    SetAge(folder, 1h);
  }
  SetAge(acts, 1h);
  MakeIndex();
  for (int i : {7, 1000, 2099}) SaveNumber("M" + std::to_string(i), "NumAct=M", "NumAct=X");
  Start start(acts, file, RegisterIndex::Mode::kRead);
  EXPECT_TRUE(start.loaded);
  EXPECT_EQ(start.reader.folders_read(), 3);
  EXPECT_EQ(NumberOf(start.reader, "M1000"), "X1000");
  EXPECT_EQ(Keys(start.reader), Truth(acts));
}

TEST_F(RegisterIndexTest, AReaderMakesNoIndex) {
  Start start(acts, file, RegisterIndex::Mode::kRead);
  EXPECT_FALSE(start.loaded);
  EXPECT_EQ(Keys(start.reader), Truth(acts));
  EXPECT_FALSE(fs::exists(FsPath(file)));
}

#ifdef KW_TEST_SQLITE
void Sql(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(FsPath(file).string().c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}
#endif

TEST_F(RegisterIndexTest, ADamagedForeignOrOlderIndexIsNeverTrustedAndMadeAnew) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  std::vector<Case> cases = {
      {"random bytes",
       [&] {
         std::string bytes(5000, '\0');
         for (std::size_t i = 0; i < bytes.size(); ++i)
           bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
         WriteAll(file, bytes);
       }},
      {"a text file", [&] { WriteAll(file, "not an index\r\n"); }},
      {"cut short",
       [&] {
         const std::string bytes = ReadAll(file);
         WriteAll(file, bytes.substr(0, bytes.size() / 2));
       }},
      {"empty", [&] { WriteAll(file, ""); }},
  };
#ifdef KW_TEST_SQLITE
  cases.push_back({"another program's database", [&] {
                     fs::remove(FsPath(file));
                     Sql(file, "CREATE TABLE folders(x); INSERT INTO folders VALUES(1);");
                   }});
  cases.push_back({"another version",
                   [&] { Sql(file, "UPDATE meta SET value = '0 old' WHERE key = 'version'"); }});
  cases.push_back({"an entry of wrong bytes",
                   [&] { Sql(file, "UPDATE folders SET entry = x'0102' WHERE rel = 'A1'"); }});
  cases.push_back({"an entry missing", [&] {
                     // A folder without an entry is read.
                     Sql(file, "DELETE FROM folders WHERE rel = 'A2'");
                   }});
#endif
  const std::vector<std::string> truth = Truth(acts);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(FsPath(file));
    MakeIndex();
    c.spoil();
    // A reader leaves it alone and shows the folders.
    const std::string spoiled = ReadAll(file);
    {
      Start reader(acts, file, RegisterIndex::Mode::kRead);
      EXPECT_EQ(Keys(reader.reader), truth);
    }
    EXPECT_EQ(ReadAll(file), spoiled);
    // A writer shows the folders too and makes the index anew...
    {
      Start writer(acts, file, RegisterIndex::Mode::kWrite);
      EXPECT_EQ(Keys(writer.reader), truth);
    }
    // ...which the next writer's start finds whole (a damaged entry is found
    // only when read: that start made it anew, the one after reads it).
    { Start again(acts, file, RegisterIndex::Mode::kWrite); }
    Start next(acts, file, RegisterIndex::Mode::kRead);
    EXPECT_TRUE(next.loaded);
    EXPECT_EQ(next.reader.folders_read(), 0);
    EXPECT_EQ(Keys(next.reader), truth);
  }
}

#ifndef _WIN32
TEST_F(RegisterIndexTest, AReadOnlyProgramFolderStillShowsTheRegister) {
  const std::vector<std::string> truth = Truth(acts);
  const std::string why = AsUnprivileged(dir.path(), [&] {
    // No index, and none can be made.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    {
      RegisterIndex index(file, RegisterIndex::Mode::kWrite);
      EXPECT_FALSE(index.usable());
      Start start(acts, file, RegisterIndex::Mode::kWrite);
      EXPECT_EQ(Keys(start.reader), truth);
    }
    EXPECT_FALSE(fs::exists(FsPath(file)));
    // An index made before the folder became read-only: read, never written.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    MakeIndex();
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    SaveNumber("A1", "NumAct=A-1", "NumAct=A-1c");
    Start start(acts, file, RegisterIndex::Mode::kWrite);
    EXPECT_EQ(NumberOf(start.reader, "A1"), "A-1c");
    EXPECT_EQ(Keys(start.reader), Truth(acts));
    EXPECT_EQ(start.reader.unsaved(), 1u);  // kept for a later save
    ::chmod(dir.path().c_str(), 0755);
  });
  if (!why.empty()) GTEST_SKIP() << why;
}
#endif

// Two programs sharing the program folder save their changes at the same
// time, each its own act folder saved over and over: neither save fails for
// good (a locked index is saved at the next try), and what is left is whole.
TEST_F(RegisterIndexTest, TwoProgramsUpdateItAtOnce) {
  MakeIndex();
  constexpr int kRounds = 15;
  // One program's work: returns how many of its saves never got through.
  const auto work = [&](const std::string& folder, const std::string& number) {
    RegisterReader reader(acts);
    RegisterIndex index(file, RegisterIndex::Mode::kWrite);
    if (!index.usable() || !reader.LoadIndex(index)) return 100;
    int failed = 0;
    for (int i = 0; i < kRounds; ++i) {
      const std::string ini = dir.path("Acts/" + folder + "/ThisAct.ini");
      std::string text = ReadAll(ini);
      const auto at = text.find("NumAct=");
      text.replace(at, text.find("\r\n", at) - at, "NumAct=" + number + std::to_string(i));
      WriteFileAtomic(ini, text);
      reader.Refresh(RegisterCheck::kFolders);
      if (!reader.SaveIndex(index)) ++failed;
    }
    return reader.SaveIndex(index) ? 0 : 1000 + failed;
  };
#ifdef _WIN32
  // Windows: two connections of one process lock the file as two programs do.
  int a = 0, b = 0;
  std::thread other([&] { b = work("A2", "W"); });
  a = work("A1", "V");
  other.join();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
#else
  const pid_t child = ::fork();
  if (child == 0) ::_exit(work("A2", "W") == 0 ? 0 : 1);
  ASSERT_GT(child, 0);
  EXPECT_EQ(work("A1", "V"), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
#endif
  // Whatever the index holds is checked against the folders' stamps; the
  // saves' last numbers are what a start shows.
  for (int i = 0; i < 2; ++i) {
    Start start(acts, file, RegisterIndex::Mode::kRead);
    EXPECT_TRUE(start.loaded);
    EXPECT_EQ(NumberOf(start.reader, "A1"), "V" + std::to_string(kRounds - 1));
    EXPECT_EQ(NumberOf(start.reader, "A2"), "W" + std::to_string(kRounds - 1));
    EXPECT_EQ(Keys(start.reader), Truth(acts));
  }
}

}  // namespace
}  // namespace kw::test
