// Start-up, close and the output commands as the window runs them.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <thread>

#include "format/act_folder.h"
#include "report/register_columns.h"
#include "report/register_reader.h"
#include "session/save.h"
#include "support/session_fixture.h"
#include "support/wait.h"
#include "util/files.h"
#include "util/ini.h"
#include "util/strings.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

class StartCloseTest : public SessionTest {};

TEST_F(StartCloseTest, FirstStartCreatesFoldersAndWritesTheTwoNames) {
  EXPECT_TRUE(fs::is_directory(dir.path() + "Acts"));
  EXPECT_TRUE(fs::is_directory(dir.path() + "!SYS"));
  EXPECT_EQ(ReadAll(dir.path() + "Kelvor_W.ini"),
            W("[DEFAULT]\r\nNameAO=АО \"Ворскелан\"\r\nNameGE=Зарвинская ГЭ\r\n"));
  EXPECT_EQ(session.defaults.num_party, "0");
  EXPECT_EQ(session.defaults.name_party, "");
  EXPECT_EQ(session.current_folder(), dir.path("Acts/"));
  EXPECT_EQ(session.act.num_act, "???");
  EXPECT_EQ(session.act.num_party, "0");
  EXPECT_TRUE(session.lists.zak.empty() && session.lists.gis.empty());
}

TEST_F(StartCloseTest, CloseSavesTheActThenDefaultsListsAndAbout) {
  const std::string act = NewAct("K-1");
  session.act.num_skv = "77";
  session.defaults.num_party = "  5 ";
  session.defaults.name_party = W(" Орлов ");
  session.lists.zak.Append(W("НГДУ ЮГ"));
  session.lists.gis.Append("1=x|m");
  now.hour = 23;
  session.Close();
  EXPECT_EQ(IniReadString(act + "ThisAct.ini", "COMMON", "NumSkv", ""), "77");
  const std::string ini = ReadAll(dir.path() + "Kelvor_W.ini");
  EXPECT_NE(ini.find(W("NumParty=5\r\nNameParty=Орлов\r\n")), std::string::npos) << U(ini);
  EXPECT_NE(
      ini.find(W("[ABOUT]\r\nAbout=Ввод и печать Акт-Нарядов (для начальников геоф.партий)\r\n"
                 "Program=Kelvor_W.exe\r\nVersion=1.02  (31.07.2002)\r\n")),
      std::string::npos);
  EXPECT_NE(ini.find("Dir=" + dir.path() + "\r\nLastQuit=17.12.2026 23:20:30\r\n"),
            std::string::npos);
  EXPECT_EQ(ReadAll(dir.path() + "!SYS/LZak.txt"), W("НГДУ ЮГ\r\n"));
  EXPECT_EQ(ReadAll(dir.path() + "!SYS/LMesto.txt"), "");
  EXPECT_FALSE(fs::exists(dir.path() + "!SYS/LGIS.txt"));  // never written
}

// Two copies of the program: closing one keeps the list lines the other
// added meanwhile, at their places (act-orders point into lists by position).
TEST_F(StartCloseTest, CloseKeepsTheListLinesAnotherCopyAdded) {
  const std::string zak = dir.path() + "!SYS/LZak.txt";
  WriteAll(zak, W("ПЕРВЫЙ\r\n"));
  ScriptedDialogs other_dialogs;
  Session other(dir.path(), other_dialogs);
  other.Create();
  other.Start();
  session.lists.zak.Assign(std::vector<std::string>{W("ПЕРВЫЙ")});  // as its start read it
  other_dialogs.inputs.push_back(W("второй"));
  other.AddListEntry(ListKind::kZak);
  dialogs.inputs.push_back(W("третий"));
  session.AddListEntry(ListKind::kZak);
  EXPECT_EQ(session.lists.zak.entries(),
            (std::vector<std::string>{W("ПЕРВЫЙ"), W("ВТОРОЙ"), W("ТРЕТИЙ")}));
  other.Close();
  session.Close();
  EXPECT_EQ(ReadAll(zak), W("ПЕРВЫЙ\r\nВТОРОЙ\r\nТРЕТИЙ\r\n"));
}

