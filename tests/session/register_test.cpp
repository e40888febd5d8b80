// The register commands: new, copy, save, export and delete of act-orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "format/act_folder.h"
#include "session/save.h"
#include "support/session_fixture.h"
#include "support/unprivileged.h"
#include "util/files.h"
#include "util/ini.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// Runs the session's act-order commands in a temporary program folder with scripted dialogs, then
// compares the folders, files and messages they leave. Answers are queued in dialogs.inputs and
// dialogs.confirms before a command runs, and dialogs.shown collects what was put before the user,
// so loops clear it before each pass. A created act-order is returned as its folder path with a
// closing separator, a refused or cancelled one as an empty string. The export tests add a drive
// to the same setup and copy an act-order onto it.
class RegisterTest : public SessionTest {};

TEST_F(RegisterTest, NumbersNamingTheSameFolderAreDuplicates) {
  ASSERT_FALSE(NewAct("12/3 a").empty());
  EXPECT_TRUE(fs::is_directory(dir.path() + "Acts/12_3_a"));
  // Each spelling ends as folder 12_3_a: blank, "*", "?" and "/" all become "_", and outer blanks
  // are dropped. The duplicate check therefore has to compare folder names, not the numbers as
  // typed.
  for (const char* same : {"12 3*a", "12?3/a", "  12_3_a  "}) {
    dialogs.shown.clear();
    EXPECT_EQ(NewAct(same), "") << same;
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{W("Темнота! Такой номер уже есть !")});
  }
}

