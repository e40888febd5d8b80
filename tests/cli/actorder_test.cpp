// actorder run as a separate process, as people and scripts run it.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/run_actorder.h"
#include "support/temp_dir.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw::test {
namespace {

// Runs actorder as a child process and judges it by its exit code, its printed text and the files
// it leaves. Run() puts --program-folder with the fixture's temporary folder in front of the
// arguments, so commands within a test share one Acts tree and later steps build on earlier ones,
// usually starting from `new`. Each test gets a fresh fixture and so a fresh folder. The codes
// keep one scheme: 0 for done, 1 for a request that was understood but refused or failed, 2 for a
// wrong command line, which includes naming a folder that does not exist.
class ActorderTest : public ::testing::Test {
 protected:
  RunResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--program-folder", dir.path()});
    return Actorder(args);
  }
  TempDir dir;
};

TEST_F(ActorderTest, NewPrintsTheFolderAndRefusesADuplicate) {
  WriteAll(dir.path() + "Kelvor_W.ini", W("[DEFAULT]\r\nNumParty=21\r\nNameParty=Орлов\r\n"));
  // A Russian number arrives whole on both systems (on Windows through the
  // wide command line, whatever the ANSI code page).
  const std::string number = "Ж 15";
  // The space in the number becomes an underscore in the folder's name, while NumAct in
  // ThisAct.ini keeps the number as typed.
  const std::string folder = "Ж_15";
  RunResult r = Run({"new", number});
  EXPECT_EQ(r.code, 0) << r.out;
  // The folder as the program normalises it: upper-cased on Windows.
  const std::string printed = dir.path("Acts/") + folder + kDirSep;
  // Upper-casing is done on the W() form and turned back with U(), because the expected text holds
  // Cyrillic letters and the output is compared in the source's own encoding.
  EXPECT_EQ(r.out, (kPosix ? printed : U(UpperCopy(W(printed)))) + "\n");
  std::string ini = ReadAll(dir.path("Acts/") + folder + "/ThisAct.ini");
  EXPECT_NE(ini.find(W("NumAct=") + W(number) + "\r\n"), std::string::npos);
  // The party's number and name were not given on the command line: a new act-order takes them
  // from [DEFAULT] in the program's settings.
  EXPECT_NE(ini.find(W("NumParty=21\r\nNameParty=Орлов\r\n")), std::string::npos);

  // A different number, but the asterisk also turns into an underscore, so it leads to the same
  // Ж_15. Duplicates are judged by the folder, not by the number's text.
  r = Run({"new", "Ж*15"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "Темнота! Такой номер уже есть !\n");
}

TEST_F(ActorderTest, SavePrintsTheCheckMessagesAndComputesHours) {
  ASSERT_EQ(Run({"new", "5"}).code, 0);
  const std::string act = dir.path("Acts/5/");
  // Stage times typed by hand into the column file, one stamp invalid.
  WriteAll(act + "SG1_1.txt",
           "Time\r\n08:00\r\n10.30\r\n12:00\r\n13:00\r\n17:00\r\n18:00\r\n20:00\r\n");
  // There is no 32nd of January. The bad stamp earns a message only: the save still goes through
  // with code 0, and the hours are still computed.
  WriteAll(act + "SG1_2.txt", "Date\r\n32.01.2002\r\n");
  WriteAll(act + "SG3_2.txt", W("Ф.И.О.\r\nОрлов\r\n"));
  RunResult r = Run({"save", act});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "В этапах работ были ошибки !!!\n");
  // The time typed with a dot comes back with a colon. The 22 characters are the 6 of the header
  // line, 7 for each of the two times with their line ends, and the first 2 of 12:00.
  EXPECT_EQ(ReadAll(act + "SG1_1.txt").substr(0, 22), "Time\r\n08:00\r\n10:30\r\n12");
  std::string travel = W("Проезд\r\n3.5\r\n");
  // The travel hours stand in the first row, beside the one name in SG3_2.txt. Rows 2 to 14 have
  // no person and are written as 13 blank lines, so the file has a fixed length however few people
  // there are.
  for (int row = 2; row < 15; ++row) travel += "\r\n";
  EXPECT_EQ(ReadAll(act + "SG3_4.txt"), travel);
}