// A window closed before start-up has read the lists and the defaults holds
// them empty: closing then writes neither.
TEST_F(StartCloseTest, CloseBeforeStartWritesNoListAndNoDefaults) {
  WriteAll(dir.path() + "!SYS/LZak.txt", W("НГДУ СЕВЕР\r\n"));
  WriteAll(dir.path() + "!SYS/LMesto.txt", W("Южное\r\n"));
  IniWriteString(session.SettingsFile(), "DEFAULT", "NumParty", "12");
  const std::string settings = ReadAll(dir.path() + "Kelvor_W.ini");
  {
    ScriptedDialogs quiet;
    Session early(dir.path(), quiet);
    early.Create();
    early.Close();
    EXPECT_TRUE(quiet.shown.empty());
  }
  EXPECT_EQ(ReadAll(dir.path() + "!SYS/LZak.txt"), W("НГДУ СЕВЕР\r\n"));
  EXPECT_EQ(ReadAll(dir.path() + "!SYS/LMesto.txt"), W("Южное\r\n"));
  const std::string after = ReadAll(dir.path() + "Kelvor_W.ini");
  EXPECT_EQ(after.substr(0, settings.size()), settings);  // only the ABOUT section is added
  EXPECT_EQ(IniReadString(session.SettingsFile(), "DEFAULT", "NumParty", ""), "12");
}

// With no act-order open a date the user cannot correct for any act-order
// is no reason to keep the focus in the field (a valid one still reports
// that there is nothing to save it into).
TEST_F(StartCloseTest, DateFieldWithNoActOpenIsNoTrap) {
  ASSERT_FALSE(session.IsActOpen());
  for (const char* date : {"garbage", ""}) {
    session.act.date_act = date;
    EXPECT_TRUE(session.CheckActDate()) << date;
  }
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(fs::exists(dir.path() + "Acts/ThisAct.ini"));
  NewAct("D");
  session.act.date_act = "garbage";
  EXPECT_FALSE(session.CheckActDate());  // an open act-order still checks it
}

TEST_F(StartCloseTest, ListsAreLoadedAtStartAndChoicesFollowPositions) {
  WriteAll(dir.path() + "!SYS/LMesto.txt", W("ПЕРВОЕ\r\n\r\n12=ТРЕТЬЕ\r\n"));
  WriteAll(dir.path() + "Acts/A/ThisAct.ini", "[COMMON]\r\nItsAct=1\r\nCodeMesto=2\r\n");
  session.Start();
  EXPECT_EQ(session.lists.mesto.size(), 3);
  session.ChangeFolder(dir.path("Acts/A"));
  EXPECT_EQ(session.act.mesto, 2);
  ASSERT_TRUE(session.Save(false));
  EXPECT_EQ(IniReadString(dir.path() + "Acts/A/ThisAct.ini", "KELVOR", "CodeMesto", ""), "12");
  EXPECT_EQ(IniReadString(dir.path() + "Acts/A/ThisAct.ini", "COMMON", "NameMesto", ""),
            W("12=ТРЕТЬЕ"));
}

class OutputCommandsTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    act = NewAct("P-7");
    dialogs.shown.clear();
  }
  std::string act;
};

TEST_F(OutputCommandsTest, ComposeWithoutTemplateSavesTheMessagePage) {
  session.Compose();
  const std::string expected = W("Шаблон НЕ найден: ") + dir.path("!SYS/Blank1.txt");
  EXPECT_EQ(session.act.page1, std::vector<std::string>{expected});
  EXPECT_TRUE(session.act.page2.empty());
  EXPECT_EQ(ReadAll(act + "Act-1.txt"), expected + "\r\n");
  EXPECT_EQ(ReadAll(act + "Act-2.txt"), "");
}

TEST_F(OutputCommandsTest, ComposeFillsTheTemplateFromTheSavedAct) {
  WriteAll(dir.path() + "!SYS/Blank1.txt", W("Акт N @@@@@ от @@@@@@@@@@\r\nСкв. @@@@\r\n"));
  WriteAll(dir.path() + "!SYS/LGIS.txt", W("101=Стандартный каротаж|м\r\n"));
  session.Start();
  session.ChangeFolder(act);
  session.act.date_act = " 5/03/2024 ";
  session.act.num_skv = " 1234567";
  session.act.table(kGis).SetCell(0, 2, "101");
  session.act.table(kGis).SetCell(0, 3, "999");  // unknown: marked once, whatever the saves
  session.Compose();
  EXPECT_EQ(session.act.page1,
            (std::vector<std::string>{W("Акт N P-7   от 5/03/2024 "), W("Скв. 1234")}));
  // Compaction dropped the empty last row; codes were looked up at each save.
  const Grid& gis = session.act.table(kGis);
  EXPECT_EQ(gis.rows(), 4);
  EXPECT_EQ(gis.Cell(0, 2), "101");
  EXPECT_EQ(gis.Cell(6, 2), W("Стандартный каротаж"));
  EXPECT_EQ(gis.Cell(0, 3), "? 999");
  ASSERT_FALSE(session.act.page2.empty());
  EXPECT_EQ(ReadAll(act + "Act-1.txt"), JoinLinesCrLf(session.act.page1));
  EXPECT_EQ(ReadAll(act + "Act-2.txt"), JoinLinesCrLf(session.act.page2));
}