TEST_F(RegisterTest, CancelOrEmptyNumberCreatesNothing) {
  // A null answer stands for a cancelled dialog; the blank number below is the other way to give
  // none. Both end silently.
  dialogs.inputs.push_back(std::nullopt);
  EXPECT_EQ(session.NewAct(), "");
  EXPECT_EQ(NewAct("   "), "");
  EXPECT_TRUE(fs::is_empty(dir.path() + "Acts"));
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(RegisterTest, BackslashNestsTheFolder) {
  const std::string folder = NewAct("2026\\15");
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(fs::exists(dir.path() + "Acts/2026/15/ThisAct.ini"));
  // The ini keeps the number as typed, backslash included, although on disk it became two folder
  // levels.
  EXPECT_EQ(IniReadString(dir.path() + "Acts/2026/15/ThisAct.ini", "COMMON", "NumAct", ""),
            "2026\\15");
}

// Numbers no Windows folder can hold, or one it takes for a device, are
// refused on both systems before anything is made.
TEST_F(RegisterTest, NumbersWindowsCannotHoldAreRefused) {
  // Device names count in any letter case, with an extension and at any level (5\con); a closing
  // dot is refused at any level too. The control character's literal is split in two because
  // "\x01b" would be read as one longer hex escape.
  for (const char* bad : {"CON", "nul", "Com1", "LPT9.txt", "aux.5", "PRN", "x9.", "5\\con",
                          "a\x01"
                          "b",
                          "a|b", "a<b", "a\"b", "12.", "a\\b.\\c"}) {
    dialogs.shown.clear();
    EXPECT_EQ(NewAct(bad), "") << bad;
    EXPECT_EQ(dialogs.Messages(),
              std::vector<std::string>{W("Недопустимый номер Акт-Наряда: \"") + bad + "\""})
        << bad;
  }
  // Also proves that no parent was left behind: "5\con" must not leave a folder 5.
  EXPECT_TRUE(fs::is_empty(dir.path() + "Acts"));
  // Near misses that must stay allowed: two digits after COM, a longer word, LPT without a digit,
  // and dots inside a part.
  for (const char* good : {"COM10", "CONSOLE", "LPT", "5.1", "a.b\\c"})
    EXPECT_NE(NewAct(good), "") << good;
}

// What a killed save left goes when the act-order is next opened.
TEST_F(RegisterTest, OpeningAnActOrderRemovesAKilledSavesScratch) {
  const std::string folder = NewAct("1");
  ASSERT_FALSE(folder.empty());
  WriteAll(U(folder) + ".~ SG1_0.txt.77.0.tmp", "half");
  // The act-order is still open from NewAct, so the session leaves it first; coming back is what
  // counts as opening it.
  session.ChangeFolder(dir.path() + "Acts");
  session.ChangeFolder(folder);
  EXPECT_FALSE(fs::exists(U(folder) + ".~ SG1_0.txt.77.0.tmp"));
  EXPECT_TRUE(fs::exists(U(folder) + "ThisAct.ini"));
}

TEST_F(RegisterTest, NumbersEscapingTheActsFolderAreRefused) {
  // Only backslashes separate levels here, so these hold parent steps, a drive, a server path and
  // an empty middle part. With a forward slash "../x" is an ordinary number, as a later test
  // shows.
  for (const char* bad :
       {"..", "..\\..\\etc", "a\\..\\..\\x", "C:\\Windows", "\\\\server", "a\\\\b"}) {
    dialogs.shown.clear();
    EXPECT_EQ(NewAct(bad), "") << bad;
    ASSERT_EQ(dialogs.Messages().size(), 1u) << bad;
    EXPECT_EQ(dialogs.Messages()[0], W("Недопустимый номер Акт-Наряда: \"") + bad + "\"");
  }
  EXPECT_TRUE(fs::is_empty(dir.path() + "Acts"));
  // Counts the program folder itself, since an escaping number would create its folder outside
  // Acts, where the check above cannot see it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3)
      << "only Acts, !SYS and the settings file";
}

TEST_F(RegisterTest, CopyTakesTheFilesButNotThePagesAndResetsTheParty) {
  session.defaults.num_party = "3";
  const std::string source = NewAct("S");
  // Differs from both defaults (3 before, 4 later), so the party found in the copy tells where it
  // came from.
  session.act.num_party = "99";
  session.act.num_skv = "555";
  session.act.page1 = {"page one"};
  ASSERT_TRUE(session.Save(false));
  WriteAll(source + "note.txt", "kept");
  WriteAll(source + ".hidden", "not copied");
  MakeHidden(source + ".hidden");

  session.defaults.num_party = "4";
  // Moves the clock on a day, so the copy's date can only come from the moment of copying.
  now.day = 18;
  dialogs.inputs.push_back(std::string("C"));
  session.CopyAct();
  const std::string copy = dir.path("Acts/C/");
  EXPECT_EQ(session.current_folder(), copy);
  EXPECT_EQ(ReadAll(copy + "note.txt"), "kept");
  EXPECT_FALSE(fs::exists(copy + ".hidden"));
  EXPECT_FALSE(fs::exists(copy + "Act-1.txt"));
  EXPECT_FALSE(fs::exists(copy + "Act-2.txt"));
  EXPECT_EQ(ReadAll(copy + "Act.txt"), ReadAll(source + "Act.txt"));
  EXPECT_EQ(session.act.num_act, "C");
  EXPECT_EQ(session.act.num_party, "4");
  // Unlike party and date, this field is carried over from the source.
  EXPECT_EQ(session.act.num_skv, "555");
  EXPECT_EQ(session.act.date_act, "18.12.2026");
  EXPECT_TRUE(session.act.page1.empty());
  // The companion section keeps the source's values until the first save.
  EXPECT_EQ(IniReadString(copy + "ThisAct.ini", "KELVOR", "NumAct", ""), "S");
}

// A write that fails while a new act-order is built: no folder appears, the
// number stays free, and the open act-order and the window stay as they were.
TEST_F(RegisterTest, FailedNewOrCopyLeavesNothingAndTheOpenActAsItWas) {
  const std::string open = NewAct("OPEN");
  session.act.num_skv = "42";
  session.act.table(kGis).SetCell(0, 1, "105");
  ASSERT_TRUE(session.Save(false));
  struct Case {
    const char* what;
    bool copy;
  };
  // New and copy must fail alike, so both run the same steps; each pass has to end with only OPEN
  // on disk and open in the session.
  for (const Case c : {Case{"new", false}, Case{"copy", true}}) {
    SCOPED_TRACE(c.what);
    const ActContent shown = session.act;
    const std::string ini = File(open, "ThisAct.ini");
    dialogs.shown.clear();
    // Fails each write whose path contains ThisAct.ini, wherever the folder is being built. It
    // must be lifted right after the command, or the later saves would fail too.
    SetWriteFaultForTesting(
        [](std::string_view path) { return path.find("ThisAct.ini") != std::string_view::npos; });
    dialogs.inputs.push_back(std::string("NEW"));
    const std::string made = c.copy ? session.CopyAct() : session.NewAct();
    SetWriteFaultForTesting({});
    EXPECT_EQ(made, "");
    // The question for the number, then the error; nothing else may be shown.
    ASSERT_EQ(dialogs.shown.size(), 2u) << ::testing::PrintToString(dialogs.shown);
    EXPECT_EQ(dialogs.shown[1].rfind("error: ", 0), 0u) << dialogs.shown[1];
    // The error names the place the user asked for, Acts/NEW, even if the files are being built
    // under another name.
    EXPECT_NE(dialogs.shown[1].find(dir.path("Acts/NEW/ThisAct.ini")), std::string::npos);
    EXPECT_EQ(ListSubfolders(session.ActsFolder()), std::vector<std::string>{"OPEN"});
    // The listing above leaves out scratch folders, so the raw entry count is what would reveal
    // one left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() + "Acts"), fs::directory_iterator()),
              1);
    EXPECT_EQ(session.current_folder(), open);
    EXPECT_EQ(session.act, shown);
    // The next save writes the open act-order, not an empty one.
    ASSERT_TRUE(session.Save(false));
    EXPECT_EQ(File(open, "ThisAct.ini"), ini);
    // The number is free: the command works now.
    dialogs.inputs.push_back(std::string("NEW"));
    EXPECT_EQ(c.copy ? session.CopyAct() : session.NewAct(), dir.path("Acts/NEW/"));
    // Puts things back for the next pass: the command that worked left NEW open, and its number
    // would now be a duplicate.
    fs::remove_all(dir.path("Acts/NEW"));
    session.ChangeFolder(open);
    ASSERT_TRUE(session.Save(false));
  }
}

