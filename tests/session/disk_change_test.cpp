// The open act-order changed or removed on disk by another program between
// two saves of this one: nothing is written over it or dropped unasked.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "format/act_folder.h"
#include "support/session_fixture.h"
#include "util/files.h"
#include "util/ini.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

class DiskChangeTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    act_ = NewAct("1");
    session.act.num_skv = "mine";
    ASSERT_TRUE(session.Save(false));
    session.act.num_skv = "typed";
    dialogs.shown.clear();
  }
  std::string Skv(const std::string& folder) const {
    return IniReadString(folder + "ThisAct.ini", "COMMON", "NumSkv", "<none>");
  }
  // Another program's save of the act-order with its own well number.
  void OtherSaves(const std::string& skv) {
    ScriptedDialogs quiet;
    Session other(dir.path(), quiet);
    other.set_watch_disk(false);
    other.ChangeFolder(act_);
    ASSERT_TRUE(other.IsActOpen());
    other.act.num_skv = skv;
    ASSERT_TRUE(other.Save(false));
  }
  std::string Questions() const {
    std::string out;
    for (const std::string& s : dialogs.shown)
      if (s.rfind("disk: ", 0) == 0) out += s.substr(6) + "\n";
    return out;
  }
  std::string act_;
};

// Each answer to another program's save, and what is on disk after it.
TEST_F(DiskChangeTest, EachChoiceAfterAnotherSave) {
  OtherSaves("theirs");
  dialogs.disk_choices = {DiskChoice::kNotNow};
  EXPECT_FALSE(session.Save(false));
  EXPECT_EQ(Questions(), W("Акт-Наряд изменён на диске другой программой после того, как он был "
                           "здесь открыт или сохранён: ") +
                             session.OpenFolder() + "\n");
  EXPECT_EQ(Skv(act_), "theirs");
  EXPECT_EQ(session.act.num_skv, "typed") << "the entry stays";

  // Asked again at the next save; keeping mine writes it over theirs.
  dialogs.disk_choices = {DiskChoice::kKeepMine};
  EXPECT_TRUE(session.Save(false));
  EXPECT_EQ(Skv(act_), "typed");
  // From then on this session's own saves ask nothing.
  dialogs.shown.clear();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(session.Save(false));
  EXPECT_EQ(Questions(), "");

  // Taking the version on disk shows it and writes nothing.
  OtherSaves("theirs again");
  session.act.num_skv = "dropped";
  dialogs.disk_choices = {DiskChoice::kTakeDisk};
  EXPECT_FALSE(session.Save(false));
  EXPECT_EQ(session.act.num_skv, "theirs again");
  EXPECT_EQ(Skv(act_), "theirs again");
  dialogs.shown.clear();
  EXPECT_TRUE(session.Save(false));
  EXPECT_EQ(Questions(), "");

  // A new act-order: the number asked as the new-act dialog asks it (a
  // taken one refused, then asked again), theirs left where it was.
  OtherSaves("theirs once more");
  session.act.num_skv = "as new";
  dialogs.disk_choices = {DiskChoice::kSaveAsNew, DiskChoice::kSaveAsNew};
  dialogs.inputs = {std::string("1"), std::string("7")};
  EXPECT_TRUE(session.Save(false));
  EXPECT_EQ(dialogs.shown[1], W("input: Новый Акт-Наряд|Введите номер|2"));
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{W("Темнота! Такой номер уже есть !")});
  const std::string fresh = dir.path("Acts/7/");
  EXPECT_EQ(Skv(fresh), "as new");
  EXPECT_EQ(IniReadString(fresh + "ThisAct.ini", "COMMON", "NumAct", ""), "7");
  EXPECT_EQ(IniReadString(fresh + "ThisAct.ini", "COMMON", "ItsAct", ""), "1");
  EXPECT_EQ(Skv(act_), "theirs once more");
  EXPECT_EQ(session.OpenFolder(), AsOpened(fresh));
  EXPECT_EQ(session.act.num_act, "7");
  dialogs.shown.clear();
  EXPECT_TRUE(session.Save(false));
  EXPECT_EQ(Questions(), "");
}

