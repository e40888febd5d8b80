// The recycle bin (delete keeps the act folder whole, restore brings it
// back), the act-order reopened at the next start, the number the new
// act-order dialog proposes and the status bar's word on the last save.
#include "format/recycle_bin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "format/settings_file.h"
#include "support/session_fixture.h"
#include "util/files.h"
#include "util/ini.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// Every file under a folder, by its path relative to it, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(FsPath(folder)))
    if (e.is_regular_file())
      out[fs::relative(e.path(), FsPath(folder)).generic_string()] = ReadAll(e.path().string());
  return out;
}

class RecycleBinTest : public SessionTest {
 protected:
  // An act-order with tables, pages and files of its own beside them.
  std::string FilledAct(const std::string& number, const std::string& remark) {
    const std::string folder = NewAct(number);
    EXPECT_FALSE(folder.empty());
    session.act.prostoi = remark;
    session.act.table(kGis).SetCell(0, 1, "1");
    session.Compose();
    WriteAll(DiskPath(folder + "note.txt"), "kept\r\n");
    WriteAll(DiskPath(folder + ".hidden"), "hidden too");
    return folder;
  }
  bool Delete() {
    dialogs.confirms = {true, true, true};
    return session.DeleteAct();
  }
  std::string Ini(const std::string& folder, const char* section, const char* key) {
    return IniReadString(folder + "ThisAct.ini", section, key, "?");
  }
};

TEST_F(RecycleBinTest, DeleteAndRestoreRoundTripByteForByte) {
  const std::string folder = FilledAct("17", "one");
  const auto before = FilesUnder(DiskPath(folder));
  ASSERT_TRUE(Delete());
  EXPECT_FALSE(fs::exists(FsPath(DiskPath(folder))));
  // Out of Acts: the companion program and the act list never see it.
  EXPECT_TRUE(session.Subfolders(session.ActsFolder()).empty());
  const std::vector<BinItem> items = session.BinItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].number, "17");
  EXPECT_EQ(items[0].folder, "17");
  EXPECT_EQ(items[0].deleted, "17.12.2026 10:20:30");

  const std::string restored = session.RestoreFromBin(items[0]);
  EXPECT_EQ(restored, AsOpened(folder));
  EXPECT_EQ(FilesUnder(DiskPath(folder)), before);
  EXPECT_EQ(session.OpenFolder(), AsOpened(folder));
  EXPECT_EQ(session.act.prostoi, "one");
  EXPECT_TRUE(session.BinItems().empty());
  EXPECT_TRUE(fs::is_empty(FsPath(DiskPath(session.BinFolder()))));
}

TEST_F(RecycleBinTest, ATakenNumberRestoresUnderTheOneTheUserGives) {
  const std::string folder = FilledAct("5", "old");
  const auto before = FilesUnder(DiskPath(folder));
  ASSERT_TRUE(Delete());
  FilledAct("5", "new");
  const BinItem item = session.BinItems().at(0);

  dialogs.shown.clear();
  dialogs.inputs.push_back(std::nullopt);  // cancelled: nothing moves
  EXPECT_EQ(session.RestoreFromBin(item), "");
  EXPECT_EQ(dialogs.shown,
            std::vector<std::string>{W("input: Восстановление Акт-Наряда|Номер занят. Введите "
                                       "НОВЫЙ номер|6")});
  ASSERT_EQ(session.BinItems().size(), 1u);

  // A number given that is taken too is refused as new and copy refuse it.
  dialogs.inputs.push_back(std::string("5"));
  EXPECT_EQ(session.RestoreFromBin(item), "");
  EXPECT_EQ(dialogs.Messages().back(), W("Темнота! Такой номер уже есть !"));

  dialogs.inputs.push_back(std::string("6"));
  const std::string restored = session.RestoreFromBin(item);
  ASSERT_FALSE(restored.empty());
  EXPECT_EQ(Ini(restored, "COMMON", "NumAct"), "6");
  EXPECT_EQ(Ini(restored, "KELVOR", "NumAct"), "6");
  EXPECT_EQ(session.act.prostoi, "old");
  // Only the number changed.
  auto after = FilesUnder(DiskPath(restored));
  auto expected = before;
  after.erase("ThisAct.ini");
  expected.erase("ThisAct.ini");
  EXPECT_EQ(after, expected);
  EXPECT_EQ(Ini(folder, "COMMON", "NumAct"), "5");
  EXPECT_TRUE(session.BinItems().empty());
}

