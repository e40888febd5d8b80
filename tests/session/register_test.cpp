// The register commands: new, copy, save, export and delete of act-orders.
#include <gtest/gtest.h>

#include <filesystem>

#include "format/act_folder.h"
#include "session/save.h"
#include "support/session_fixture.h"
#include "util/files.h"
#include "util/ini.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

class RegisterTest : public SessionTest {};

TEST_F(RegisterTest, NumbersNamingTheSameFolderAreDuplicates) {
  ASSERT_FALSE(NewAct("12/3 a").empty());
  EXPECT_TRUE(fs::is_directory(dir.path() + "Acts/12_3_a"));
  for (const char* same : {"12 3*a", "12?3/a", "  12_3_a  "}) {
    dialogs.shown.clear();
    EXPECT_EQ(NewAct(same), "") << same;
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{W("Темнота! Такой номер уже есть !")});
  }
}

TEST_F(RegisterTest, CancelOrEmptyNumberCreatesNothing) {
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
  EXPECT_EQ(IniReadString(dir.path() + "Acts/2026/15/ThisAct.ini", "COMMON", "NumAct", ""),
            "2026\\15");
}

TEST_F(RegisterTest, NumbersEscapingTheActsFolderAreRefused) {
  for (const char* bad : {"..", "..\\..\\etc", "a\\..\\..\\x", "C:\\Windows", "\\\\server", "a\\\\b"}) {
    dialogs.shown.clear();
    EXPECT_EQ(NewAct(bad), "") << bad;
    ASSERT_EQ(dialogs.Messages().size(), 1u) << bad;
    EXPECT_EQ(dialogs.Messages()[0], W("Недопустимый номер Акт-Наряда: \"") + bad + "\"");
  }
  EXPECT_TRUE(fs::is_empty(dir.path() + "Acts"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3)
      << "only Acts, !SYS and the settings file";
}

TEST_F(RegisterTest, CopyTakesTheFilesButNotThePagesAndResetsTheParty) {
  session.defaults.num_party = "3";
  const std::string source = NewAct("S");
  session.act.num_party = "99";
  session.act.num_skv = "555";
  session.act.page1 = {"page one"};
  ASSERT_TRUE(session.Save(false));
  WriteAll(source + "note.txt", "kept");
  WriteAll(source + ".hidden", "not copied");
  MakeHidden(source + ".hidden");

  session.defaults.num_party = "4";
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
  EXPECT_EQ(session.act.num_skv, "555");
  EXPECT_EQ(session.act.date_act, "18.12.2026");
  EXPECT_TRUE(session.act.page1.empty());
  // The companion section keeps the source's values until the first save.
  EXPECT_EQ(IniReadString(copy + "ThisAct.ini", "KELVOR", "NumAct", ""), "S");
}

TEST_F(RegisterTest, CopyAndDeleteDoNothingWithoutAnOpenAct) {
  session.ChangeFolder(session.ActsFolder());
  session.CopyAct();
  session.DeleteAct();
  session.ExportAct();
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RegisterTest, DeleteAsksThreeTimes) {
  const std::string folder = NewAct("D");
  ASSERT_TRUE(session.Save(false));
  for (int cancel_at = 0; cancel_at < 3; ++cancel_at) {
    dialogs.shown.clear();
    for (int i = 0; i < cancel_at; ++i) dialogs.confirms.push_back(true);
    dialogs.confirms.push_back(false);
    session.DeleteAct();
    EXPECT_EQ(dialogs.shown.size(), static_cast<size_t>(cancel_at + 1));
    EXPECT_TRUE(fs::exists(folder + "SG1_0.txt"));
  }
  EXPECT_EQ(dialogs.shown[0], W("confirm: Вы желаете удалить Акт-Наряд N D ?"));
  EXPECT_EQ(dialogs.shown[1], W("confirm: Восстановить будет НЕВОЗМОЖНО !  Удалить ?"));
  EXPECT_EQ(dialogs.shown[2], W("confirm: Последний раз спрашиваю. Удалить Акт-Наряд ?"));

  WriteAll(folder + ".hidden", "x");
  MakeHidden(folder + ".hidden");
  dialogs.confirms = {true, true, true};
  session.DeleteAct();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(session.current_folder(), session.ActsFolder());
  EXPECT_EQ(session.act.num_act, "???");
}

TEST_F(RegisterTest, DeleteReportsAFolderThatCannotBeRemoved) {
  const std::string folder = NewAct("Sub");
  fs::create_directory(folder + "inner");
  dialogs.confirms = {true, true, true};
  session.DeleteAct();
  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{W("Ошибка при удалении каталога : ") + AsOpened(folder)});
  EXPECT_FALSE(fs::exists(folder + "ThisAct.ini"));
  EXPECT_TRUE(fs::exists(folder + "inner"));
}

TEST_F(RegisterTest, SaveButtonCompactsAndReportsAMissingAct) {
  NewAct("B");
  Grid& gis = session.act.table(kGis);
  gis.SetCell(6, 3, W("работа"));
  session.SaveNow();
  EXPECT_EQ(session.act.table(kGis).rows(), 3);
  session.ChangeFolder(session.ActsFolder());
  session.SaveNow();
  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{W("Ошибка при сохранении Акт-Наряда на диск !!!")});
}

// Drive E: is a folder of the test's own through the drive map on POSIX; on
// Windows the test needs a drive it may write to (KW_TEST_DRIVE).
class ExportTest : public RegisterTest {
 protected:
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
    dialogs.shown.clear();
  }
  void TearDown() override {
#ifdef _WIN32
    std::error_code ec;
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
  dialogs.inputs = {" " + std::string(1, static_cast<char>(letter - 'A' + 'a')) + ": ",
                    std::string("X 2")};
  session.ExportAct();
  EXPECT_EQ(dialogs.shown[0], W("input: Экспорт Акт-Наряда|Введите Имя(букву) диска, куда копировать|A"));
  EXPECT_EQ(dialogs.shown[1], W("input: Экспорт Акта N X-1|Введите НОВЫЙ номер|X-1"));
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{W("Готово !")});
  const std::string target = root + Sep("Kelvor_W/Acts/X_2/");
  EXPECT_EQ(ReadAll(target + "ThisAct.ini"), ReadAll(source + "ThisAct.ini"));
  EXPECT_EQ(ReadAll(target + "SG6_0.txt"), ReadAll(source + "SG6_0.txt"));

  dialogs.shown.clear();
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
    EXPECT_EQ(dialogs.shown.size(), 2u);  // no second question
  }
}

}  // namespace
}  // namespace kw::test