// The folder gone, or another act-order put under its number: the entry is
// kept until the user says what to do with it.
TEST_F(DiskChangeTest, AFolderGoneOrReplacedIsAsked) {
  const std::string gone =
      W("Папки Акт-Наряда больше нет на диске (её удалила или переименовала другая программа): ");
  fs::remove_all(FsPath(act_));
  dialogs.disk_choices = {DiskChoice::kNotNow};
  EXPECT_FALSE(session.Save(false));
  EXPECT_EQ(Questions(), gone + session.OpenFolder() + "\n");
  EXPECT_EQ(session.act.num_skv, "typed");
  EXPECT_FALSE(fs::exists(FsPath(act_)));
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{}) << "no save error on top";

  // Keeping mine makes the act-order again, whole, under its number.
  dialogs.disk_choices = {DiskChoice::kKeepMine};
  EXPECT_TRUE(session.Save(false));
  EXPECT_EQ(Skv(act_), "typed");
  EXPECT_EQ(IniReadString(act_ + "ThisAct.ini", "COMMON", "NumAct", ""), "1");
  EXPECT_TRUE(session.IsActOpen());

  // Deleted, and another act-order copied to its number.
  const std::string other = NewAct("5");
  session.act.num_skv = "five";
  ASSERT_TRUE(session.Save(false));
  session.ChangeFolder(act_);
  session.act.num_skv = "typed again";
  {
    ScriptedDialogs quiet;
    Session two(dir.path(), quiet);
    two.set_watch_disk(false);
    two.ChangeFolder(act_);
    ASSERT_TRUE(two.DeleteActNow());
    two.ChangeFolder(other);
    ASSERT_EQ(two.CopyActAs("1"), dir.path("Acts/1/"));
  }
  dialogs.shown.clear();
  dialogs.disk_choices = {DiskChoice::kTakeDisk};
  EXPECT_FALSE(session.Save(false));
  EXPECT_NE(Questions().find(W("изменён на диске")), std::string::npos) << Questions();
  EXPECT_EQ(session.act.num_skv, "five");

  // Taking a folder that went leaves no act-order open and writes nothing.
  fs::remove_all(FsPath(act_));
  dialogs.disk_choices = {DiskChoice::kTakeDisk};
  EXPECT_FALSE(session.Save(false));
  EXPECT_FALSE(session.IsActOpen());
  EXPECT_FALSE(fs::exists(FsPath(act_)));
}

// A rewrite within the file system's time step, same size and time, is told
// by the bytes.
TEST_F(DiskChangeTest, ARewriteWithTheSameStampIsToldByItsBytes) {
  const fs::path ini = FsPath(act_ + "ThisAct.ini");
  // A time ahead of the clock reads as recent, however slow the machine.
  const auto ahead = fs::file_time_type::clock::now() + std::chrono::hours(1);
  fs::last_write_time(ini, ahead);
  session.ChangeFolder(act_);
  session.act.num_skv = "mine";
  std::string bytes = ReadAll(act_ + "ThisAct.ini");
  const auto at = bytes.find("NumSkv=mine");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 11, "NumSkv=MINE");
  WriteAll(act_ + "ThisAct.ini", bytes);
  fs::last_write_time(ini, ahead);
  EXPECT_FALSE(session.Save(false));
  EXPECT_NE(Questions(), "");
}

// Composing and closing save too: they ask as a field's save does.
TEST_F(DiskChangeTest, ComposeAndCloseAskToo) {
  WriteAll(dir.path() + "!SYS/Blank1.txt", "PAGE @@@@\r\n");
  OtherSaves("theirs");
  dialogs.disk_choices = {DiskChoice::kKeepMine};
  session.Compose();
  EXPECT_EQ(Skv(act_), "typed");
  EXPECT_EQ(ReadAll(act_ + "Act-1.txt").substr(0, 4), "PAGE");
  EXPECT_NE(Questions(), "");

  OtherSaves("theirs");
  session.act.num_skv = "at close";
  dialogs.shown.clear();
  dialogs.disk_choices = {DiskChoice::kKeepMine};
  session.Close();
  EXPECT_NE(Questions(), "");
  EXPECT_EQ(Skv(act_), "at close");
}

// Another program's save and a removal show in the stamp; a folder still
// gone does not.
TEST_F(DiskChangeTest, TheStampTellsASaveOrARemoval) {
  ActFolderStamp seen = StampActFolder(act_);
  EXPECT_TRUE(SameActFolder(seen, act_));
  OtherSaves("theirs");
  EXPECT_FALSE(SameActFolder(seen, act_));
  fs::remove_all(FsPath(act_));
  EXPECT_FALSE(SameActFolder(seen, act_));
  EXPECT_TRUE(SameActFolder(StampActFolder(act_), act_)) << "gone and still gone";
}

}  // namespace
}  // namespace kw::test