TEST_F(OutputCommandsTest, SaveToFileAndViewerWriteTheCombinedPages) {
  session.act.page1 = {W("первая")};
  session.act.page2 = {W("вторая")};
  const std::string combined = W("первая\r\n\r\n\r\nвторая\r\n\r\n");
  dialogs.save_files.push_back(dir.path() + "out.txt");
  session.SavePagesToFile();
  EXPECT_EQ(ReadAll(dir.path() + "out.txt"), combined);

  // The viewer gets the text the desktop reads: Windows-1251 for Notepad,
  // UTF-8 with LF for a Linux desktop's viewer.
  session.OpenPagesInViewer();
  EXPECT_EQ(ReadAll(dir.path() + "~Tmp.txt"),
            kPosix ? std::string("первая\n\n\nвторая\n\n") : combined);

  // Cancelled dialog, or no act open: nothing written.
  fs::remove(dir.path() + "out.txt");
  session.SavePagesToFile();
  session.ChangeFolder(session.ActsFolder());
  dialogs.save_files.push_back(dir.path() + "out.txt");
  session.SavePagesToFile();
  EXPECT_FALSE(fs::exists(dir.path() + "out.txt"));
}

TEST_F(OutputCommandsTest, TheRegisterCountsWhatThePrintedFormShows) {
  WriteAll(dir.path() + "!SYS/Blank1.txt", W("Акт N @@@@@\r\n"));
  WriteAll(dir.path() + "!SYS/LGIS.txt", W("101=Стандартный каротаж|м\r\n"));
  WriteAll(dir.path() + "!SYS/LPVR.txt", W("501=ПКС-80|шт\r\n"));
  session.Start();
  session.ChangeFolder(act);
  Grid& gis = session.act.table(kGis);
  gis.SetCell(0, 1, "101");
  gis.SetCell(kGisTotal, 1, "1200,5");  // a decimal comma
  gis.SetCell(0, 2, "999");             // no such code: not on page 2
  gis.SetCell(kGisTotal, 2, "30");
  Grid& pvr = session.act.table(kPvr);
  pvr.SetCell(0, 1, "501");
  pvr.SetCell(kPvrCount, 1, "6,5");
  pvr.SetCell(0, 2, "777");
  pvr.SetCell(kPvrCount, 2, "4");
  session.Compose();

  // Page 2 shows 101 with 1200.5 and 501 with 6.5, and neither unknown code.
  const std::string page2 = JoinLinesCrLf(session.act.page2);
  EXPECT_NE(page2.find("1200.5"), std::string::npos) << page2;
  EXPECT_NE(page2.find("6.5"), std::string::npos);
  EXPECT_EQ(page2.find("999"), std::string::npos);
  EXPECT_EQ(page2.find("777"), std::string::npos);
  // The register: the same figures, the unknown codes named apart.
  ActRecord record;
  ASSERT_TRUE(ReadActRecord(act, "P-7", record));
  EXPECT_DOUBLE_EQ(record.gis, 1200.5);
  EXPECT_DOUBLE_EQ(record.charges, 6.5);
  EXPECT_EQ(record.left_out, (std::vector<std::string>{"? 999", "? 777"}));
  EXPECT_EQ(record.uncounted, 0);
  EXPECT_EQ(StateText(record), W("Не в форме, не учтены: ? 999, ? 777"));
}

// Direct printing: the same questions and messages as the relay print, the
// margin asked once the user agreed, a failed page ending the command.
class RecordingDirectPrinter : public DirectPrinter {
 public:
  bool available = true;
  int margin = 2;
  int fail_job = 0;  // 1-based job that fails; 0: none
  int margins_asked = 0;
  std::vector<std::vector<std::string>> jobs;

  int LeftMargin() override {
    ++margins_asked;
    return margin;
  }
  bool Available() override { return available; }
  std::string Print(const std::vector<std::string>& lines) override {
    jobs.push_back(lines);
    return static_cast<int>(jobs.size()) == fail_job ? "paper jam" : "";
  }
};