// What an interrupted command leaves is no act-order: never listed, never a
// duplicate, and removed at the next start.
TEST_F(RegisterTest, LeftoverScratchFoldersAreNeverListedAndGoAtTheNextStart) {
  const std::string leftover = dir.path("Acts/.~ 7.4242.0.tmp/");
  fs::create_directories(leftover);
  // A complete act-order ini, so that only the folder's name can keep it out of the list and its
  // number 7 from counting as taken.
  WriteAll(leftover + "ThisAct.ini", "[COMMON]\r\nItsAct=1\r\nNumAct=7\r\n");
  EXPECT_TRUE(session.Subfolders(session.ActsFolder()).empty());
  EXPECT_EQ(NewAct("7"), dir.path("Acts/7/"));
  // A second session on the same folder plays the next start; Create alone has to clear the
  // leftover.
  Session next(dir.path(), dialogs);
  next.Create();
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(dir.path("Acts/7/ThisAct.ini")));
}

// Every act-order the program made is in the act list, whatever its number:
// ".5" and "../x" name folders that begin with "." (hidden on Linux).
TEST_F(RegisterTest, ActFoldersBeginningWithADotAreListed) {
  ASSERT_EQ(NewAct(".5"), dir.path("Acts/.5/"));
  ASSERT_EQ(NewAct("../x"), dir.path("Acts/.._x/"));
  // Begins with a dot as well but holds no ThisAct.ini, so the dot cannot be what decides whether
  // a folder is listed.
  fs::create_directories(dir.path("Acts/.cache"));  // no act folder
  MakeHidden(dir.path("Acts/.cache"));
  // In sorted order: "." comes before "5", so ".._x" precedes ".5".
  const std::vector<std::string> listed{".._x", ".5"};
  EXPECT_EQ(session.Subfolders(session.ActsFolder()), listed);
  // Repeats the check through the whole start sequence, in case reading ahead builds the list
  // differently from a direct call.
  Session next(dir.path(), dialogs);
  next.Create();
  next.ReadAhead();
  next.Start();
  EXPECT_EQ(next.Subfolders(next.ActsFolder()), listed);
}

#ifndef _WIN32
// An Acts folder the user may not write to: the error says why, not that
// some file does not exist, and nothing is created.
TEST_F(RegisterTest, ANewActWhereNothingMayBeWrittenReportsTheRealReason) {
  // Permission bits do not stop root, so the body runs without privileges. The result is empty if
  // it ran, otherwise the reason it could not, which becomes the skip text below.
  const std::string why = AsUnprivileged(dir.path(), [&] {
    ASSERT_EQ(::chmod(dir.path("Acts").c_str(), 0555), 0);
    EXPECT_EQ(NewAct("R"), "");
    EXPECT_EQ(NewAct("a\\b"), "");  // the parent it would make is refused the same way
    ::chmod(dir.path("Acts").c_str(), 0755);
    // The number prompts are in dialogs.shown too, so only the error entries are kept: one for
    // each of the two attempts.
    const std::vector<std::string> errors = [&] {
      std::vector<std::string> e;
      for (const std::string& s : dialogs.shown)
        if (s.rfind("error: ", 0) == 0) e.push_back(s);
      return e;
    }();
    ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(dialogs.shown);
    for (const std::string& e : errors) {
      EXPECT_NE(e.find("Permission denied"), std::string::npos) << e;
      EXPECT_EQ(e.find("No such file"), std::string::npos) << e;
    }
    EXPECT_TRUE(fs::is_empty(dir.path() + "Acts"));
  });
  if (!why.empty()) GTEST_SKIP() << why;
}
#endif

