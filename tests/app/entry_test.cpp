#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

#include "app/act_list.h"
#include "app/page_memo.h"
#include "form_fixture.h"
#include "format/settings_file.h"
#include "util/platform.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

TEST_F(FormTest, NewActThroughTheInputDialogIsCreatedAndShown) {
  Open();
  NewAct("17");

  // The first act-order: number 1 is proposed.
  EXPECT_EQ(LastShown(), W("input: Новый Акт-Наряд|Введите номер|1"));
  EXPECT_TRUE(fs::is_regular_file(Path("Acts/17/ThisAct.ini")));
  EXPECT_EQ(Find<QLineEdit>("EditNumAct")->text(), Q("17"));
  EXPECT_EQ(Find<QLineEdit>("EditDateAct")->text(), Q("01.03.2002"));
  EXPECT_EQ(Find<QLineEdit>("EditNumParty")->text(), Q("0"));
  EXPECT_TRUE(form->session().IsActOpen());

  auto* list = Find<QListView>("ListActs");
  EXPECT_EQ(list->currentIndex().data().toString(), Q("17"));
  EXPECT_TRUE(Find<app::PathLabel>("LabelDir")
                  ->path()
                  .endsWith(QString(Q("Acts/17/")).replace(QChar('/'), QChar(kw::kDirSep))));

  // The same number again is refused and leaves the open act-order alone.
  NewAct("17");
  EXPECT_EQ(LastMessage(), W("Темнота! Такой номер уже есть !"));
  EXPECT_EQ(Find<QLineEdit>("EditNumAct")->text(), Q("17"));
}