TEST_F(OutputCommandsTest, DirectPrintingAsksAndTellsAsTheRelayPrintDoes) {
  const std::string prepare = "confirm: " + W("Подготовьте принтер для печати ...");
  const std::string page1_gone =
      "confirm: " + W("1-я страница : ушла на печать ! После ее печати - нажмите Ok");
  const std::string all_gone = "message: " + W("Весь Акт-Наряд - слинял в принтер !");
  struct Case {
    const char* what;
    std::deque<bool> confirms;
    bool available;
    int fail_job;
    std::vector<std::string> shown;
    std::size_t jobs;
  };
  const Case cases[] = {
      {"cancelled at once", {false}, true, 0, {prepare}, 0},
      {"no printer",
       {true},
       false,
       0,
       {prepare, "error: " + W("Принтер не найден: в системе не выбран принтер по умолчанию.")},
       0},
      {"page 1 fails", {true}, true, 1, {prepare, "error: paper jam"}, 1},
      {"cancelled after page 1", {true, false}, true, 0, {prepare, page1_gone}, 1},
      {"both pages", {true, true}, true, 0, {prepare, page1_gone, all_gone}, 2},
      {"page 2 fails: no success message",
       {true, true},
       true,
       2,
       {prepare, page1_gone, "error: paper jam"},
       2},
  };
  session.act.page1 = {"A", ""};
  session.act.page2 = {W("Б")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.shown.clear();
    dialogs.confirms = c.confirms;
    RecordingDirectPrinter printer;
    printer.available = c.available;
    printer.fail_job = c.fail_job;
    session.PrintPages(printer);
    EXPECT_EQ(dialogs.shown, c.shown);
    EXPECT_EQ(printer.margins_asked, c.confirms.front() ? 1 : 0);
    ASSERT_EQ(printer.jobs.size(), c.jobs);
    if (c.jobs >= 1) {
      EXPECT_EQ(printer.jobs[0], (std::vector<std::string>{"  A", "  "}));
    }
    if (c.jobs == 2) {
      EXPECT_EQ(printer.jobs[1], (std::vector<std::string>{"  " + W("Б")}));
    }
  }
}

class RelayTest : public OutputCommandsTest {
 protected:
  void SetUp() override {
    OutputCommandsTest::SetUp();
    relay = dir.path("relay 'dir' $(x)/");
    fs::create_directories(FsPath(relay));
    session.act.page1 = {W("Ёж ёж Акт №1")};
    session.act.page2 = {W("Страница 2")};
  }
  void InstallRelay() {
    // Records its working folder and arguments, one line per start.
#ifdef _WIN32
    const std::string helper = ExecutableFolder() + "kw_test_helper.exe";
    ASSERT_TRUE(CopyFileW(WidePath(helper).c_str(), WidePath(relay + "Tyvrel.exe").c_str(), TRUE));
#else
    WriteAll(relay + "Tyvrel.exe",
             "#!/bin/sh\nprintf '%s|[%s]\\n' \"$PWD\" \"$*\" >> \"$PWD/calls.log\"\n");
    fs::permissions(relay + "Tyvrel.exe", fs::perms::owner_all);
#endif
  }
  // The relay's folder as the program keeps it once chosen.
  std::string ChosenRelay() const {
    return AsOpened(relay);
  }
  std::string relay;
};

TEST_F(RelayTest, MissingProgramGetsNoPageFiles) {
  dialogs.folders.push_back(relay);
  session.RelayPrint();
  EXPECT_EQ(dialogs.shown[0], W("message: Укажите папку, где находится программа Tyvrel.exe"));
  EXPECT_EQ(dialogs.shown[1], "folder: ");
  EXPECT_EQ(dialogs.shown[2], W("message: Программа не найдена: ") + ChosenRelay() + "Tyvrel.exe");
  EXPECT_FALSE(fs::exists(FsPath(relay + "Act-1.txt")));
  EXPECT_FALSE(fs::exists(FsPath(relay + "Act-2.txt")));
  EXPECT_EQ(IniReadString(session.SettingsFile(), "DEFAULT", "DirTermOut", "x"), "x");
}

// The relay's pages are code page 866: in an act folder they would replace
// the act-order's own Act-1.txt and Act-2.txt.
TEST_F(RelayTest, NeverWritesItsPagesIntoTheActsFolder) {
  const std::string act1 = ReadAll(act + "Act-1.txt");
  for (const std::string& folder : {act, dir.path("Acts/")}) {
    SCOPED_TRACE(folder);
    relay = folder;
    InstallRelay();
    dialogs.shown.clear();
    dialogs.folders.push_back(folder);
    dialogs.confirms = {true, true};
    session.RelayPrint();
    ASSERT_EQ(dialogs.Messages().size(), 2u);
    EXPECT_EQ(dialogs.Messages()[1],
              W("Программа печати не может работать в папке Акт-Нарядов: ") + AsOpened(folder));
    EXPECT_EQ(ReadAll(act + "Act-1.txt"), act1);
    EXPECT_FALSE(fs::exists(FsPath(dir.path("Acts/Act-1.txt"))));
    EXPECT_FALSE(fs::exists(FsPath(folder + "calls.log")));
  }
}

