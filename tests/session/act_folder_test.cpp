/*
 * Takes a session through creating, filling, saving and reloading act folders and compares the
 * resulting files and cells with exact expected values. NewAct starts a folder with its
 * ThisAct.ini; Save then writes session.act into that file, one text file per table column and the
 * page files, and ChangeFolder reads them back into session.act. Cells are addressed column first,
 * so column 1 of kEquipment lands in SG4_1.txt with one line per row. Save stamps come from the
 * fixture's now, which some tests move to tell one save from the next.
 */
#include "format/act_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "session/save.h"
#include "support/session_fixture.h"
#include "util/files.h"

namespace kw::test {
namespace {

class ActFolderTest : public SessionTest {};

// The blanks round " Ж-15 " are cut before the text becomes both the folder name and NumAct, and
// the two party values are taken from session.defaults. DateUpdate and the second section are not
// there yet; the first save adds them.
TEST_F(ActFolderTest, NewActWritesTheSixInitialKeysInOrder) {
  session.defaults.num_party = "12";
  session.defaults.name_party = W("Иванов И.И.");
  const std::string folder = NewAct(W(" Ж-15 "));
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder, dir.path("Acts/") + W("Ж-15") + kDirSep);
  EXPECT_EQ(File(folder, "ThisAct.ini"),
            W("[COMMON]\r\nItsAct=1\r\nNumAct=Ж-15\r\nDateAct=17.12.2026\r\n"
              "DateCreate=17.12.2026 10:20:30\r\nNumParty=12\r\nNameParty=Иванов И.И.\r\n"));
  // The folder on disk carries the name in UTF-8, as every other program shows it.
  EXPECT_TRUE(std::filesystem::is_directory(FsPath(dir.path() + "Acts/Ж-15")));
  EXPECT_EQ(session.act.num_act, W("Ж-15"));
  EXPECT_EQ(session.act.num_party, "12");
  EXPECT_TRUE(session.IsActOpen());
}

// The two sections store the task differently: task = 2 picks the third entry, "7=Контроль
// цементажа", so [COMMON] gets the position, CodeTask=2, while [KELVOR] gets the number before the
// equals sign, CodeTask=7. The customer keeps its position, 0, in both, although its entry starts
// with 12. Lists with no choice give -1 and an empty name.
TEST_F(ActFolderTest, FirstSaveAppendsTheRemainingKeysAndTheCompanionSection) {
  const std::string folder = NewAct("7");
  session.lists.task = RefList({W("ОБЩАЯ"), W("ПРОЧЕЕ"), W("7=Контроль цементажа")});
  session.lists.zak = RefList({W("12=НГДУ СЕВЕР")});
  session.act.task = 2;
  session.act.zak = 0;
  session.act.num_skv = "  1234  ";
  // Moves the clock between creation and save, so DateUpdate must read 10:21:30 while DateCreate
  // stays at 10:20:30.
  now.minute = 21;
  ASSERT_TRUE(session.Save(false));
  EXPECT_EQ(
      File(folder, "ThisAct.ini"),
      W("[COMMON]\r\nItsAct=1\r\nNumAct=7\r\nDateAct=17.12.2026\r\n"
        "DateCreate=17.12.2026 10:20:30\r\nNumParty=0\r\nNameParty=\r\n"
        "DateUpdate=17.12.2026 10:21:30\r\nNumSkv=1234\r\nProstoi=\r\nBrak=\r\nOstInSkv=\r\n"
        "CodeZak=0\r\nNameZak=12=НГДУ СЕВЕР\r\nCodeTask=2\r\nNameTask=7=Контроль цементажа\r\n"
        "CodeMesto=-1\r\nNameMesto=\r\nCodeSP=-1\r\nNameSP=\r\n"
        "[KELVOR]\r\nItsAct=1\r\nNumAct=7\r\nDateAct=17.12.2026\r\n"
        "DateUpdate=17.12.2026 10:21:30\r\nNumParty=0\r\nNameParty=\r\nNumSkv=1234\r\n"
        "Prostoi=\r\nBrak=\r\nOstInSkv=\r\nCodeZak=0\r\nNameZak=12=НГДУ СЕВЕР\r\n"
        "CodeTask=7\r\nNameTask=7=Контроль цементажа\r\nCodeMesto=-1\r\nNameMesto=\r\n"
        "CodeSP=-1\r\nNameSP=\r\n"));
}

TEST_F(ActFolderTest, TableAndPageFilesHoldEveryRowWithCrLf) {
  const std::string folder = NewAct("1");
  session.act.table(kEquipment).SetCell(1, 0, W("  ПК-2 N 17 "));
  session.act.page1 = {"A", "", "B"};
  session.act.page2 = {"C"};
  ASSERT_TRUE(session.Save(false));
  EXPECT_EQ(
      File(folder, "SG4_0.txt"),
      W("Марка и зав.N подъемника\r\nМарка и зав.N лаборатории\r\nМарка и зав.N станции\r\n"));
  EXPECT_EQ(File(folder, "SG4_1.txt"), W("ПК-2 N 17\r\n\r\n\r\n"));
  // A table left unfilled still writes its caption and four empty lines: a line's place in the
  // file is what gives its row.
  EXPECT_EQ(File(folder, "SG6_0.txt"), W("Код\r\n\r\n\r\n\r\n\r\n"));
  EXPECT_EQ(File(folder, "Act-1.txt"), "A\r\n\r\nB\r\n");
  EXPECT_EQ(File(folder, "Act-2.txt"), "C\r\n");
  // Act.txt joins the pages: the lines of page 1, two empty lines, the lines of page 2 and one
  // more empty line.
  EXPECT_EQ(File(folder, "Act.txt"), "A\r\n\r\nB\r\n\r\n\r\nC\r\n\r\n");
  for (int t = 1; t <= kTableCount; ++t)
    for (int c = 0; c < TableColumns(t); ++c)
      EXPECT_TRUE(FileExists(folder + TableFileName(t, c))) << TableFileName(t, c);
}

// Reads the whole folder into memory, keyed by file name, so that a later save can overwrite the
// files and still be compared with this state, whatever order the directory lists them in.
std::map<std::string, std::string> FilesOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(FsPath(DiskPath(folder))))
    files[Utf8Name(e.path().filename())] = ReadAll(Utf8Name(e.path()));
  return files;
}