TEST_F(RecycleBinTest, TheLatestDeleteOfANumberComesBackFirst) {
  FilledAct("8", "first");
  ASSERT_TRUE(Delete());
  now.second = 31;
  FilledAct("8", "second");
  ASSERT_TRUE(Delete());
  RecycleBin bin(session.BinFolder());
  ASSERT_EQ(bin.Items().size(), 2u);
  // By the number typed or by the folder it names, in any letter case.
  for (const char* typed : {"8", " 8 "})
    EXPECT_EQ(bin.Latest(typed)->deleted, "17.12.2026 10:20:31");
  EXPECT_FALSE(bin.Latest("9"));
  ASSERT_FALSE(session.RestoreFromBinAs(*bin.Latest("8"), "").empty());
  EXPECT_EQ(session.act.prostoi, "second");
  EXPECT_EQ(bin.Latest("8")->deleted, "17.12.2026 10:20:30");
}

TEST_F(RecycleBinTest, NestedNumbersGoAndComeBackAtTheirLevel) {
  const std::string folder = FilledAct("2026\\15", "nested");
  const auto before = FilesUnder(DiskPath(folder));
  ASSERT_TRUE(Delete());
  fs::remove(FsPath(dir.path() + "Acts/2026"));
  const BinItem item = session.BinItems().at(0);
  EXPECT_EQ(item.folder, "2026\\15");
  ASSERT_FALSE(session.RestoreFromBinAs(item, "").empty());
  EXPECT_EQ(FilesUnder(DiskPath(folder)), before);
}

TEST_F(RecycleBinTest, OldItemsHalfMadeItemsAndScratchGoAtTheNextStart) {
  FilledAct("1", "a");
  ASSERT_TRUE(Delete());
  now = {2026, 12, 20, 9, 0, 0};
  FilledAct("2", "b");
  ASSERT_TRUE(Delete());
  const std::string bin = DiskPath(session.BinFolder());
  // What a crash between placing an item and moving the act-order in leaves.
  fs::create_directories(FsPath(bin + "20261220-090000-7"));
  WriteAll(bin + "20261220-090000-7/Deleted.ini", "[DELETED]\r\nFolder=3\r\n");
  fs::create_directories(FsPath(bin + ".~ item.1.2.tmp/Act"));
  fs::create_directories(FsPath(bin + "mine"));  // a folder the bin did not make

  IniWriteString(session.SettingsFile(), "BIN", "Days", "3");
  now = {2027, 1, 1, 8, 0, 0};
  ASSERT_EQ(session.BinItems().size(), 2u);
  session.Create();  // item 1 is 15 days old, item 2 is 12: both over 3 days
  EXPECT_TRUE(session.BinItems().empty());
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(FsPath(bin)))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"mine"});
}

TEST_F(RecycleBinTest, TheDefaultKeepsNinetyDays) {
  FilledAct("1", "a");
  ASSERT_TRUE(Delete());
  for (const auto& [day, kept] : std::vector<std::pair<DateTime, bool>>{
           {{2027, 3, 16, 23, 0, 0}, true}, {{2027, 3, 17, 0, 0, 0}, false}}) {
    now = day;
    session.Create();
    EXPECT_EQ(session.BinItems().size(), kept ? 1u : 0u) << day.day;
  }
  // A value that is no positive number of days is the default.
  for (const char* bad : {"0", "-4", "x"}) {
    IniWriteString(session.SettingsFile(), "BIN", "Days", bad);
    EXPECT_EQ(ReadBinDays(session.SettingsFile()), 90) << bad;
  }
}