TEST_F(RegisterTest, CopyAndDeleteDoNothingWithoutAnOpenAct) {
  // Moving to the Acts folder itself leaves no act-order open.
  session.ChangeFolder(session.ActsFolder());
  session.CopyAct();
  session.DeleteAct();
  session.ExportAct();
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RegisterTest, DeleteAsksThreeTimes) {
  const std::string folder = NewAct("D");
  ASSERT_TRUE(session.Save(false));
  // Each pass agrees cancel_at times and then refuses. With cancel_at 2 the answers are yes, yes,
  // no, which makes three questions, and the act-order must still be there.
  for (int cancel_at = 0; cancel_at < 3; ++cancel_at) {
    dialogs.shown.clear();
    for (int i = 0; i < cancel_at; ++i) dialogs.confirms.push_back(true);
    dialogs.confirms.push_back(false);
    session.DeleteAct();
    EXPECT_EQ(dialogs.shown.size(), static_cast<size_t>(cancel_at + 1));
    EXPECT_TRUE(fs::exists(folder + "SG1_0.txt"));
  }
  // These are the questions of the last pass, the only one that reached all three.
  EXPECT_EQ(dialogs.shown[0], W("confirm: Вы желаете удалить Акт-Наряд N D ?"));
  EXPECT_EQ(dialogs.shown[1], W("confirm: Восстановить будет НЕВОЗМОЖНО !  Удалить ?"));
  EXPECT_EQ(dialogs.shown[2], W("confirm: Последний раз спрашиваю. Удалить Акт-Наряд ?"));

  // A hidden file must not keep the folder from going.
  WriteAll(folder + ".hidden", "x");
  MakeHidden(folder + ".hidden");
  dialogs.confirms = {true, true, true};
  session.DeleteAct();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(session.current_folder(), session.ActsFolder());
  EXPECT_EQ(session.act.num_act, "???");
}

TEST_F(RegisterTest, DeleteRefusesAFolderHoldingSubfolders) {
  // Moved whole, the act-orders below it would go to the bin unasked.
  const std::string folder = NewAct("Sub");
  fs::create_directory(folder + "inner");
  // All three answers are yes, so the refusal can only come from the subfolder.
  dialogs.confirms = {true, true, true};
  EXPECT_FALSE(session.DeleteAct());
  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{W("Акт-Наряд не удален: в его папке есть вложенные папки : ") +
                                     AsOpened(folder)});
  EXPECT_TRUE(fs::exists(folder + "ThisAct.ini"));
  EXPECT_TRUE(fs::exists(folder + "inner"));
  // The bin must be empty as well: a refusal may not have moved part of the folder.
  EXPECT_TRUE(session.BinItems().empty());
}

TEST_F(RegisterTest, SaveButtonCompactsAndReportsAMissingAct) {
  NewAct("B");
  Grid& gis = session.act.table(kGis);
  gis.SetCell(6, 3, W("работа"));
  session.SaveNow();
  // Read from the open act-order, not from disk: saving compacts the grid in memory, so row
  // numbers held from before a save may no longer fit.
  EXPECT_EQ(session.act.table(kGis).rows(), 3);
  session.ChangeFolder(session.ActsFolder());
  session.SaveNow();
  // Covers both presses of the button, so the successful save must have reported nothing.
  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{W("Ошибка при сохранении Акт-Наряда на диск !!!")});
}

// Drive E: is a folder of the test's own through the drive map on POSIX; on
// Windows the test needs a drive it may write to (KW_TEST_DRIVE).
class ExportTest : public RegisterTest {
 protected:
  // The base set-up comes first because the drive map is written into its session's settings file.
  // A skip here leaves the test body out, but TearDown still runs.
  void SetUp() override {
    RegisterTest::SetUp();
#ifdef _WIN32
    const auto scratch = ScratchDrive();
    if (!scratch) GTEST_SKIP() << "set KW_TEST_DRIVE to a drive the test may write to";
    letter = *scratch;
    root = std::string(1, letter) + ":\\";
    ASSERT_FALSE(fs::exists(FsPath(root + "Kelvor_W"))) << "Kelvor_W is left on the scratch drive";
#else
    fs::create_directories(drive.path());
    IniWriteString(session.SettingsFile(), "DRIVES", "E", drive.path());
    root = drive.path();
#endif
    source = NewAct("X-1");
    session.Save(false);
    // Drops what making the source act-order showed, so the tests can index dialogs.shown from the
    // export's first question.
    dialogs.shown.clear();
  }
  void TearDown() override {
#ifdef _WIN32
    std::error_code ec;
    // An empty root means set-up skipped before choosing a drive, so there is nothing to remove.
    // The error code keeps a failed removal from throwing.
    if (!root.empty()) fs::remove_all(FsPath(root + "Kelvor_W"), ec);
#endif
    RegisterTest::TearDown();
  }
  TempDir drive;
  char letter = 'E';
  std::string root;  // the drive's root folder as the helpers take it
  std::string source;
};