TEST_F(FormTest, StageTimesTypedIntoCellsComputeHoursWhenTheTableIsLeft) {
  Open();
  NewAct("1");
  TypeIntoCell(Grid("SG3"), 1, 2, "Иванов");  // hours go to named crew rows only
  auto* sg1 = Grid("SG1");
  const char* times[] = {"08:00", "10:30", "12:00", "13:00", "17:00", "18:00", "20:00"};
  for (int row = 1; row <= 7; ++row) {
    TypeIntoCell(sg1, row, 1, times[row - 1]);
    TypeIntoCell(sg1, row, 2, "01.03.2002");
  }
  // Moving between the stages table and its cell editors is no leaving: the
  // last save was when the crew table was left, before any time was typed.
  EXPECT_EQ(ReadAll(Path("Acts/1/SG1_1.txt")).find("08:00"), std::string::npos);
  EXPECT_EQ(CellText(sg1, 8, 1), Q("0"));

  Find<QLineEdit>("EditNumSkv")->setFocus();

  EXPECT_EQ(CellText(sg1, 8, 1), Q("10"));
  EXPECT_EQ(CellText(sg1, 9, 1), Q("4"));
  EXPECT_EQ(CellText(sg1, 12, 1), Q("0"));
  auto* sg3 = Grid("SG3");
  EXPECT_EQ(CellText(sg3, 1, 3), Q("4"));
  EXPECT_EQ(CellText(sg3, 1, 4), Q("3.5"));
  EXPECT_EQ(CellText(sg3, 1, 5), Q("2.5"));
  EXPECT_EQ(CellText(sg3, 1, 6), Q("0"));
  const std::string times_file = ReadAll(Path("Acts/1/SG1_1.txt"));
  EXPECT_NE(times_file.find("08:00\r\n10:30\r\n"), std::string::npos) << times_file;
  EXPECT_NE(ReadAll(Path("Acts/1/SG1_2.txt")).find("01.03.2002\r\n"), std::string::npos);
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(FormTest, AWrongCellIsMarkedAndNamedUntilItIsFixed) {
  Open();
  NewAct("1");
  auto* sg2 = Grid("SG2");
  TypeIntoCell(sg2, 2, 1, "12,5");   // a decimal comma is a number: stored with a point
  TypeIntoCell(sg2, 4, 1, "12,5x");  // this is none
  Find<QLineEdit>("EditNumSkv")->setFocus();

  // The message as it always was, and where the error is.
  EXPECT_EQ(LastMessage(), W("В условиях работ были ошибки !!!"));
  EXPECT_EQ(CellText(sg2, 2, 1), Q("12.5"));
  EXPECT_EQ(sg2->MarkOf(4, 1), Q("не число: «12,5x»"));
  EXPECT_EQ(sg2->item(4, 1)->toolTip(), Q("не число: «12,5x»"));
  EXPECT_NE(sg2->item(4, 1)->background(), sg2->item(3, 1)->background());
  EXPECT_TRUE(sg2->MarkOf(2, 1).isEmpty());
  const QString where = Find<QLabel>("LabelCheck")->text();
  EXPECT_TRUE(where.contains(Q("Условия работ, ") + sg2->item(4, 0)->text() +
                             Q(", «Значение»: не число: «12,5x»")))
      << where.toStdString();

  // Fixed, the mark and the status bar's words go.
  TypeIntoCell(sg2, 4, 1, "12");
  Find<QLineEdit>("EditNumSkv")->setFocus();
  EXPECT_TRUE(sg2->MarkOf(4, 1).isEmpty());
  EXPECT_TRUE(sg2->item(4, 1)->toolTip().isEmpty());
  EXPECT_TRUE(Find<QLabel>("LabelCheck")->text().isEmpty());
}

TEST_F(FormTest, SettingsTabDefaultsReachTheFileWhenChangedNotOnlyAtClose) {
  Open();
  auto* name = Find<QLineEdit>("EditNamePartyDef");
  name->setFocus();
  TypeText(name, Q("Петров"));
  // A moment after the last key, with the window still open.
  EXPECT_TRUE(WaitFor([&] { return Setting("NameParty") == W("Петров"); }, 3000))
      << Setting("NameParty");

  // Leaving the field writes at once; a new act-order takes the new default.
  auto* party = Find<QLineEdit>("EditNumPartyDef");
  party->setFocus();
  party->selectAll();
  TypeText(party, Q("42"));
  Find<QLineEdit>("EditAO")->setFocus();
  EXPECT_EQ(Setting("NumParty"), "42");
  EXPECT_EQ(ReadDefaults(Ini()).num_party, "42");
}

TEST_F(FormTest, SelectingAnEmptyStageDateCellTakesTheDateAbove) {
  Open();
  NewAct("1");
  auto* sg1 = Grid("SG1");
  TypeIntoCell(sg1, 2, 2, "01.03.2002");
  // Clicking the empty date cell of the next stage fills it in.
  QTest::mouseClick(sg1->viewport(), Qt::LeftButton, {},
                    sg1->visualItemRect(sg1->item(3, 2)).center());
  EXPECT_EQ(CellText(sg1, 3, 2), Q("01.03.2002"));
  EXPECT_EQ(form->session().act.table(kStages).Cell(2, 3), "01.03.2002");
  // The time column is left alone.
  QTest::mouseClick(sg1->viewport(), Qt::LeftButton, {},
                    sg1->visualItemRect(sg1->item(3, 1)).center());
  EXPECT_EQ(CellText(sg1, 3, 1), Q(""));
}

TEST_F(FormTest, CaptionCellsCannotBeEdited) {
  Open();
  NewAct("1");
  auto* sg3 = Grid("SG3");
  for (auto [row, col] : {std::pair{0, 2}, std::pair{3, 0}}) {
    QTableWidgetItem* caption = sg3->item(row, col);
    EXPECT_FALSE(caption->flags().testFlag(Qt::ItemIsEditable)) << row << "," << col;
    DoubleClick(sg3->viewport(), sg3->visualItemRect(caption).center());
    EXPECT_FALSE(sg3->IsEditing());
  }
  // A data cell opens its editor on the same double click.
  DoubleClick(sg3->viewport(), sg3->visualItemRect(sg3->item(3, 2)).center());
  EXPECT_TRUE(sg3->IsEditing());
  QTest::keyClick(sg3->CellEditor(), Qt::Key_Escape);
  // Keyboard moves never land on a caption cell.
  sg3->setFocus();
  sg3->setCurrentCell(1, 1);
  QTest::keyClick(sg3, Qt::Key_Up);
  QTest::keyClick(sg3, Qt::Key_Left);
  EXPECT_EQ(sg3->currentRow(), 1);
  EXPECT_EQ(sg3->currentColumn(), 1);
}

TEST_F(FormTest, LeavingEachHeaderFieldSavesTheActOrder) {
  struct Case {
    const char* field;
    const char* key;
    const char* typed;
  };
  const Case cases[] = {
      {"EditNumParty", "NumParty", "7"},      {"EditNameParty", "NameParty", "Сидоров"},
      {"EditNumSkv", "NumSkv", "1234"},       {"EditProstoi", "Prostoi", "дождь"},
      {"EditOstInSkv", "OstInSkv", "ничего"}, {"EditBrak", "Brak", "нет"},
  };
  Open();
  NewAct("3");
  const std::string ini = Path("Acts/3/ThisAct.ini");
  auto* other = Find<QWidget>("EditNumPartyDef");  // a field that saves nothing itself
  for (const Case& c : cases) {
    auto* edit = Find<QLineEdit>(c.field);
    edit->setFocus();
    edit->clear();
    TypeText(edit, Q(c.typed));
    EXPECT_NE(IniReadString(ini, "COMMON", c.key, "<missing>"), W(c.typed)) << c.field;
    other->setFocus();
    EXPECT_EQ(IniReadString(ini, "COMMON", c.key, "<missing>"), W(c.typed)) << c.field;
  }
}

// A save the system refuses keeps what was typed on screen, so that the next
// save, once the cause is gone, writes it.
TEST_F(FormTest, AFailedSaveKeepsTheEntry) {
  Open();
  NewAct("3");
  const std::string ini = Path("Acts/3/ThisAct.ini");
  std::filesystem::permissions(kw::test::FsPath(ini), std::filesystem::perms::owner_read);
#ifdef _WIN32
  SetFileAttributesW(kw::test::FsPath(ini).c_str(), FILE_ATTRIBUTE_READONLY);
#endif
  auto* edit = Find<QLineEdit>("EditOstInSkv");
  edit->setFocus();
  TypeText(edit, Q("пакер"));
  Find<QWidget>("EditNumPartyDef")->setFocus();
  EXPECT_EQ(edit->text(), Q("пакер"));
  EXPECT_EQ(form->session().act.ost_in_skv, W("пакер"));
#ifdef _WIN32
  SetFileAttributesW(kw::test::FsPath(ini).c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
  std::filesystem::permissions(kw::test::FsPath(ini), std::filesystem::perms::owner_all);
  edit->setFocus();
  Find<QWidget>("EditNumPartyDef")->setFocus();
  EXPECT_EQ(IniReadString(ini, "COMMON", "OstInSkv", ""), W("пакер"));
}

TEST_F(FormTest, ListChoicesAreSavedWhenTheListIsLeft) {
  WriteAll(Path("!SYS/LZak.txt"), W("ООО ПЕРВЫЙ\r\nООО ВТОРОЙ\r\n"));
  Open();
  NewAct("4");
  auto* zak = Find<QComboBox>("CB_Zak");
  EXPECT_FALSE(zak->isEditable());
  zak->setFocus();
  QTest::keyClick(zak, Qt::Key_Down);
  QTest::keyClick(zak, Qt::Key_Down);
  EXPECT_EQ(zak->currentIndex(), 1);
  EXPECT_EQ(form->session().act.zak, 1);
  Find<QLineEdit>("EditNumSkv")->setFocus();
  const std::string ini = Path("Acts/4/ThisAct.ini");
  EXPECT_EQ(IniReadString(ini, "COMMON", "CodeZak", ""), "1");
  EXPECT_EQ(IniReadString(ini, "COMMON", "NameZak", ""), W("ООО ВТОРОЙ"));
}

TEST_F(FormTest, F5OnAnEditableListAddsAnEntryAndRewritesItsFile) {
  struct Case {
    const char* list;
    const char* file;
    const char* caption;
    Qt::KeyboardModifiers modifiers;
  };
  const Case cases[] = {
      {"CB_Zak", "LZak.txt", "Новый заказчик", Qt::NoModifier},
      {"CB_Mesto", "LMesto.txt", "Новое Месторождение", Qt::ShiftModifier},
      {"CB_Task", "LTask.txt", "Новая Задача", Qt::ControlModifier},
      {"CB_SP", "LSP.txt", "Новый Спуск-подъем в справочнике", Qt::NoModifier},
  };
  WriteAll(Path("!SYS/LZak.txt"), W("ООО ПЕРВЫЙ\r\n"));
  WriteAll(Path("!SYS/LMesto.txt"), W("1=СЕВЕРНОЕ\r\n"));
  Open();
  for (const Case& c : cases) {
    auto* combo = Find<QComboBox>(c.list);
    const int before = combo->count();
    combo->setFocus();
    dialogs.inputs.push_back(W("  ооо рога и копыта  "));
    QTest::keyClick(combo, Qt::Key_F5, c.modifiers);
    EXPECT_EQ(LastShown(), W("input: ") + W(c.caption) + W("|Введите название|")) << c.list;
    EXPECT_EQ(combo->count(), before + 1) << c.list;
    EXPECT_EQ(combo->itemText(before), Q("ООО РОГА И КОПЫТА")) << c.list;
    EXPECT_EQ(combo->currentIndex(), -1) << c.list << ": the new entry is not chosen";
    const std::string file = ReadAll(Path(std::string("!SYS/") + c.file));
    EXPECT_EQ(file.substr(file.size() - 19), W("ООО РОГА И КОПЫТА\r\n")) << c.list;
  }
  EXPECT_EQ(ReadAll(Path("!SYS/LZak.txt")), W("ООО ПЕРВЫЙ\r\nООО РОГА И КОПЫТА\r\n"));

  // Another key asks nothing; a duplicate is refused with its message.
  auto* zak = Find<QComboBox>("CB_Zak");
  const size_t shown = dialogs.shown.size();
  QTest::keyClick(zak, Qt::Key_F6);
  EXPECT_EQ(dialogs.shown.size(), shown);
  dialogs.inputs.push_back(W("ооо первый"));
  QTest::keyClick(zak, Qt::Key_F5);
  EXPECT_EQ(LastMessage(), W("Такой заказчик в списке уже есть"));
  EXPECT_EQ(zak->count(), 2);
}

TEST_F(FormTest, GisRowKeysAppendInsertAndDelete) {
  Open();
  auto* sg6 = Grid("SG6");
  // Without an open act-order the keys do nothing.
  sg6->setFocus();
  QTest::keyClick(sg6, Qt::Key_F5);
  EXPECT_EQ(sg6->rowCount(), 5);

  NewAct("6");
  TypeIntoCell(sg6, 1, 1, "1");
  TypeIntoCell(sg6, 2, 1, "2");
  TypeIntoCell(sg6, 3, 1, "3");
  sg6->setFocus();

  sg6->setCurrentCell(2, 1);
  QTest::keyClick(sg6, Qt::Key_F5);  // appends at the end whatever row is current
  ASSERT_EQ(sg6->rowCount(), 6);
  EXPECT_EQ(CellText(sg6, 5, 1), Q(""));
  EXPECT_EQ(CellText(sg6, 2, 1), Q("2"));

  QTest::keyClick(sg6, Qt::Key_Insert);  // an empty row at the current row
  ASSERT_EQ(sg6->rowCount(), 7);
  EXPECT_EQ(CellText(sg6, 2, 1), Q(""));
  EXPECT_EQ(CellText(sg6, 3, 1), Q("2"));
  EXPECT_FALSE(fs::exists(Path("Acts/6/SG6_0.txt"))) << "F5 and Ins do not save";

  sg6->setCurrentCell(1, 1);
  QTest::keyClick(sg6, Qt::Key_F8);  // deletes the row and saves
  ASSERT_EQ(sg6->rowCount(), 6);
  EXPECT_EQ(CellText(sg6, 1, 1), Q(""));
  EXPECT_EQ(CellText(sg6, 2, 1), Q("2"));
  EXPECT_EQ(ReadAll(Path("Acts/6/SG6_1.txt")), W("Nсп\r\n\r\n2\r\n3\r\n\r\n\r\n"));
}

// Esc in a cell takes back what was typed in the act-order too, so the next
// save never writes it: a plain cell, and a GIS code whose typing filled in
// name and unit.
TEST_F(FormTest, EscInACellRestoresTheStoredValueInTheActOrder) {
  WriteAll(Path("!SYS/LGIS.txt"), W("B7=Нейтронный|м\r\n"));
  Open();
  NewAct("8");
  auto* sg3 = Grid("SG3");
  TypeIntoCell(sg3, 2, 2, "Orlov");
  ASSERT_EQ(form->session().act.table(kCrew).Cell(2, 2), "Orlov");
  TypeIntoCell(sg3, 2, 2, "Petrov", /*commit=*/false);
  EXPECT_EQ(form->session().act.table(kCrew).Cell(2, 2), "Petrov");  // live while typing
  QTest::keyClick(sg3->CellEditor(), Qt::Key_Escape);
  EXPECT_EQ(CellText(sg3, 2, 2), Q("Orlov"));
  EXPECT_EQ(form->session().act.table(kCrew).Cell(2, 2), "Orlov");

  auto* sg6 = Grid("SG6");
  TypeIntoCell(sg6, 1, 0, "B7", /*commit=*/false);
  EXPECT_EQ(CellText(sg6, 1, 6), Q("Нейтронный"));
  QTest::keyClick(sg6->CellEditor(), Qt::Key_Escape);
  EXPECT_EQ(CellText(sg6, 1, 0), Q(""));
  EXPECT_EQ(CellText(sg6, 1, 6), Q(""));
  const kw::Grid& gis = form->session().act.table(kGis);
  EXPECT_EQ(gis.Cell(0, 1), "");
  EXPECT_EQ(gis.Cell(6, 1), "");

  form->session().Save(false);
  EXPECT_EQ(ReadAll(Path("Acts/8/SG3_2.txt")).find("Petrov"), std::string::npos);
  EXPECT_EQ(ReadAll(Path("Acts/8/SG6_0.txt")).find("B7"), std::string::npos);
}

TEST_F(FormTest, TypingAGisCodeFillsNameAndUnitWhileTyping) {
  WriteAll(Path("!SYS/LGIS.txt"), W("B7=Нейтронный|м\r\na12=Гамма каротаж|м\r\n"));
  Open();
  NewAct("7");
  auto* sg6 = Grid("SG6");
  auto* gis = Find<QComboBox>("CB_GIS");
  TypeIntoCell(sg6, 1, 0, "A1", /*commit=*/false);
  QLineEdit* editor = sg6->CellEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(CellText(sg6, 1, 6), Q("???"));
  EXPECT_EQ(CellText(sg6, 1, 7), Q("???"));
  EXPECT_EQ(gis->currentIndex(), -1);

  TypeText(editor, Q("2"));
  EXPECT_EQ(CellText(sg6, 1, 6), Q("Гамма каротаж"));
  EXPECT_EQ(CellText(sg6, 1, 7), Q("м"));
  EXPECT_EQ(gis->currentIndex(), 1);
  // The editor keeps what was typed and where the cursor was.
  EXPECT_EQ(editor->text(), Q("A12"));
  EXPECT_EQ(editor->cursorPosition(), 3);
  EXPECT_TRUE(sg6->IsEditing());

  // Repeat count and interval give the total live as well.
  QTest::keyClick(editor, Qt::Key_Return);
  TypeIntoCell(sg6, 1, 2, "3");
  TypeIntoCell(sg6, 1, 3, "1200");
  TypeIntoCell(sg6, 1, 4, "125", /*commit=*/false);
  EXPECT_EQ(CellText(sg6, 1, 5), Q("-3225.00"));
  TypeText(sg6->CellEditor(), Q("0"));
  EXPECT_EQ(CellText(sg6, 1, 5), Q("150.00"));

  // F8 from inside the editor deletes the row being typed in and saves.
  QTest::keyClick(sg6->CellEditor(), Qt::Key_F8);
  EXPECT_FALSE(sg6->IsEditing());
  EXPECT_EQ(CellText(sg6, 1, 0), Q(""));
  EXPECT_EQ(CellText(sg6, 1, 6), Q(""));
  EXPECT_TRUE(fs::exists(Path("Acts/7/SG6_0.txt")));
}

TEST_F(FormTest, PickingInTheGisListFillsTheCurrentRowOnly) {
  WriteAll(Path("!SYS/LGIS.txt"), W("B7=Нейтронный|м\r\nA12=Гамма каротаж|м\r\n"));
  WriteAll(Path("!SYS/LPVR.txt"), W("P1=ПКС-80|шт\r\n"));
  Open();
  NewAct("8");
  auto* sg6 = Grid("SG6");
  sg6->setCurrentCell(2, 3);
  auto* gis = Find<QComboBox>("CB_GIS");
  gis->setFocus();
  QTest::keyClick(gis, Qt::Key_Down);
  EXPECT_EQ(CellText(sg6, 2, 0), Q("B7"));
  EXPECT_EQ(CellText(sg6, 2, 6), Q("Нейтронный"));
  EXPECT_EQ(CellText(sg6, 2, 7), Q("м"));
  EXPECT_EQ(CellText(sg6, 1, 0), Q(""));

  // The same entry picked again fills another row too.
  sg6->setCurrentCell(3, 0);
  gis->setCurrentIndex(-1);
  QTest::keyClick(gis, Qt::Key_Down);
  EXPECT_EQ(CellText(sg6, 3, 0), Q("B7"));

  auto* sg7 = Grid("SG7");
  sg7->setCurrentCell(1, 1);
  auto* pvr = Find<QComboBox>("CB_PVR");
  pvr->setFocus();
  QTest::keyClick(pvr, Qt::Key_Down);
  EXPECT_EQ(CellText(sg7, 1, 0), Q("P1"));
  EXPECT_EQ(CellText(sg7, 1, 2), Q("ПКС-80"));
  EXPECT_EQ(CellText(sg7, 1, 3), Q("шт"));
}

// The crew roster is picked from as the GIS list is: a pick fills the crew
// row the user chose last, though leaving the table for the list saved and
// made row 1 current; F5 over the list adds that row's person.
TEST_F(FormTest, ARosterPickFillsTheCrewRowChosenLastAndF5AddsItsPerson) {
  WriteAll(Path("!SYS/LSostav.txt"),
           W("3001=Кузнецов Олег Петрович|Каротажник\r\n=Волков Виктор|\r\n"));
  Open();
  NewAct("12");
  auto* sg3 = Grid("SG3");
  auto* crew = Find<QComboBox>("CB_Crew");
  ASSERT_EQ(crew->count(), 2);
  EXPECT_EQ(crew->itemText(0), Q("3001=Кузнецов Олег Петрович|Каротажник"));
  sg3->setFocus();
  sg3->setCurrentCell(3, 2);
  crew->setFocus();
  EXPECT_EQ(sg3->currentRow(), 1) << "the save on leaving makes row 1 current";
  QTest::keyClick(crew, Qt::Key_Down);
  EXPECT_EQ(CellText(sg3, 3, 0), Q("Каротажник"));
  EXPECT_EQ(CellText(sg3, 3, 1), Q("3001"));
  EXPECT_EQ(CellText(sg3, 3, 2), Q("Кузнецов Олег Петрович"));
  EXPECT_EQ(sg3->currentRow(), 3);
  EXPECT_EQ(CellText(sg3, 1, 2), Q(""));
  EXPECT_EQ(ReadAll(Path("Acts/12/SG3_2.txt")).find(W("Кузнецов")), std::string::npos)
      << "a pick saves nothing";
  // A person listed without a position keeps the row's.
  QTest::keyClick(crew, Qt::Key_Down);
  EXPECT_EQ(CellText(sg3, 3, 0), Q("Каротажник"));
  EXPECT_EQ(CellText(sg3, 3, 1), Q(""));
  EXPECT_EQ(CellText(sg3, 3, 2), Q("Волков Виктор"));

  // F5: the person typed into the row chosen last joins the roster's end.
  TypeIntoCell(sg3, 5, 1, "3005");
  TypeIntoCell(sg3, 5, 2, "Зайцев Д.");
  crew->setFocus();
  QTest::keyClick(crew, Qt::Key_F5);
  EXPECT_EQ(crew->count(), 3);
  EXPECT_EQ(crew->itemText(2), Q("3005=Зайцев Д.|Машинист"));
  EXPECT_EQ(ReadAll(Path("!SYS/LSostav.txt")),
            W("3001=Кузнецов Олег Петрович|Каротажник\r\n=Волков Виктор|\r\n"
              "3005=Зайцев Д.|Машинист\r\n"));
  QTest::keyClick(crew, Qt::Key_F5);
  EXPECT_EQ(LastMessage(), W("Такой работник в списке уже есть"));
  EXPECT_EQ(crew->count(), 3);
}

// A roster that was never made is made from Acts when the crew page is
// first shown; the button adds whoever came since.
TEST_F(FormTest, TheRosterIsMadeFromTheActsAndTheButtonAddsNewcomers) {
  namespace fs = std::filesystem;
  fs::copy(FsPath(Sep(std::string(KW_TEST_DATA_DIR) + "/roster/Acts")), FsPath(Path("Acts")),
           fs::copy_options::recursive);
  Open();
  EXPECT_FALSE(fs::exists(FsPath(Path("!SYS/LSostav.txt"))));
  auto* crew = Find<QComboBox>("CB_Crew");
  ASSERT_EQ(crew->count(), 4);
  EXPECT_EQ(crew->itemText(0), Q("=Волков Виктор|Машинист"));
  EXPECT_TRUE(fs::exists(FsPath(Path("!SYS/LSostav.txt"))));
  EXPECT_TRUE(dialogs.Messages().empty());

  fs::copy(FsPath(Path("Acts/R2")), FsPath(Path("Acts/R3")), fs::copy_options::recursive);
  WriteAll(Path("Acts/R3/SG3_1.txt"), W("Таб.N\r\n3005\r\n"));
  WriteAll(Path("Acts/R3/SG3_2.txt"), W("Ф.И.О.\r\nЗайцев Д.\r\n"));
  QTest::mouseClick(Find<QWidget>("BitBtnRoster"), Qt::LeftButton);
  EXPECT_EQ(LastMessage(), W("Добавлено в список работников из Актов-Нарядов: 1"));
  ASSERT_EQ(crew->count(), 5);
  EXPECT_EQ(crew->itemText(4), Q("3005=Зайцев Д.|Начальник"));
  EXPECT_EQ(crew->itemText(0), Q("=Волков Виктор|Машинист")) << "no line moves";
}

TEST_F(FormTest, CrewButtonsActOnTheRowTheSaveLeftCurrent) {
  Open();
  NewAct("9");
  auto* sg3 = Grid("SG3");
  TypeIntoCell(sg3, 1, 2, "Иванов");
  TypeIntoCell(sg3, 3, 2, "Петров");
  TypeIntoCell(sg3, 3, 7, "1.8");
  // Leaving the crew table for the button saves, which makes row 1 current.
  dialogs.inputs.push_back(W("  Старший геофизик "));
  QTest::mouseClick(Find<QWidget>("BitBtn4"), Qt::LeftButton);
  EXPECT_EQ(LastShown(), W("input: Изменить должность|Отредактируйте|Начальник"));
  EXPECT_EQ(CellText(sg3, 1, 0), Q("Старший геофизик"));
  EXPECT_NE(ReadAll(Path("Acts/9/SG3_0.txt")).find(W("Старший геофизик\r\n")), std::string::npos);

  // The save gave every named row row 1's hour cells; the fill takes the
  // row the user picked when the table is not left first.
  EXPECT_EQ(CellText(sg3, 3, 7), Q(""));
  TypeIntoCell(sg3, 3, 7, "1.8");
  form->BitBtn6Click();
  EXPECT_EQ(CellText(sg3, 1, 7), Q("1.8"));
  EXPECT_EQ(CellText(sg3, 2, 7), Q(""));  // no name, no hours
}

TEST_F(FormTest, AnInvalidActDateKeepsTheFocus) {
  Open();
  NewAct("10");
  auto* date = Find<QLineEdit>("EditDateAct");
  auto* skv = Find<QLineEdit>("EditNumSkv");
  date->setFocus();
  date->clear();
  TypeText(date, Q("32.01.2002"));
  skv->setFocus();
  EXPECT_EQ(LastMessage(), W("Бестолочь! Дата не корректна !\"32.01.2002\""));
  EXPECT_TRUE(date->hasFocus());

  date->clear();
  TypeText(date, Q("05-03-2002"));
  skv->setFocus();
  EXPECT_TRUE(skv->hasFocus());
  EXPECT_EQ(date->text(), Q("05.03.2002"));
  EXPECT_EQ(IniReadString(Path("Acts/10/ThisAct.ini"), "COMMON", "DateAct", ""), "05.03.2002");
}

TEST_F(FormTest, TextEntryTakesOnlyWhatWindows1251Holds) {
  Open();
  NewAct("11");
  // A field: the foreign characters never get in, the rest does.
  auto* skv = Find<QLineEdit>("EditNumSkv");
  skv->setFocus();
  TypeText(skv, Q("A漢Б€"));
  EXPECT_EQ(skv->text(), Q("AБ€"));
  EXPECT_EQ(form->session().act.num_skv, W("AБ€"));

  // A cell editor likewise, and no line break.
  auto* sg5 = Grid("SG5");
  TypeIntoCell(sg5, 1, 0, "Зонд漢", /*commit=*/false);
  QLineEdit* editor = sg5->CellEditor();
  editor->insert(Q("\nX"));
  EXPECT_EQ(editor->text(), Q("Зонд"));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(form->session().act.table(kInstruments).Cell(0, 1), W("Зонд"));

  // A page: typing and pasting keep out what cannot be saved, line breaks stay.
  auto* memo = Find<app::PageMemo>("PrintAct1");
  memo->setFocus();
  TypeText(memo, Q("Акт漢"));
  QGuiApplication::clipboard()->setText(Q("строка\n漢"));
  memo->paste();
  QGuiApplication::clipboard()->setText(Q("\nN 5"));
  memo->paste();
  EXPECT_EQ(memo->toPlainText(), Q("Акт\nN 5"));
  const std::vector<std::string> expected = {W("Акт"), W("N 5")};
  EXPECT_EQ(form->session().act.page1, expected);
}

TEST_F(FormTest, EveryControlCarriesItsHint) {
  struct Case {
    const char* name;
    const char* hint;
  };
  const Case cases[] = {
      {"BitBtn1", "Новый Акт-Наряд (Ctrl+N)"},
      {"BitBtn2", "Удалить Акт-Наряд"},
      {"BitBtn3", "Копировать (в новый Акт-Наряд)"},
      {"BitBtn4", "Редактировать должность"},
      {"BitBtn5", "Сохранить на диск (Ctrl+S)"},
      {"BitBtn6", "Заполнить ВСЕМ часы, как в текущей строке"},
      {"BitBtn7", "Формирование Выходной формы"},
      {"BitBtn8", "Печать (Ctrl+P)"},
      {"BitBtn9", "Сохранить на диск"},
      {"BitBtn10", "Выбор шрифта для печати"},
      {"BitBtn11", "Открыть в NotePad"},
      {"BitBtn12", "Печать через Сарвен (Tyvrel.exe)"},
      {"BitBtn13", "Экспорт Акт-Наряда"},
      {"SpeedButton2", "Калькулятор"},
      {"SpeedButtonHelp", "Руководство пользователя (F1)"},
      {"BitBtnBin", "Корзина: восстановить удаленный Акт-Наряд"},
      {"ListActs", "Двойной щелчок - открыть Акт-Наряд"},
      {"EditNumAct", "Номер Акт-Наряда"},
      {"EditDateAct", "Дата Акт-Наряда"},
      {"EditNumParty", "N партии"},
      {"EditNameParty", "Начальник партии"},
      {"CB_Zak", "Список заказчиков. F5-новый (файл: LZak.txt)"},
      {"CB_Task", "Список задач. F5-новая"},
      {"CB_SP", "Список Спуско-Подъемов. F5-новый"},
      {"CB_PVR", "Заряды. Этот список формируется экономистом предприятия в программе Kelvor.exe"},
      {"SG6", "Строки: F5-добавить, Ins-вставить, F8-удалить"},
      {"SG7", "Строки: F5-добавить, Ins-вставить, F8-удалить"},
      {"EditProstoi", "Причина простоя"},
      {"EditOstInSkv", "Оставлено в Скважине"},
      {"EditBrak", "Брак"},
      {"EditNumPartyDef", "N партии"},
      {"EditNamePartyDef", "Начальник партии"},
      {"SE_LeftSpace",
       "Кол-во дополнительных пробелов слева (при печати). Не учитывается при печати через "
       "Tyvrel.exe"},
  };
  Open();
  for (const Case& c : cases) {
    QWidget* w = Find<QWidget>(c.name);
    if (w) {
      EXPECT_EQ(w->toolTip(), Q(c.hint)) << c.name;
    }
  }
  for (int i = 1; i <= 13; ++i) {
    auto* b = Find<QPushButton>(("BitBtn" + std::to_string(i)).c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->size(), QSize(33, 25));
    EXPECT_FALSE(b->icon().isNull());
  }
  EXPECT_TRUE(Find<QLineEdit>("EditNumAct")->isReadOnly());
}

TEST_F(FormTest, TablesShowTheirCaptionsInCaptionCells) {
  Open();
  struct Case {
    const char* grid;
    int rows, cols;
    int caption_row, caption_col;
    const char* caption;
    int width_col, width;
  };
  const Case cases[] = {
      {"SG1", 13, 3, 1, 0, "Заказ принят", 0, 100},
      {"SG2", 11, 2, 0, 1, "Значение", 0, 120},
      {"SG3", 15, 8, 0, 7, "РК(1.8)", 2, 120},
      {"SG4", 3, 2, 2, 0, "Марка и зав.N станции", 1, 250},
      {"SG5", 15, 3, 0, 2, "Кол-воПараметров", 1, 108},
      {"SG6", 5, 8, 0, 6, "ГИС (Соп.Раб)", 6, 250},
      {"SG7", 5, 4, 0, 2, "Наименование зарядов", 2, 350},
  };
  for (const Case& c : cases) {
    auto* g = Grid(c.grid);
    EXPECT_EQ(g->rowCount(), c.rows) << c.grid;
    EXPECT_EQ(g->columnCount(), c.cols) << c.grid;
    EXPECT_EQ(CellText(g, c.caption_row, c.caption_col), Q(c.caption)) << c.grid;
    EXPECT_FALSE(g->item(c.caption_row, c.caption_col)->flags().testFlag(Qt::ItemIsEditable));
    // The original widths are the least; the texts and the page's room may widen them.
    EXPECT_GE(g->columnWidth(c.width_col), c.width) << c.grid;
    EXPECT_EQ(g->rowHeight(1), 21) << c.grid;
  }
}

}  // namespace
}  // namespace kw::test