// Three saves with a reload before the second and the third. The first reload may turn empty cells
// into blanks, so only the second and third saves are held to be equal in every file.
TEST_F(ActFolderTest, RoundTripGivesIdenticalFilesButDateUpdate) {
  const std::string folder = NewAct("RT-1");
  session.lists.gis = RefList({W("101=Стандартный каротаж|м")});
  ActContent& a = session.act;
  a.date_act = "01.03.2002";
  a.name_party = W("Петров");
  a.table(kStages).SetCell(1, 1, "08:00");
  a.table(kStages).SetCell(2, 1, "01.03.2002");
  a.table(kStages).SetCell(1, 7, "20:00");
  a.table(kStages).SetCell(2, 7, "01.03.2002");
  a.table(kCrew).SetCell(2, 1, W("Петров П.П."));
  a.table(kGis).SetCell(0, 1, "101");
  a.table(kGis).SetCell(1, 2, "x");  // a row with only a free-text cell
  a.page1 = {W("Страница 1"), "", "  @"};
  ASSERT_TRUE(session.Save(false));
  const auto first = FilesOf(folder);

  // An empty cell comes back as a single blank, and columns no check trims
  // keep it: the second save writes those lines as one blank each.
  now.hour = 11;
  session.ChangeFolder(folder);
  ASSERT_TRUE(session.Save(false));
  const auto second = FilesOf(folder);
  std::string names_first = W("Ф.И.О.\r\nПетров П.П.\r\n");
  std::string names_second = names_first;
  // SG3_2.txt has 15 lines: the caption, the name in row 1, and rows 2 to 14, which are empty in
  // the first save and hold one blank in the second.
  for (int row = 2; row < 15; ++row) names_first += "\r\n", names_second += " \r\n";
  EXPECT_EQ(first.at("SG3_2.txt"), names_first);
  EXPECT_EQ(second.at("SG3_2.txt"), names_second);
  EXPECT_EQ(second.at("SG1_1.txt"), first.at("SG1_1.txt"));  // the stage check trims
  for (const char* page : {"Act-1.txt", "Act-2.txt", "Act.txt"})
    EXPECT_EQ(second.at(page), first.at(page)) << page;

  // From then on a load and a save change nothing but DateUpdate.
  now.hour = 12;
  session.ChangeFolder(folder);
  ASSERT_TRUE(session.Save(false));
  const auto third = FilesOf(folder);
  // The loop below walks the second save only, so a file that appeared just in the third would
  // slip past it without this count.
  ASSERT_EQ(third.size(), second.size());
  for (const auto& [name, bytes] : second) {
    if (name != "ThisAct.ini") {
      EXPECT_EQ(third.at(name), bytes) << name;
      continue;
    }
    std::string expected = bytes;
    const std::string old_stamp = "DateUpdate=17.12.2026 11:20:30";
    // The stamp stands in both [COMMON] and [KELVOR], hence a loop and not one replacement. It
    // ends because the new text, 12:20:30, no longer contains the old one.
    for (size_t p; (p = expected.find(old_stamp)) != std::string::npos;)
      expected.replace(p, old_stamp.size(), "DateUpdate=17.12.2026 12:20:30");
    EXPECT_NE(third.at(name), bytes);
    EXPECT_EQ(third.at(name), expected);
    EXPECT_NE(third.at(name).find("DateCreate=17.12.2026 10:20:30"), std::string::npos);
  }
}