TEST_F(ActorderTest, ShowJsonAndUsageErrors) {
  ASSERT_EQ(Run({"new", "9"}).code, 0);
  RunResult r = Run({"show", "--json", dir.path("Acts/9")});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("\"NumAct\": \"9\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"SG1\": {\"columns\": 3, \"rows\": 13"), std::string::npos);
  EXPECT_NE(r.out.find("\"Заказ принят\""), std::string::npos);

  // Acts exists but is no act-order itself, hence code 1. A path that does not exist, as in the
  // `missing` case below, counts as a wrong argument and gives 2.
  EXPECT_EQ(Run({"save", dir.path("Acts")}).code, 1);
  // The refusal has to come before the first write, otherwise column files would be strewn over
  // the folder that holds the act-orders.
  EXPECT_FALSE(std::filesystem::exists(FsPath(dir.path() + "Acts/SG1_0.txt")));
  EXPECT_EQ(Run({"frobnicate", "x"}).code, 2);
  EXPECT_EQ(Run({"save", dir.path("missing")}).code, 2);
  EXPECT_EQ(Run({"save"}).code, 2);
  EXPECT_EQ(Actorder({}).code, 2);
  EXPECT_NE(Actorder({}).out.find("Использование:"), std::string::npos);
}

// The last help case puts --help after a command: help wins there, and the missing folder argument
// of `delete` is not reported. In both halves rfind(text, 0) == 0 means "starts with".
TEST_F(ActorderTest, HelpIsTheOutputAndArgumentErrorsSpeakRussian) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"delete", "--help"}}) {
    const RunResult r = Actorder(args);
    EXPECT_EQ(r.code, 0) << args[0];
    EXPECT_EQ(r.out.rfind("Использование:", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("restore НОМЕР"), std::string::npos);
  }
#ifndef _WIN32
  // On the standard output alone, so `actorder --help | less` shows it.
  FILE* p = popen((Quote(KW_ACTORDER_EXE) + " --help 2>/dev/null").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose gives a wait status, not an exit code, so it has to be taken apart with WIFEXITED and
  // WEXITSTATUS before comparing.
  const int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Standard error went to /dev/null, so help printed there would leave this string empty.
  EXPECT_EQ(out.rfind("Использование:", 0), 0u) << out;
#endif
  // Each case pairs arguments with the exact first line expected. Only the beginning of the output
  // is compared, which leaves room for text after the message. 31.11.2015 has the right shape but
  // November ends on the 30th, so dates are checked against the calendar.
  const struct {
    std::vector<std::string> args;
    const char* said;
  } errors[] = {
      {{"frobnicate", "x"}, "actorder: неизвестная команда frobnicate\n"},
      {{"save", "--fast", "x"}, "actorder: неизвестный ключ --fast\n"},
      {{"save"}, "actorder: неверное число аргументов команды save\n"},
      {{"save", "/nonexistent/x"}, "actorder: нет такой папки: /nonexistent/x\n"},
      {{"register", "--from", "31.11.2015"}, "actorder: не дата: 31.11.2015\n"},
      {{"works"}, "actorder: works требует --from и --to\n"},
      {{"bin", "extra"}, "actorder: лишний аргумент extra\n"},
      {{"roster", "--all"}, "actorder: неизвестный ключ --all\n"},
  };
  for (const auto& e : errors) {
    const RunResult r = Run(e.args);
    EXPECT_EQ(r.code, 2) << e.said;
    EXPECT_EQ(r.out.rfind(e.said, 0), 0u) << r.out;
  }
}

TEST_F(ActorderTest, DeleteGoesToTheBinAndRestoreBringsItBack) {
  ASSERT_EQ(Run({"new", "1"}).code, 0);
  const std::string act = dir.path("Acts/1/");
  ASSERT_EQ(Run({"compose", act}).code, 0);
  WriteAll(act + "note.txt", "kept\r\n");
  // File names with their full contents, taken after `compose` so that composed pages are in the
  // set too. The same map built after the restore must be equal: nothing lost, added or altered by
  // the trip through the bin.
  std::map<std::string, std::string> before;
  for (const auto& e : std::filesystem::directory_iterator(FsPath(act)))
    before[e.path().filename().string()] = ReadAll(e.path().string());

  ASSERT_EQ(Run({"delete", act}).code, 0);
  EXPECT_FALSE(std::filesystem::exists(FsPath(act)));
  RunResult listed = Run({"bin"});
  EXPECT_EQ(listed.code, 0);
  EXPECT_NE(listed.out.find("\t1\t1\n"), std::string::npos) << listed.out;

  RunResult restored = Run({"restore", "1"});
  EXPECT_EQ(restored.code, 0) << restored.out;
  // Windows names the folder upper-cased, as every folder the program opens.
  EXPECT_NE(UpperCopy(restored.out).find("ACTS"), std::string::npos) << restored.out;
  std::map<std::string, std::string> after;
  for (const auto& e : std::filesystem::directory_iterator(FsPath(act)))
    after[e.path().filename().string()] = ReadAll(e.path().string());
  EXPECT_EQ(after, before);
  // Restoring took the act-order out of the bin, so a second restore finds nothing and ends with
  // 1.
  const RunResult again = Run({"restore", "1"});
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.out.find("в корзине нет Акт-Наряда с номером 1"), std::string::npos) << again.out;

  // The number taken meanwhile: it comes back under the next free one.
  ASSERT_EQ(Run({"delete", act}).code, 0);
  ASSERT_EQ(Run({"new", "1"}).code, 0);
  restored = Run({"restore", "1"});
  EXPECT_EQ(restored.code, 0) << restored.out;
  // note.txt was only in the deleted folder, so finding it under Acts/2 shows that the old
  // act-order moved aside and the new number 1 was not touched. NumAct inside is rewritten to
  // match the new folder.
  EXPECT_TRUE(std::filesystem::exists(FsPath(dir.path("Acts/2/note.txt"))));
  EXPECT_NE(ReadAll(dir.path("Acts/2/ThisAct.ini")).find("NumAct=2\r\n"), std::string::npos);

  ASSERT_EQ(Run({"delete", dir.path("Acts/2")}).code, 0);
  // Emptying is final: the list prints nothing at all afterwards, and number 2 can no longer be
  // restored.
  EXPECT_EQ(Run({"bin", "--empty"}).code, 0);
  EXPECT_EQ(Run({"bin"}).out, "");
  EXPECT_EQ(Run({"restore", "2"}).code, 1);
}

