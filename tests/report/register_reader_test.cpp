// Reading the register: every folder under Acts, read-only and tolerant, and
// read again only where something changed.
#include "report/register_reader.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <map>

#include "format/act_folder.h"
#include "report/register_columns.h"
#include "support/register_data.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

const ActRecord* Find(const RegisterReader& reader, const std::string& folder) {
  for (const ActRecord* r : reader.records())
    if (r->folder == folder) return r;
  return nullptr;
}

std::vector<std::string> Folders(const RegisterReader& reader) {
  std::vector<std::string> out;
  for (const ActRecord* r : reader.records()) out.push_back(r->folder);
  return out;
}

// Every entry with its size and time, to show that reading wrote nothing.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Snapshot(const fs::path& p) {
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> out;
  for (auto& e : fs::recursive_directory_iterator(p))
    out[Utf8Name(e.path())] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
  return out;
}

TEST(RegisterReader, ReadsEveryFolderAndShowsWhatEachIs) {
  RegisterClock clock;
  TempDir dir;
  CopyRegisterData(dir.path("Acts"));
  const auto before = Snapshot(FsPath(dir.path("Acts")));
  RegisterReader reader(dir.path("Acts"));
  EXPECT_TRUE(reader.Refresh());

  // Folders without act files ("2016" above its act-order, "Z") are no lines.
  EXPECT_EQ(Folders(reader), (std::vector<std::string>{"2016/1", "A0", "A1", "A2", "B1", "B2", "C1",
                                                       "C2", "D1", "E1"}));
  struct Case {
    const char* folder;
    ActState state;
    int date_key;
  };
  for (const Case& c : {Case{"2016/1", ActState::kDated, 20160101},  // 16 is 2016
                        Case{"A2", ActState::kDated, 20151231},      // 15 is 2015
                        Case{"A1", ActState::kDated, 20151201}, Case{"B1", ActState::kUndated, 0},
                        Case{"B2", ActState::kUndated, 0},   // 32.12.2015
                        Case{"C1", ActState::kUnmarked, 0},  // ItsAct=0, though dated
                        Case{"C2", ActState::kUnmarked, 0},  // no ThisAct.ini
                        Case{"D1", ActState::kDated, 20151215}, Case{"E1", ActState::kBroken, 0}}) {
    const ActRecord* r = Find(reader, c.folder);
    ASSERT_NE(r, nullptr) << c.folder;
    EXPECT_EQ(r->state, c.state) << c.folder;
    EXPECT_EQ(r->date_key, c.date_key) << c.folder;
  }

  const ActRecord& a1 = *Find(reader, "A1");
  EXPECT_EQ(a1.number, "A-1");
  EXPECT_EQ(a1.date, "01.12.2015");
  EXPECT_EQ(a1.party, "7");
  EXPECT_EQ(a1.customer, W("ТНГ"));
  EXPECT_EQ(a1.well, "1234");
  EXPECT_EQ(a1.oilfield, W("Южное"));  // the name of a numbered entry
  EXPECT_EQ(a1.task, W("Каротаж"));
  EXPECT_DOUBLE_EQ(a1.hours, 10);
  // What the printed form counts: "? B7" (20) and "? x9" (2.5) have no name
  // and are left out of it.
  EXPECT_DOUBLE_EQ(a1.gis, 200);     // 150 + 50
  EXPECT_DOUBLE_EQ(a1.charges, 10);  // 10; "abc" is no quantity
  EXPECT_EQ(a1.uncounted, 1);        // "abc"
  ASSERT_EQ(a1.crew.size(), 3u);     // the row with hours but no name is no one
  EXPECT_EQ(a1.crew[2].name, W("Сидоров С.С."));
  EXPECT_EQ(a1.crew[2].position, W("Каротажник-перфор."));
  ASSERT_EQ(a1.gis_rows.size(), 3u);  // the blank row is dropped
  EXPECT_EQ(a1.gis_rows[2].code, "? B7");
  ASSERT_EQ(a1.pvr_rows.size(), 3u);
  EXPECT_FALSE(a1.pvr_rows[1].numeric);

  const ActRecord& d1 = *Find(reader, "D1");
  EXPECT_EQ(d1.unreadable, std::vector<std::string>{"SG3_3.txt"});
  ASSERT_EQ(d1.crew.size(), 1u);
  EXPECT_DOUBLE_EQ(d1.crew[0].well, 0);    // its file could not be read
  EXPECT_DOUBLE_EQ(d1.crew[0].base, 1.5);  // "1,5": a decimal comma
  EXPECT_DOUBLE_EQ(d1.crew[0].night, 0.5);
  EXPECT_DOUBLE_EQ(d1.gis, 0);  // binary bytes are no figure
  EXPECT_EQ(d1.uncounted, 1);   // and are said to be none
  EXPECT_EQ(d1.customer, W("тнг"));

  EXPECT_EQ(Find(reader, "E1")->unreadable, std::vector<std::string>{"ThisAct.ini"});
  EXPECT_EQ(Find(reader, "C1")->number, "C-1");

  // As the act list names folders (upper-cased on Windows).
  EXPECT_EQ(reader.PathOf(a1), NormalizeDirPathCopy(dir.path("Acts/A1/")));
  EXPECT_EQ(reader.PathOf(*Find(reader, "2016/1")), NormalizeDirPathCopy(dir.path("Acts/2016/1/")));
  EXPECT_EQ(Snapshot(FsPath(dir.path("Acts"))), before) << "reading must write nothing";
}

