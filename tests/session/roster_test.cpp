// The crew roster in the session: picked into a crew row, extended by F5,
// filled from the act-orders, alongside another program writing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "format/list_files.h"
#include "support/session_fixture.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

class RosterSessionTest : public SessionTest {
 protected:
  std::string Roster() { return ReadAll(DiskPath(session.RosterFile())); }
  void WriteRoster(const std::string& utf8) { WriteAll(DiskPath(session.RosterFile()), W(utf8)); }
  const Grid& Crew() { return session.act.table(kCrew); }
};

TEST_F(RosterSessionTest, APickFillsNumberNameAndPositionOfTheRowGiven) {
  WriteRoster("3001=Кузнецов Олег Петрович|Каротажник\r\n=Волков Виктор|\r\n");
  LoadList(session.lists.crew, session.RosterFile());
  NewAct("1");
  ASSERT_TRUE(session.PickFromList(kCrew, 0, 4));
  EXPECT_EQ(Crew().Cell(kCrewPosition, 4), W("Каротажник"));
  EXPECT_EQ(Crew().Cell(kCrewTabNumber, 4), "3001");
  EXPECT_EQ(Crew().Cell(kCrewName, 4), W("Кузнецов Олег Петрович"));
  EXPECT_EQ(session.act.crew_row, 4);
  EXPECT_EQ(session.act.crew_selection, 0);
  // A person listed without number or position: the number is emptied,
  // the row's own position ("Начальник" of row 1) stays.
  session.act.table(kCrew).SetCell(kCrewTabNumber, 1, "77");
  ASSERT_TRUE(session.PickFromList(kCrew, 1, 1));
  EXPECT_EQ(Crew().Cell(kCrewPosition, 1), W("Начальник"));
  EXPECT_EQ(Crew().Cell(kCrewTabNumber, 1), "");
  EXPECT_EQ(Crew().Cell(kCrewName, 1), W("Волков Виктор"));
  // No pick, or no data row: nothing.
  EXPECT_FALSE(session.PickFromList(kCrew, -1, 2));
  EXPECT_FALSE(session.PickFromList(kCrew, 0, 0));
  EXPECT_EQ(Crew().Cell(kCrewName, 2), "");
}

TEST_F(RosterSessionTest, F5AddsTheRowsPersonKeepingWhatAnotherProgramAdded) {
  WriteRoster("3001=Кузнецов Олег Петрович|Каротажник\r\n");
  LoadList(session.lists.crew, session.RosterFile());
  NewAct("1");
  Grid& crew = session.act.table(kCrew);
  crew.SetCell(kCrewTabNumber, 2, " 3005 ");
  crew.SetCell(kCrewName, 2, W(" Зайцев  Д. "));
  // Another copy of the program adds someone after this one read the roster.
  WriteRoster("3001=Кузнецов Олег Петрович|Каротажник\r\n3006=Белов Б.Б.|\r\n");
  const std::size_t shown = dialogs.shown.size();

  EXPECT_TRUE(session.AddCrewRowToRoster(2));
  const char* const both =
      "3001=Кузнецов Олег Петрович|Каротажник\r\n3006=Белов Б.Б.|\r\n3005=Зайцев Д.|Геофизик\r\n";
  EXPECT_EQ(Roster(), W(both));
  EXPECT_EQ(session.lists.crew.size(), 3);  // the drop-down shows all three
  EXPECT_EQ(dialogs.shown.size(), shown);

  // Listed already (by number, whatever the name), or nobody in the row.
  crew.SetCell(kCrewName, 3, W("Белов Борис"));
  crew.SetCell(kCrewTabNumber, 3, "3006");
  EXPECT_FALSE(session.AddCrewRowToRoster(3));
  EXPECT_EQ(dialogs.shown.back(), "message: " + W("Такой работник в списке уже есть"));
  EXPECT_FALSE(session.AddCrewRowToRoster(4));
  EXPECT_EQ(dialogs.shown.back(),
            "message: " + W("В текущей строке нет Ф.И.О.: в список работников добавлять некого"));
  EXPECT_EQ(Roster(), W(both));
}

TEST_F(RosterSessionTest, TheFillSaysHowManyAndAMissingRosterIsMadeUnasked) {
  // Named without its closing separator, which makes MinGW's copy copy nothing.
  fs::copy(FsPath(Sep(std::string(KW_TEST_DATA_DIR) + "/roster/Acts")),
           FsPath(DiskPath(session.ActsFolder())).parent_path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // Unasked, only while the file is missing.
  session.FillRosterIfMissing();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(session.lists.crew.size(), 4);
  const std::string made = Roster();
  EXPECT_EQ(made.substr(0, made.find('\r')), W("=Волков Виктор|Машинист"));
  WriteRoster("3001=Кузнецов Олег Петрович|Начальник\r\n");
  session.FillRosterIfMissing();
  EXPECT_EQ(Roster(), W("3001=Кузнецов Олег Петрович|Начальник\r\n"));

  EXPECT_EQ(session.FillRoster(), 3);
  EXPECT_EQ(dialogs.shown.back(),
            "message: " + W("Добавлено в список работников из Актов-Нарядов: 3"));
  EXPECT_EQ(session.lists.crew.size(), 4);
  EXPECT_EQ(session.FillRoster(), 0);
  EXPECT_EQ(dialogs.shown.back(),
            "message: " + W("В списке работников уже есть все, кто записан в Актах-Нарядах"));
}

}  // namespace
}  // namespace kw::test