TEST_F(ActorderTest, ComposeWritesThePages) {
  WriteAll(dir.path() + "!SYS/Blank1.txt", "No @@@@ here\r\n");
  ASSERT_EQ(Run({"new", "77"}).code, 0);
  const std::string act = dir.path("Acts/77/");
  RunResult r = Run({"compose", act});
  EXPECT_EQ(r.code, 0) << r.out;
  // The number fills the four-character @@@@ field from the left and is padded to its width: 77
  // and two spaces, then the space that was already before "here", making three.
  EXPECT_EQ(ReadAll(act + "Act-1.txt"), "No 77   here\r\n");
  EXPECT_NE(ReadAll(act + "Act-2.txt").find(W("ГИС и вспомогательные работы")), std::string::npos);
}

TEST_F(ActorderTest, CopyAndDeleteRunWithoutQuestions) {
  ASSERT_EQ(Run({"new", "1"}).code, 0);
  const std::string act = dir.path("Acts/1/");
  WriteAll(act + "Act-1.txt", "page\r\n");
  WriteAll(act + "note.txt", "kept");
  RunResult r = Run({"copy", act, "Ж 2"});
  EXPECT_EQ(r.code, 0) << r.out;
  const std::string copy = dir.path("Acts/") + "Ж_2" + kDirSep;
  EXPECT_EQ(r.out, (kPosix ? copy : U(UpperCopy(W(copy)))) + "\n");
  // The copy carries its own number inside, not the source's. Other files such as note.txt come
  // along, but the composed page Act-1.txt stays behind.
  EXPECT_NE(ReadAll(copy + "ThisAct.ini").find(W("NumAct=Ж 2\r\n")), std::string::npos);
  EXPECT_EQ(ReadAll(copy + "note.txt"), "kept");
  EXPECT_FALSE(std::filesystem::exists(FsPath(copy + "Act-1.txt")));

  r = Run({"copy", act, "Ж*2"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "Темнота! Такой номер уже есть !\n");
  EXPECT_EQ(Run({"copy", dir.path("Acts"), "3"}).code, 1);  // no act-order there
  EXPECT_EQ(Run({"copy", dir.path("missing"), "3"}).code, 2);
  EXPECT_EQ(Run({"copy", act}).code, 2);
  EXPECT_EQ(Run({"delete", act, "x"}).code, 2);

  r = Run({"delete", copy});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "");  // no questions asked
  EXPECT_FALSE(std::filesystem::exists(FsPath(copy)));
  // Acts holds all the act-orders, so deleting it must be refused, and the act-order inside it
  // must still be there afterwards.
  EXPECT_EQ(Run({"delete", dir.path("Acts")}).code, 1);
  EXPECT_TRUE(std::filesystem::exists(FsPath(act + "ThisAct.ini")));
}