// A table too long for a save to load or write is counted as nothing and
// named, not summed.
TEST(RegisterReader, ATableASaveWouldRefuseIsNamedNotSummed) {
  TempDir dir;
  const std::string act = dir.path("Acts/L/");
  WriteAll(act + "ThisAct.ini", "[COMMON]\r\nItsAct=1\r\nDateAct=01.12.2015\r\n");
  std::string codes = "Code\r\n", totals = "Total\r\n", names = "Name\r\n";
  for (int i = 0; i < kMaxTableRows; ++i) {
    codes += "A1\r\n";
    totals += "1\r\n";
    names += "x\r\n";
  }
  WriteAll(act + "SG6_0.txt", codes);
  WriteAll(act + "SG6_5.txt", totals);
  WriteAll(act + "SG6_6.txt", names);
  RegisterReader reader(dir.path("Acts"));
  reader.Refresh();
  const ActRecord* r = Find(reader, "L");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->unreadable, std::vector<std::string>{"SG6_0.txt"});
  EXPECT_DOUBLE_EQ(r->gis, 0);
  EXPECT_TRUE(r->gis_rows.empty());
}

// A window that closes stops the reading at the next folder.
TEST(RegisterReader, ACancelledReadingReadsNoFurtherFolder) {
  RegisterClock clock;
  TempDir dir;
  CopyRegisterData(dir.path("Acts"));
  RegisterReader reader(dir.path("Acts"));
  reader.Cancel();
  reader.Refresh();
  EXPECT_EQ(reader.folders_read(), 0);
  EXPECT_TRUE(reader.records().empty());
}

TEST(RegisterReader, ReadsAgainOnlyWhatChanged) {
  TempDir dir;
  CopyRegisterData(dir.path("Acts"));
  RegisterReader reader(dir.path("Acts"));
  ASSERT_TRUE(reader.Refresh());
  // Ten act folders, "2016", "Z", and two folders named as act files.
  EXPECT_EQ(reader.folders_read(), 14);
  EXPECT_FALSE(reader.Refresh());
  EXPECT_EQ(reader.folders_read(), 0);

  const auto old = std::chrono::minutes(30);
  // A file written in place: same folder time, new size and time.
  const std::string hours = dir.path("Acts/A1/SG1_1.txt");
  std::string text = ReadAll(hours);
  text.replace(text.find("10\r\n"), 4, "12.5\r\n");
  WriteAll(hours, text);
  SetAge(hours, old);
  // A new act folder nested two levels deep.
  fs::create_directories(FsPath(dir.path("Acts/N/2")));
  WriteAll(dir.path("Acts/N/2/ThisAct.ini"), "[COMMON]\r\nItsAct=1\r\nDateAct=02.12.2015\r\n");
  for (const char* p : {"Acts/N/2/ThisAct.ini", "Acts/N/2", "Acts/N", "Acts"})
    SetAge(dir.path(p), old);
  // A folder removed.
  fs::remove_all(FsPath(dir.path("Acts/B2")));
  SetAge(dir.path("Acts"), old - std::chrono::seconds(1));

  EXPECT_TRUE(reader.Refresh());
  EXPECT_EQ(reader.folders_read(), 3);  // A1, N and N/2
  EXPECT_DOUBLE_EQ(Find(reader, "A1")->hours, 12.5);
  ASSERT_NE(Find(reader, "N/2"), nullptr);
  EXPECT_EQ(Find(reader, "N/2")->date_key, 20151202);
  EXPECT_EQ(Find(reader, "B2"), nullptr);
  EXPECT_FALSE(reader.Refresh());
}