TEST_F(RecycleBinTest, EmptyingByHandAsksFirst) {
  FilledAct("1", "a");
  ASSERT_TRUE(Delete());
  dialogs.shown.clear();
  dialogs.confirms = {false};
  EXPECT_FALSE(session.EmptyBin());
  EXPECT_EQ(session.BinItems().size(), 1u);
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{
                               W("confirm: Очистить корзину? Удаленные Акт-Наряды будут потеряны "
                                 "безвозвратно.")});
  dialogs.confirms = {true};
  EXPECT_TRUE(session.EmptyBin());
  EXPECT_TRUE(session.BinItems().empty());
  dialogs.shown.clear();
  EXPECT_TRUE(session.EmptyBin());  // nothing to ask about
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RecycleBinTest, TheActOrderOpenAtCloseIsOpenAfterTheNextStart) {
  struct Case {
    const char* number;  // the act-order open at close ("" for none)
    bool deleted_meanwhile;
    bool reopened;
  };
  for (const Case& c : std::vector<Case>{{"31", false, true},
                                         {"2027\\4", false, true},
                                         {"", false, false},
                                         {"32", true, false}}) {
    SCOPED_TRACE(c.number);
    session.ChangeFolder(session.ActsFolder());
    std::string folder;
    if (*c.number) folder = NewAct(c.number);
    if (*c.number == '\0') {
      EXPECT_FALSE(session.IsActOpen());
    }
    session.Close();
    EXPECT_EQ(ReadOpenAct(session.SettingsFile()), c.number);
    if (c.deleted_meanwhile) {
      dialogs.confirms = {true, true, true};
      ASSERT_TRUE(session.DeleteAct());
    }
    ScriptedDialogs next_dialogs;
    Session next(dir.path(), next_dialogs);
    next.Create();
    next.Start();
    EXPECT_EQ(next.OpenFolder(), c.reopened ? AsOpened(folder) : AsOpened(next.ActsFolder()));
    if (c.reopened) {
      EXPECT_EQ(next.act.num_act, c.number);
    }
  }
  // Opened by a path typed with "/" (as Qt and a Windows user write it): on
  // Windows the same folder as with "\", stored by its number all the same.
  session.ChangeFolder(session.ActsFolder());
  NewAct("33");
  session.ChangeFolder(session.ActsFolder());
  session.ChangeFolder(dir.path() + "Acts/33");
  ASSERT_TRUE(session.IsActOpen());
  session.Close();
  EXPECT_EQ(ReadOpenAct(session.SettingsFile()), "33");
  {
    ScriptedDialogs next_dialogs;
    Session next(dir.path(), next_dialogs);
    next.Create();
    next.Start();
    EXPECT_EQ(next.act.num_act, "33");
  }
  // A name that would lead out of Acts is no act-order to reopen.
  IniWriteString(session.SettingsFile(), "STATE", "OpenAct", "..\\..");
  ScriptedDialogs next_dialogs;
  Session next(dir.path(), next_dialogs);
  next.Create();
  next.Start();
  EXPECT_EQ(next.OpenFolder(), AsOpened(next.ActsFolder()));
}

TEST_F(RecycleBinTest, TheNextFreeNumberFollowsTheHighestOne) {
  struct Case {
    std::vector<const char*> folders;
    const char* next;
  };
  for (const Case& c : std::vector<Case>{{{}, "1"},
                                         {{"7", "12", "3"}, "13"},
                                         {{"009"}, "010"},
                                         {{"99"}, "100"},
                                         {{"A-9", "A-10", "B"}, "A-11"},
                                         {{"5", "6"}, "7"},
                                         {{"A-6", "A-7", "6"}, "A-8"},
                                         {{"41", "42x"}, "42"}}) {
    fs::remove_all(FsPath(dir.path() + "Acts"));
    fs::create_directories(FsPath(dir.path() + "Acts"));
    for (const char* f : c.folders) fs::create_directories(FsPath(dir.path() + "Acts/" + f));
    EXPECT_EQ(session.NextFreeNumber(), c.next) << c.folders.size();
  }
}

TEST_F(RecycleBinTest, TheStatusBarSaysWhenAndHowTheActOrderWasSaved) {
  NewAct("1");
  EXPECT_EQ(session.save_status(), "");
  ASSERT_TRUE(session.Save(false));
  EXPECT_EQ(session.save_status(), W("Сохранено 10:20:30 - при выходе из поля"));
  now.minute = 25;
  session.SaveNow();
  EXPECT_EQ(session.save_status(), W("Сохранено 10:25:30 - кнопкой «Сохранить»"));
  session.Compose();
  EXPECT_EQ(session.save_status(), W("Сохранено 10:25:30 - при формировании выходной формы"));
  session.ChangeFolder(session.ActsFolder());
  EXPECT_EQ(session.save_status(), "");
  // No act-order, no save: nothing to say.
  session.SaveNow();
  EXPECT_EQ(session.save_status(), "");
}

}  // namespace
}  // namespace kw::test