TEST_F(ExportTest, CopiesEveryFileUnderTheNewNumber) {
  // The drive is typed as " e: " to show that blanks, small letters and a colon are accepted.
  dialogs.inputs = {" " + std::string(1, static_cast<char>(letter - 'A' + 'a')) + ": ",
                    std::string("X 2")};
  session.ExportAct();
  EXPECT_EQ(dialogs.shown[0],
            W("input: Экспорт Акт-Наряда|Введите Имя(букву) диска, куда копировать|A"));
  EXPECT_EQ(dialogs.shown[1], W("input: Экспорт Акта N X-1|Введите НОВЫЙ номер|X-1"));
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{W("Готово !")});
  const std::string target = root + Sep("Kelvor_W/Acts/X_2/");
  // The ini is copied unchanged, so the new number shows only in the folder name X_2, while the
  // file still holds X-1.
  EXPECT_EQ(ReadAll(target + "ThisAct.ini"), ReadAll(source + "ThisAct.ini"));
  EXPECT_EQ(ReadAll(target + "SG6_0.txt"), ReadAll(source + "SG6_0.txt"));

  dialogs.shown.clear();
  // The same number again: the copy made above now makes it a duplicate on the target drive.
  dialogs.inputs = {std::string(1, letter), std::string("X 2")};
  session.ExportAct();
  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{W("Темнота! Такой номер уже есть: ") + Sep("X_2/") + " !"});
}

TEST_F(ExportTest, RefusesBadAndMissingDrives) {
  const char missing = MissingDrive();
  struct Case {
    std::string answer;
    std::string message;
  } cases[] = {
      {W("Ж"), W("Не корректное имя диска \"Ж\"")},
      {"1", W("Не корректное имя диска \"1\"")},
      {std::string(1, static_cast<char>(missing - 'A' + 'a')),
       W("Диск ") + missing + W(" не существует или защищен от записи !")},
  };
  for (const auto& c : cases) {
    dialogs.shown.clear();
    dialogs.inputs = {c.answer};
    session.ExportAct();
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{c.message}) << c.answer;
    // The drive question and the message only: a bad drive must stop the command before the number
    // is asked.
    EXPECT_EQ(dialogs.shown.size(), 2u);  // no second question
  }
}

// A drive whose folder lies inside Acts (named so, or through a link) would
// put the copy among the act-orders it came from: refused, nothing made.
TEST_F(ExportTest, ADriveInsideActsIsRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "a drive letter is a folder of Acts only through the drive map of Linux";
#else
  const std::string acts = session.ActsFolder();
  fs::create_directories(FsPath(acts + "sub"));
  // This path does not begin with that of Acts, so the command has to resolve the link to notice
  // where it leads.
  fs::create_directory_symlink(FsPath(acts), FsPath(drive.path() + "acts-link"));
  // Acts itself, an open act-order, a plain subfolder, and Acts reached through the link.
  const std::string drives[] = {acts, source, acts + "sub/", drive.path() + "acts-link/"};
  auto tree = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(FsPath(acts)))
      names.push_back(e.path().string());
    // Directory iteration has no fixed order, so the names are sorted to make two snapshots
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = tree();
  for (const std::string& folder : drives) {
    SCOPED_TRACE(folder);
    IniWriteString(session.SettingsFile(), "DRIVES", "E", folder);
    dialogs.shown.clear();
    EXPECT_FALSE(session.ExportActTo("E", "9"));
    // The message gives the path as the user knows it, by drive letter, not the mapped folder.
    EXPECT_EQ(dialogs.Messages(),
              std::vector<std::string>{
                  W("Папка экспорта лежит в папке Акт-Нарядов, экспорт туда не делается: ") +
                  "E:/Kelvor_W/Acts/"});
    // Compares the whole tree, so even an empty Kelvor_W folder made before the refusal would fail
    // the test.
    EXPECT_EQ(tree(), before);
  }
#endif
}

}  // namespace
}  // namespace kw::test