TEST_F(ActorderTest, ExportTakesTheDriveAndTheNumber) {
  std::string root;  // the drive's root as the helpers take it
  char letter = 'E';
#ifdef _WIN32
  const auto scratch = ScratchDrive();
  if (!scratch) GTEST_SKIP() << "set KW_TEST_DRIVE to a drive the test may write to";
  letter = *scratch;
  root = std::string(1, letter) + ":\\";
  // The test removes this whole folder at its end, so it refuses to start where one already
  // exists.
  ASSERT_FALSE(std::filesystem::exists(FsPath(root + "Kelvor_W"))) << "left on the scratch drive";
#else
  root = dir.path("drive/");
  std::filesystem::create_directories(FsPath(root));
  // Without drive letters, the [DRIVES] section says which folder stands for E.
  WriteAll(dir.path() + "Kelvor_W.ini", "[DRIVES]\r\nE=" + root + "\r\n");
#endif
  ASSERT_EQ(Run({"new", "1"}).code, 0);
  const std::string act = dir.path("Acts/1/");
  const std::string drive(1, static_cast<char>(letter - 'A' + 'a'));  // any case
  RunResult r = Run({"export", act, drive, "9"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "Готово !\n");
  const std::string exported = root + Sep("Kelvor_W/Acts/9/");
  // Unlike `copy`, `export` leaves the settings file byte for byte as it was: the folder is 9, but
  // the number inside stays 1.
  EXPECT_EQ(ReadAll(exported + "ThisAct.ini"), ReadAll(act + "ThisAct.ini"));

  r = Run({"export", act, drive, "9"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "Темнота! Такой номер уже есть: 9" + std::string(1, kDirSep) + " !\n");
  // "1" is one character but no drive letter, which is a refusal with code 1. Leaving the act
  // number out, as below, is a usage error with code 2.
  r = Run({"export", act, "1", "9"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "Не корректное имя диска \"1\"\n");
  EXPECT_EQ(Run({"export", act, "E"}).code, 2);
#ifdef _WIN32
  // The checks since the export are EXPECTs, so a failed one still reaches this cleanup. The error
  // code keeps remove_all from throwing.
  std::error_code ec;
  std::filesystem::remove_all(FsPath(root + "Kelvor_W"), ec);
#endif
}

// A write the system refuses ends the command with code 1, whoever runs it:
// a read-only file is refused by its mode, so root meets the refusal too.
TEST_F(ActorderTest, AFailedWriteEndsWithCodeOne) {
  ASSERT_EQ(Run({"new", "1"}).code, 0);
  const std::string act = dir.path("Acts/1/");
  const std::string ini = ReadAll(act + "ThisAct.ini");
#ifdef _WIN32
  ASSERT_TRUE(SetFileAttributesW(FsPath(act + "ThisAct.ini").c_str(), FILE_ATTRIBUTE_READONLY));
#else
  std::filesystem::permissions(FsPath(act + "ThisAct.ini"), std::filesystem::perms::owner_read);
#endif
  RunResult r = Run({"save", act});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("Ошибка записи файла: "), std::string::npos) << r.out;
  // The refused save must leave the old contents whole, neither emptied nor half written.
  EXPECT_EQ(ReadAll(act + "ThisAct.ini"), ini);
  EXPECT_EQ(Run({"compose", act}).code, 1);
#ifdef _WIN32
  // Windows does not delete read-only files, so the attribute is cleared before the temporary
  // folder is removed.
  SetFileAttributesW(FsPath(act + "ThisAct.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
#endif

  // A plain file where the copy's folder is to go: the rename into place is refused.
  WriteAll(dir.path("Acts/2"), "not a folder");
  r = Run({"copy", act, "2"});
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("Ошибка записи файла: "), std::string::npos) << r.out;
  EXPECT_EQ(ReadAll(dir.path("Acts/2")), "not a folder");
  EXPECT_EQ(Run({"new", "2"}).code, 1);
}

#ifndef _WIN32
// A program folder whose name Windows-1251 cannot hold would be written as
// some other folder's: the tool refuses instead, and creates nothing.
TEST_F(ActorderTest, AProgramFolderWindows1251CannotNameIsRefused) {
  const std::string folder = dir.path() + "漢字/";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(KW_ACTORDER_EXE, folder + "actorder");
  std::filesystem::permissions(folder + "actorder", std::filesystem::perms::owner_all);
  const auto before = std::distance(std::filesystem::directory_iterator(dir.path()),
                                    std::filesystem::directory_iterator());
  // Started without --program-folder, so the tool has to take the folder of its own executable,
  // which is why it was copied there.
  FILE* p = popen((Quote(folder + "actorder") + " new 1 2>&1").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << " " << out;
  EXPECT_NE(out.find("нельзя записать в кодировке Windows-1251"), std::string::npos) << out;
  // A folder created under a mangled name would show up as one more entry beside the real one. The
  // count below checks the real one, which must still hold the executable alone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);
}
#endif

}  // namespace
}  // namespace kw::test