// A relay that cannot start: its error, and neither "gone to the printer" nor success.
TEST_F(RelayTest, ARelayThatCannotStartEndsTheCommandWithItsError) {
  WriteAll(relay + "Tyvrel.exe", "not a program");
  dialogs.folders.push_back(relay);
  dialogs.confirms = {true, true};
  session.RelayPrint();
  ASSERT_EQ(dialogs.shown.size(), 5u) << ::testing::PrintToString(dialogs.shown);
  EXPECT_EQ(dialogs.shown[2], "confirm: " + W("Подготовьте принтер для печати ..."));
  EXPECT_EQ(dialogs.shown[3], "beep: ");
  EXPECT_EQ(dialogs.shown[4].rfind("error: " + W("ОШИБКА ЗАПУСКА : "), 0), 0u) << dialogs.shown[4];
  EXPECT_EQ(CurrentDir(), dir.path());
}

#ifndef _WIN32
// On Linux a folder may end in a blank or hold a "\" in its name, which the
// program cannot name: it says so rather than doing nothing.
TEST_F(RelayTest, AFolderTheProgramCannotNameIsSaid) {
  for (const std::string name : {"relay ", "re\\lay"}) {
    SCOPED_TRACE(name);
    const std::string folder = dir.path() + name;
    fs::create_directories(folder);
    dialogs.shown.clear();
    dialogs.folders.push_back(folder);
    session.RelayPrint();
    EXPECT_EQ(dialogs.Messages(),
              (std::vector<std::string>{W("Укажите папку, где находится программа Tyvrel.exe"),
                                        W("Папка недоступна программе: ") + folder}));
  }
}
#endif

TEST_F(RelayTest, StartsTheRelayOncePerPageInItsFolder) {
  InstallRelay();
  const std::string before = CurrentDir();
  dialogs.folders.push_back(relay);
  dialogs.confirms = {true, true};
  session.RelayPrint();
  ASSERT_EQ(dialogs.Messages().back(), W("Весь Акт-Наряд - слинял в принтер !"));
  // Only the 64 letters move to code page 866; Ё, ё and № keep their bytes.
  EXPECT_EQ(ReadAll(relay + "Act-1.txt"),
            std::string("\xA8\xA6 \xB8\xA6 \x80\xAA\xE2 \xB9") + "1\r\n");
  EXPECT_EQ(IniReadString(session.SettingsFile(), "DEFAULT", "DirTermOut", ""), ChosenRelay());
  EXPECT_EQ(CurrentDir(), dir.path());  // the program folder again
  // The relay runs detached; give it time to write its log (Wine starts programs slowly under
  // load).
  std::string log;
  WaitUntil([&] {
    log = ReadAll(relay + "calls.log");
    return std::count(log.begin(), log.end(), '\n') >= 2;
  });
  // Started in its own folder, as the program changed to it.
  const std::string cwd = U(ChosenRelay().substr(0, relay.size() - 1));
  EXPECT_NE(log.find(cwd + "|[Act-1.txt]\n"), std::string::npos) << log;
  EXPECT_NE(log.find(cwd + "|[Act-2.txt]\n"), std::string::npos) << log;

  // The stored folder is where the next choice starts.
  dialogs.shown.clear();
  session.RelayPrint();
  EXPECT_EQ(dialogs.shown[1], "folder: " + ChosenRelay());
  ChangeDir(before);
}

TEST_F(RelayTest, CancelAfterPageOneStartsOnlyPageOne) {
  InstallRelay();
  dialogs.folders.push_back(relay);
  dialogs.confirms = {true, false};
  session.RelayPrint();
  EXPECT_EQ(CurrentDir(), dir.path());
  std::string log;
  WaitUntil([&] { return !ReadAll(relay + "calls.log").empty(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  log = ReadAll(relay + "calls.log");
  EXPECT_NE(log.find("|[Act-1.txt]"), std::string::npos);
  EXPECT_EQ(log.find("|[Act-2.txt]"), std::string::npos);
}

}  // namespace
}  // namespace kw::test