// The parent folder has no ThisAct.ini of its own. Save answers with false alone and shows no
// message, so a caller that wants the user to know must say it itself.
TEST_F(ActFolderTest, SaveOutsideAnActFolderWritesNothing) {
  session.ChangeFolder(session.ActsFolder());
  session.act.num_skv = "5";
  EXPECT_FALSE(session.Save(false));
  EXPECT_FALSE(FileExists(session.ActsFolder() + "ThisAct.ini"));
  EXPECT_FALSE(FileExists(session.ActsFolder() + "SG1_0.txt"));
  EXPECT_TRUE(dialogs.Messages().empty());
}

// The section name matches in spite of its case and inner blanks, blanks round keys and values are
// dropped, and ItsAct = 2 marks an act as well as 1 does. NumParty is missing and reads as 0.
TEST_F(ActFolderTest, HandMadeFolderLoadsWithoutHarm) {
  const std::string folder = dir.path("hand/");
  WriteAll(folder + "ThisAct.ini",
           "; made by hand\n[ common ]\nItsAct = 2\nNumAct =  A-1 \nCodeZak=2\nCodeTask=abc\n");
  // CR-only, LF-only and CR LF line ends; fewer and more lines than the table has.
  WriteAll(folder + "SG1_0.txt", "a\rb\rc\r");
  WriteAll(folder + "SG1_1.txt", "t0\n\n08:00\n");
  std::string many;
  for (int i = 0; i < 30; ++i) many += "v" + std::to_string(i) + "\r\n";
  WriteAll(folder + "SG2_1.txt", many);
  WriteAll(folder + "SG6_0.txt", "Code");  // one line: no data row of its own
  WriteAll(folder + "SG7_0.txt", "K\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
  WriteAll(folder + "SG7_2.txt", "N\r\nname\r\n");
  WriteAll(folder + "Act-1.txt", "p1\nline2");

  // Set before the load, because LoadAct checks the stored positions against these lists: with
  // entries 0 and 1, CodeZak=2 becomes -1.
  session.lists.zak = RefList({"A", "B"});
  EXPECT_TRUE(LoadAct(session.act, session.lists, folder));
  const ActContent& a = session.act;
  EXPECT_EQ(a.num_act, "A-1");
  EXPECT_EQ(a.num_party, "0");
  EXPECT_EQ(a.zak, -1);   // position 2 is beyond a two-entry list
  EXPECT_EQ(a.task, -1);  // not a number
  const Grid& sg1 = a.table(kStages);
  EXPECT_EQ(sg1.Cell(0, 0), "a");
  EXPECT_EQ(sg1.Cell(0, 2), "c");
  EXPECT_EQ(sg1.Cell(0, 3), "");  // the file ended before this row
  EXPECT_EQ(sg1.Cell(0, 12), W("Ночные"));
  EXPECT_EQ(sg1.Cell(1, 1), " ");  // an empty line keeps its row as a blank
  EXPECT_EQ(sg1.Cell(1, 2), "08:00");
  EXPECT_EQ(sg1.Cell(2, 0), W("Дата"));  // no file: the caption stays
  EXPECT_EQ(a.table(kConditions).Cell(1, 10), "v10");
  EXPECT_EQ(a.table(kGis).rows(), 2);
  // The seven lines of SG7_0.txt give seven rows, though SG7_2.txt has only two; its remaining
  // rows are left empty.
  EXPECT_EQ(a.table(kPvr).rows(), 7);
  EXPECT_EQ(a.table(kPvr).Cell(2, 1), "name");
  EXPECT_EQ(a.table(kPvr).Cell(2, 2), "");
  EXPECT_EQ(a.page1, (std::vector<std::string>{"p1", "line2"}));
  EXPECT_TRUE(a.page2.empty());
}

TEST_F(ActFolderTest, FolderWithoutMarkerShowsItsTablesButSavesNothing) {
  const std::string folder = dir.path("plain/");
  WriteAll(folder + "SG5_0.txt", W("Имя\r\nПрибор-1\r\n"));
  EXPECT_FALSE(LoadAct(session.act, session.lists, folder));
  EXPECT_EQ(session.act.num_act, "???");
  EXPECT_EQ(session.act.table(kInstruments).Cell(0, 1), W("Прибор-1"));
  session.ChangeFolder(folder);
  EXPECT_FALSE(session.Save(true));
  EXPECT_FALSE(FileExists(folder + "SG1_0.txt"));
}

// A failed check is a warning, so Save still returns true and writes the files. The messages
// follow the order of the tables, not the order in which the cells were set.
TEST_F(ActFolderTest, ChecksReportInTableOrderAndTheSaveGoesOn) {
  const std::string folder = NewAct("E");
  ActContent& a = session.act;
  a.table(kStages).SetCell(2, 1, "32.01.2002");
  a.table(kConditions).SetCell(1, 1, "2,5x");
  a.table(kConditions).SetCell(1, 2, "2,5");
  a.table(kCrew).SetCell(1, 1, "12-34");
  ASSERT_TRUE(session.Save(false));
  EXPECT_EQ(dialogs.Messages(),
            (std::vector<std::string>{W("В этапах работ были ошибки !!!"),
                                      W("В условиях работ были ошибки !!!"),
                                      W("В списочном составе были ошибки !!!")}));
  // A decimal comma is stored as a point; what is still no number stays as typed.
  EXPECT_EQ(File(folder, "SG2_1.txt").substr(0, 21), W("Значение\r\n2,5x\r\n2.5\r\n"));
  dialogs.shown.clear();
  // The erased date is not reported again; the other two still are.
  ASSERT_TRUE(session.Save(false));
  EXPECT_EQ(dialogs.Messages().size(), 2u);
}

// The four files compared lie on both sides of the refused SG3_0.txt in the save order:
// ThisAct.ini and SG1_1.txt before it, SG3_2.txt and Act.txt after it.
TEST_F(ActFolderTest, FailedWriteIsReportedAndChangesNoFile) {
  const std::string folder = NewAct("W");
  ASSERT_TRUE(session.Save(false));
  std::vector<std::string> before;
  for (const char* name : {"ThisAct.ini", "SG1_1.txt", "SG3_2.txt", "Act.txt"})
    before.push_back(File(folder, name));
  dialogs.shown.clear();
  // Each of these four edits changes one of the compared files; without them the files would be
  // equal even if the save had replaced them.
  session.act.num_skv = "77";
  session.act.table(kStages).SetCell(1, 1, "08:00");
  session.act.table(kCrew).SetCell(2, 1, W("Сидоров"));
  session.act.page1 = {"new"};
  SetWriteFaultForTesting(
      [](std::string_view path) { return path.find("SG3_") != std::string_view::npos; });
  EXPECT_FALSE(session.Save(false));
  // The fault stays set until it is cleared, so it goes before the first ASSERT that could leave
  // the test early and pass it on to later tests.
  SetWriteFaultForTesting({});
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].rfind("error: ", 0), 0u);
  EXPECT_NE(dialogs.shown[0].find("SG3_0.txt"), std::string::npos);
  // Files before and after the refused one alike: the save is all or nothing.
  std::vector<std::string> after;
  for (const char* name : {"ThisAct.ini", "SG1_1.txt", "SG3_2.txt", "Act.txt"})
    after.push_back(File(folder, name));
  EXPECT_EQ(after, before);
  // A refused save must also clear away its scratch files, which the comparison by name above
  // would not notice.
  for (const auto& e : std::filesystem::directory_iterator(folder))
    EXPECT_FALSE(IsScratchName(e.path().filename().string())) << e.path();
  ASSERT_TRUE(session.Save(false));
  EXPECT_NE(File(folder, "ThisAct.ini"), before[0]);
}

}  // namespace
}  // namespace kw::test