// The three looks: the folders the system's notifications named (with their
// files), every folder's own stamp, every act file's.
TEST(RegisterReader, EachLookFindsWhatItLooksAt) {
  TempDir dir;
  CopyRegisterData(dir.path("Acts"));
  RegisterReader reader(dir.path("Acts"));
  reader.Refresh();
  EXPECT_EQ(reader.FolderPaths().front(), reader.acts_folder());
  EXPECT_EQ(reader.FolderPaths().size(), 15u);  // Acts and the fourteen folders below it
  EXPECT_EQ(reader.RelativeOf(reader.acts_folder() + "2016" + kDirSep + "1"), "2016/1");
  EXPECT_EQ(reader.RelativeOf(reader.acts_folder()), "");
  EXPECT_EQ(reader.RelativeOf(dir.path("Other")), std::nullopt);

  const auto old = std::chrono::minutes(30);
  // A1 saved (a new file renamed in: its folder's time changes); D1 and C1
  // written in place (their folders' times do not).
  const std::string a1 = dir.path("Acts/A1/ThisAct.ini");
  std::string text = ReadAll(a1);
  text.replace(text.find("NumAct=A-1"), 10, "NumAct=A-1s");
  WriteFileAtomic(a1, text);
  SetAge(a1, old);
  SetAge(dir.path("Acts/A1"), old);
  for (const char* folder : {"D1", "C1"}) {
    const std::string ini = dir.path(std::string("Acts/") + folder + "/ThisAct.ini");
    WriteAll(ini, ReadAll(ini) + "\r\n");
    SetAge(ini, old);
  }
  const auto number = [&](const char* folder) { return Find(reader, folder)->number; };

  // Nothing named: only Acts' own stamp is looked at.
  EXPECT_FALSE(reader.Refresh(RegisterCheck::kNotified));
  EXPECT_EQ(reader.folders_read(), 0);
  EXPECT_EQ(number("A1"), "A-1");
  // D1 named: its files are looked at too, and nothing else.
  EXPECT_TRUE(reader.Refresh(RegisterCheck::kNotified, {"D1"}));
  EXPECT_EQ(reader.folders_read(), 1);
  EXPECT_EQ(number("A1"), "A-1");
  // Every folder's stamp: A1.
  EXPECT_TRUE(reader.Refresh(RegisterCheck::kFolders));
  EXPECT_EQ(reader.folders_read(), 1);
  EXPECT_EQ(number("A1"), "A-1s");
  // Every act file's: C1.
  EXPECT_TRUE(reader.Refresh(RegisterCheck::kFull));
  EXPECT_EQ(reader.folders_read(), 1);
  EXPECT_FALSE(reader.Refresh(RegisterCheck::kFull));
  // A new folder in Acts is found by Acts' own stamp, with nothing named.
  fs::copy(FsPath(dir.path("Acts/A2")), FsPath(dir.path("Acts/A3")));
  SetAge(dir.path("Acts"), old - std::chrono::seconds(5));
  EXPECT_TRUE(reader.Refresh(RegisterCheck::kNotified));
  ASSERT_NE(Find(reader, "A3"), nullptr);
}

TEST(RegisterReader, JustChangedFilesAreReadAgainUntilTheyAreOldEnough) {
  // A change within the file system's time step could keep the old time.
  TempDir dir;
  CopyRegisterData(dir.path("Acts"), std::chrono::seconds(0));
  RegisterReader reader(dir.path("Acts"));
  reader.Refresh();
  reader.Refresh();
  EXPECT_EQ(reader.folders_read(), 14);
}

