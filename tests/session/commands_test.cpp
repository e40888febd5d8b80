// The data-entry commands as the window calls them: the act date, the crew
// buttons, the row keys and the printing font.
#include <gtest/gtest.h>

#include "format/act_folder.h"
#include "session/save.h"
#include "support/session_fixture.h"
#include "util/files.h"
#include "util/ini.h"

namespace kw::test {
namespace {

class CommandsTest : public SessionTest {
 protected:
  // Creating the act goes through the same scripted dialogs, so shown is emptied here and each
  // test sees only the boxes of its own commands.
  void SetUp() override {
    SessionTest::SetUp();
    act = NewAct("C-1");
    dialogs.shown.clear();
  }
  std::string Saved(const std::string& key) {
    return IniReadString(act + "ThisAct.ini", "COMMON", key, "<none>");
  }
  std::string act;
};

// Blanks are cut and slashes become points, but 5.3.2024 is refused for its single digits and
// 31.04.2024 because April has 30 days. A refused text stays in the field as typed and is quoted
// in the message.
TEST_F(CommandsTest, ActDateIsNormalisedAndSavedOrRefusedWithTheFocusKept) {
  struct Case {
    std::string typed;
    bool valid;
    std::string shown;  // the field afterwards
  } cases[] = {
      {" 05/03/2024 ", true, "05.03.2024"},
      {"5.3.2024", false, "5.3.2024"},
      {"", false, ""},
      {"31.04.2024", false, "31.04.2024"},
  };
  for (const auto& c : cases) {
    dialogs.shown.clear();
    session.act.date_act = c.typed;
    EXPECT_EQ(session.CheckActDate(), c.valid) << c.typed;
    EXPECT_EQ(session.act.date_act, c.shown) << c.typed;
    if (c.valid) {
      EXPECT_TRUE(dialogs.shown.empty());
      EXPECT_EQ(Saved("DateAct"), c.shown);
    } else {
      EXPECT_EQ(dialogs.Messages(),
                std::vector<std::string>{W("Бестолочь! Дата не корректна !\"") + c.shown + "\""});
    }
  }
  // A valid date with no act open: saving fails and says so.
  session.ChangeFolder(session.ActsFolder());
  dialogs.shown.clear();
  session.act.date_act = "01.01.2020";
  // The result speaks only of the date: it is true although nothing could be saved, and the failed
  // save shows up as a message.
  EXPECT_TRUE(session.CheckActDate());
  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{W("Ошибка при сохранении Акт-Наряда на диск !!!")});
}

TEST_F(CommandsTest, PositionEditTrimsSavesAndCancelChangesNothing) {
  session.act.crew_row = 9;
  dialogs.inputs.push_back(std::nullopt);
  session.EditPosition();
  EXPECT_EQ(dialogs.shown,
            std::vector<std::string>{W("input: Изменить должность|Отредактируйте|")});
  EXPECT_FALSE(FileExists(act + "SG3_0.txt"));  // nothing saved

  dialogs.inputs.push_back(W("  Инженер  "));
  session.EditPosition();
  EXPECT_EQ(session.act.table(kCrew).Cell(0, 9), W("Инженер"));
  ASSERT_TRUE(FileExists(act + "SG3_0.txt"));
  // Reloads the act, so that the next check sees the position as read from disk and not the cell
  // still in memory.
  session.ChangeFolder(act);
  EXPECT_EQ(session.act.table(kCrew).Cell(0, 9), W("Инженер"));

  session.act.crew_row = 0;  // the caption row is no crew row
  dialogs.shown.clear();
  session.EditPosition();
  EXPECT_TRUE(dialogs.shown.empty());
}

// Row 1 is the source: its hours, 4, go to row 3, which has a name, and are then cleared in row 1,
// which has none. With no act open the same input changes nothing.
TEST_F(CommandsTest, CrewFillNeedsAnOpenAct) {
  Grid& crew = session.act.table(kCrew);
  crew.SetCell(2, 3, W("Орлов"));
  crew.SetCell(3, 1, "4");
  session.act.crew_row = 1;
  session.FillCrewHoursCommand();
  EXPECT_EQ(crew.Cell(3, 3), "4");
  EXPECT_EQ(crew.Cell(3, 1), "");  // row 1 has no name

  session.ChangeFolder(session.ActsFolder());
  Grid& empty = session.act.table(kCrew);
  empty.SetCell(2, 3, W("Орлов"));
  empty.SetCell(3, 1, "4");
  session.FillCrewHoursCommand();
  EXPECT_EQ(empty.Cell(3, 3), "");
}

TEST_F(CommandsTest, RowCommandsWorkOnlyInAnOpenActAndDeleteSaves) {
  using Row = Session::RowCommand;
  const int rows = session.act.table(kGis).rows();
  EXPECT_TRUE(session.TableRowCommand(kGis, Row::kAppend, 1));
  EXPECT_EQ(session.act.table(kGis).rows(), rows + 1);
  // Has to be checked before the delete below: appending does not save, but deleting does, and a
  // save writes the files of every table, SG6_0.txt among them.
  EXPECT_FALSE(FileExists(act + "SG6_0.txt"));
  EXPECT_TRUE(session.TableRowCommand(kPvr, Row::kDelete, 1));
  EXPECT_TRUE(FileExists(act + "SG7_0.txt"));

  session.ChangeFolder(session.ActsFolder());
  // Counted again after the folder change, since that replaces the tables and the earlier count,
  // rows, no longer applies.
  const int before = session.act.table(kGis).rows();
  EXPECT_FALSE(session.TableRowCommand(kGis, Row::kAppend, 1));
  EXPECT_EQ(session.act.table(kGis).rows(), before);
}

TEST_F(CommandsTest, FontChoiceWritesTheSevenKeysInOrder) {
  FontDescription font;
  font.name = "DejaVu Sans Mono";
  font.height = -16;
  font.size = 12;
  font.pitch = FontPitch::kFixed;
  font.bold = font.italic = true;
  session.RecordPrintFont(font);
  const std::string ini = ReadAll(session.SettingsFile());
  EXPECT_NE(ini.find("FONT_NAME=DejaVu Sans Mono\r\nFONT_CHARSET=204\r\nFONT_COLOR=-16777208\r\n"
                     "FONT_HEIGHT=-16\r\nFONT_SIZE=12\r\nFONT_PITCH=fpFixed\r\n"
                     "FONT_STYLE=fsBold fsItalic\r\n"),
            std::string::npos)
      << ini;
  session.RecordPrintFont(FontDescription{});
  // The fallback "x" shows that a font with no style still writes the key with an empty value,
  // replacing the earlier fsBold fsItalic.
  EXPECT_EQ(IniReadString(session.SettingsFile(), "DEFAULT", "FONT_STYLE", "x"), "");
}

}  // namespace
}  // namespace kw::test
