// The crew roster filled from a small act folder (tests/data/roster): people
// typed two ways, duplicates, empty rows, an undated and an unmarked folder.
#include "report/roster.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "format/list_files.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "util/folder_lock.h"
#include "util/strings.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

class FillRosterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(FsPath(Sep(std::string(KW_TEST_DATA_DIR) + "/roster/Acts")), FsPath(acts),
             fs::copy_options::recursive);
    fs::create_directories(FsPath(dir.path("!SYS")));
  }
  RosterFill Fill() { return FillRoster(acts, roster); }

  TempDir dir;
  const std::string acts = dir.path("Acts/");
  const std::string roster = dir.path("!SYS/LSostav.txt");
};

// R1 and R2 type 3001 as "Кузнецов Олег" and "Кузнецов Олег Петрович", 3002
// as "Смирнов А.А." and "смирнов а.а.", and Волков without a number as
// "Волков Виктор" and "волков  виктор"; R2 also has "Смирнов А.А." without a
// number, who is 3002. U1 (undated) has 3004; R1's 3009 has no name, and
// the unmarked folder Z is no act-order.
const char* const kFirstFill =
    "=Волков Виктор|Машинист\r\n"
    "3001=Кузнецов Олег Петрович|Начальник\r\n"
    "3004=Орлов И.|Рабочий\r\n"
    "3002=Смирнов А.А.|Геофизик\r\n";

TEST_F(FillRosterTest, AMissingRosterIsMadeOfEveryoneOnceInNameOrder) {
  const RosterFill fill = Fill();
  EXPECT_EQ(fill.added, 4);
  // Windows-1251, CR LF, as every list.
  EXPECT_EQ(ReadAll(roster), W(kFirstFill));
  EXPECT_EQ(fill.lines, SplitLines(W(kFirstFill)));
  // Nothing new: nothing added and the file left as it was.
  const FileStamp before = StampOf(roster);
  const RosterFill again = Fill();
  EXPECT_EQ(again.added, 0);
  EXPECT_EQ(ReadAll(roster), W(kFirstFill));
  EXPECT_TRUE(SameStamp(before, StampOf(roster)));
}

TEST_F(FillRosterTest, FillingAgainAppendsOnlyNewPeopleAndKeepsEveryLineInItsPlace) {
  // Lines of the user's or another program's: a number the act-orders spell
  // otherwise, an empty line, a name typed without "=", an edited line.
  const std::string own =
      W("3002=Смирнов Алексей Андреевич|Ведущий геофизик\r\n"
        "\r\n"
        "Волков Виктор\r\n"
        "3001=Кузнецов О.П.|Начальник партии\r\n");
  WriteAll(roster, own);
  // A new act-order: 3005 is new, 3001 and Волков are listed.
  fs::copy(FsPath(acts + "R2"), FsPath(acts + "R3"), fs::copy_options::recursive);
  WriteAll(acts + "R3/SG3_1.txt", W("Таб.N\r\n3005\r\n3001\r\n\r\n"));
  WriteAll(acts + "R3/SG3_2.txt", W("Ф.И.О.\r\nЗайцев Д.\r\nКузнецов О.\r\nВолков Виктор\r\n"));

  const RosterFill fill = Fill();
  EXPECT_EQ(fill.added, 2);
  EXPECT_EQ(ReadAll(roster), own + W("3005=Зайцев Д.|Начальник\r\n"
                                     "3004=Орлов И.|Рабочий\r\n"));
  EXPECT_EQ(Fill().added, 0);
}

TEST_F(FillRosterTest, WhileAnotherWriterHoldsTheRosterNothingIsWritten) {
  const std::string own = W("3005=Зайцев Д.|\r\n");
  WriteAll(roster, own);
  SetFolderLockWaitForTesting(200);
  {
    const FolderLock held(roster);
    std::string error;
    std::thread other([&] {
      try {
        Fill();
      } catch (const FolderBusy& e) {
        error = e.what();
      }
    });
    other.join();
    EXPECT_NE(error.find("LSostav.txt"), std::string::npos) << error;
  }
  SetFolderLockWaitForTesting(5000);
  EXPECT_EQ(ReadAll(roster), own);
  // Once let go, the fill goes through, after the line it found.
  EXPECT_EQ(Fill().added, 4);
  EXPECT_EQ(ReadAll(roster), own + W(kFirstFill));
}

// Of one number's spellings the most written out wins, not the longest:
// "Иванов Иван" over the older "Иванов И.И." of the same length.
TEST(RosterAdditionsTest, TheFullestSpellingOfANumberIsTaken) {
  ActRecord older, later;
  older.state = later.state = ActState::kDated;
  older.date_key = 20261101;
  later.date_key = 20261115;
  older.crew = {CrewLine{"", "1001", W("Иванов И.И.")}, CrewLine{W("Рабочий"), "", W("Орлов")}};
  later.crew = {CrewLine{W("Начальник"), "1001", W("Иванов Иван")}};
  EXPECT_EQ(RosterAdditions({}, {&later, &older}),
            (std::vector<std::string>{W("1001=Иванов Иван|Начальник"), W("=Орлов|Рабочий")}));
  // A roster that lists 1001 and Орлов wants no one.
  EXPECT_TRUE(RosterAdditions({W("1001=Иванов|"), W("орлов")}, {&later, &older}).empty());
}

}  // namespace
}  // namespace kw::test