// Every folder the register could not read is a line saying why: one below
// the deepest level read, and one whose path is too long to open (which no
// permission, not even root's, gets past).
TEST(RegisterReader, FoldersItCannotReadAreShownMarked) {
  TempDir dir;
  const std::string marked = "[COMMON]\r\nItsAct=1\r\nDateAct=02.12.2015\r\n";
  std::string rel = "d1";
  for (int level = 2; level <= kRegisterDepth; ++level) rel += "/d" + std::to_string(level);
  WriteAll(dir.path("Acts/" + rel + "/ThisAct.ini"), marked);  // the deepest level read
  WriteAll(dir.path("Acts/" + rel + "/deeper/ThisAct.ini"), marked);
  WriteAll(dir.path("Acts/" + rel + "/deeper/more/ThisAct.ini"), marked);
  RegisterReader reader(dir.path("Acts"));
  reader.Refresh();
  ASSERT_NE(Find(reader, rel), nullptr);
  EXPECT_EQ(Find(reader, rel)->state, ActState::kDated);
  const ActRecord* deeper = Find(reader, rel + "/deeper");
  ASSERT_NE(deeper, nullptr);
  EXPECT_EQ(deeper->state, ActState::kTooDeep);
  EXPECT_EQ(StateText(*deeper), W("Не прочитана: вложена глубже 24 уровней"));
  EXPECT_EQ(Find(reader, rel + "/deeper/more"), nullptr) << "below it nothing is looked at";
  EXPECT_EQ(reader.records().size(), 2u);
  reader.Refresh();
  EXPECT_EQ(reader.records().size(), 2u) << "shown again from what was read";

#ifndef _WIN32
  // Nested names until the path passes the system's limit: made level by
  // level from an open folder, as no path names the last ones.
  const std::string name(200, 'n');
  const std::string top = dir.path("Acts/long");
  fs::create_directories(FsPath(top));
  int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  std::string long_rel = "long";
  std::size_t length = top.size();
  while (length <= 4096) {
    ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
    long_rel += "/" + name;
    length += name.size() + 1;
  }
  const int ini = ::openat(fd, "ThisAct.ini", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(ini, 0);
  ASSERT_EQ(::write(ini, marked.data(), marked.size()), static_cast<ssize_t>(marked.size()));
  ::close(ini);
  ::close(fd);
  RegisterReader long_reader(dir.path("Acts"));
  long_reader.Refresh();
  const ActRecord* unread = Find(long_reader, long_rel);
  ASSERT_NE(unread, nullptr);
  EXPECT_EQ(unread->state, ActState::kUnreadable);
  EXPECT_FALSE(unread->marked());
  EXPECT_EQ(StateText(*unread), W("Папка не читается"));
  // Its way down, left by its name: removed from the top folder renamed short.
  fs::rename(FsPath(top), FsPath(dir.path("x")));
  ASSERT_EQ(::chdir(dir.path("x").c_str()), 0);
  for (int levels = 0; fs::exists(name); ++levels) {
    ASSERT_EQ(::chdir(name.c_str()), 0);
    ASSERT_LT(levels, 100);
  }
  ::unlink("ThisAct.ini");
  while (::chdir("..") == 0 && ::rmdir(name.c_str()) == 0) {
  }
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
#endif
}

// A folder without access vanished from the register: it is a line saying
// so. Root reads any folder, so as root the reading runs in a child that
// gives up root first; where it cannot, the test says why and skips.
TEST(RegisterReader, AFolderWithoutAccessIsShownMarked) {
#ifdef _WIN32
  GTEST_SKIP() << "no folder without access is made on Windows here (it takes an ACL)";
#else
  TempDir dir;
  CopyRegisterData(dir.path("Acts"));
  const std::string locked = dir.path("Acts/locked");
  WriteAll(locked + "/ThisAct.ini", "[COMMON]\r\nItsAct=1\r\n");
  fs::permissions(FsPath(dir.path()), fs::perms(0755));
  fs::permissions(FsPath(locked), fs::perms::none);
  // What the reader shows of it, as "state|text", from a process of its own.
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(out[0]);
    std::string answer = "root";
    if (::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0)) {
      RegisterReader reader(dir.path("Acts"));
      reader.Refresh();
      answer = "missing";
      for (const ActRecord* r : reader.records())
        if (r->folder == "locked")
          answer = std::to_string(static_cast<int>(r->state)) + "|" + StateText(*r);
      if (reader.records().size() != 11)
        answer += " among " + std::to_string(reader.records().size());
    }
    (void)!::write(out[1], answer.data(), answer.size());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string answer;
  char buf[256];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) answer.append(buf, n);
  ::close(out[0]);
  ::waitpid(child, nullptr, 0);
  fs::permissions(FsPath(locked), fs::perms::owner_all);
  if (answer == "root")
    GTEST_SKIP() << "run as root, which the folder's mode does not stop, and root could not be "
                    "given up (setuid)";
  EXPECT_EQ(answer,
            std::to_string(static_cast<int>(ActState::kUnreadable)) + "|" + W("Папка не читается"));
#endif
}

TEST(RegisterReader, MissingOrEmptyActsFolderGivesAnEmptyRegister) {
  TempDir dir;
  RegisterReader missing(dir.path("NoActs"));
  missing.Refresh();
  EXPECT_TRUE(missing.records().empty());
  RegisterReader empty(dir.path());
  empty.Refresh();
  EXPECT_TRUE(empty.records().empty());
}

TEST(RegisterReader, ActDateKeyFollowsTheDateRoutines) {
  RegisterClock clock;
  struct Case {
    const char* text;
    int key;
  };
  for (const Case& c :
       {Case{"05.03.2024", 20240305}, Case{"05/03/2024", 20240305}, Case{" 31.12.15 ", 20151231},
        Case{"01.01.16", 20160101}, Case{"18.12.26", 20261218}, Case{"31.12.46", 20461231},
        Case{"01.01.47", 19470101}, Case{"01.02.2024 08:30", 20240201}, Case{"5.3.2024", 0},
        Case{"29.02.2023", 0}, Case{"29.02.2000", 20000229}, Case{"", 0}, Case{"01.02.202", 0},
        Case{"01.01.1582", 0}})
    EXPECT_EQ(ActDateKey(c.text), c.key) << c.text;
}

}  // namespace
}  // namespace kw::test
