// The window and another program on one act-order: a field left after the
// other program saved or removed the folder asks, and each answer ends on
// disk and on screen as the user chose.
#include <QListView>
#include <filesystem>

#include "form_fixture.h"
#include "util/files.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

class DiskChangeFormTest : public FormTest {
 protected:
  std::string Skv(const std::string& number) const {
    return IniReadString(Path("Acts/" + number + "/ThisAct.ini"), "COMMON", "NumSkv", "<none>");
  }
  // Another program saves the act-order with its own well number.
  void OtherSaves(const std::string& number, const std::string& skv) {
    ScriptedDialogs quiet;
    Session other(dir.path(), quiet);
    other.set_watch_disk(false);
    other.ChangeFolder(Path("Acts/" + number + "/"));
    ASSERT_TRUE(other.IsActOpen());
    other.act.num_skv = skv;
    ASSERT_TRUE(other.Save(false));
  }
  // Types into the well number and leaves it for a field that saves nothing itself.
  void TypeWellAndLeave(const char* typed, const std::function<void()>& meanwhile) {
    auto* edit = Find<QLineEdit>("EditNumSkv");
    edit->setFocus();
    edit->clear();
    TypeText(edit, Q(typed));
    meanwhile();
    Find<QWidget>("EditNumPartyDef")->setFocus();
  }
  int Questions() const {
    int n = 0;
    for (const std::string& s : dialogs.shown) n += s.rfind("disk: ", 0) == 0;
    return n;
  }
};

TEST_F(DiskChangeFormTest, EachAnswerToAnotherProgramsSave) {
  Open();
  struct Case {
    DiskChoice choice;
    const char* number;
    const char* on_disk;  // the well number in the act-order's own folder
    const char* shown;
  };
  const Case cases[] = {
      {DiskChoice::kKeepMine, "1", "mine", "mine"},
      {DiskChoice::kTakeDisk, "2", "theirs", "theirs"},
      {DiskChoice::kSaveAsNew, "3", "theirs", "mine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    NewAct(c.number);
    const int asked = Questions();
    dialogs.disk_choices = {c.choice};
    if (c.choice == DiskChoice::kSaveAsNew) dialogs.inputs.push_back(std::string("30"));
    TypeWellAndLeave("mine", [&] { OtherSaves(c.number, "theirs"); });
    EXPECT_EQ(Questions(), asked + 1);
    EXPECT_EQ(Skv(c.number), c.on_disk);
    EXPECT_EQ(Find<QLineEdit>("EditNumSkv")->text(), Q(c.shown));
    // The next leaving asks nothing: the window's own saves are remembered.
    TypeWellAndLeave(c.shown, [] {});
    EXPECT_EQ(Questions(), asked + 1);
  }
  // Saved as a new act-order, which the window now shows.
  EXPECT_EQ(Skv("30"), "mine");
  EXPECT_EQ(Find<QLineEdit>("EditNumAct")->text(), Q("30"));
  EXPECT_EQ(Find<QListView>("ListActs")->currentIndex().data().toString(), Q("30"));
}

// A folder removed under the window: the typed text stays on screen until
// the user says, and keeping it makes the act-order again.
TEST_F(DiskChangeFormTest, AFolderGoneKeepsTheTypedText) {
  Open();
  NewAct("5");
  auto* edit = Find<QLineEdit>("EditOstInSkv");
  edit->setFocus();
  TypeText(edit, Q("пакер"));
  fs::remove_all(FsPath(Path("Acts/5")));
  Find<QWidget>("EditNumPartyDef")->setFocus();  // answered "not now"
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(edit->text(), Q("пакер"));
  EXPECT_FALSE(fs::exists(FsPath(Path("Acts/5"))));

  dialogs.disk_choices = {DiskChoice::kKeepMine};
  edit->setFocus();
  Find<QWidget>("EditNumPartyDef")->setFocus();
  EXPECT_EQ(IniReadString(Path("Acts/5/ThisAct.ini"), "COMMON", "OstInSkv", ""), W("пакер"));
  EXPECT_EQ(edit->text(), Q("пакер"));
}

// Closing the window is a save like any other.
TEST_F(DiskChangeFormTest, ClosingAsksToo) {
  Open();
  NewAct("6");
  TypeWellAndLeave("mine", [] {});
  auto* edit = Find<QLineEdit>("EditNumSkv");
  edit->setFocus();
  TypeText(edit, Q("7"));
  OtherSaves("6", "theirs");
  dialogs.disk_choices = {DiskChoice::kKeepMine};
  form->close();
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(Skv("6"), "mine7");
}

}  // namespace
}  // namespace kw::test
