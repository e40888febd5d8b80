/*
 * Checks the act list first as plain data, then through the live form. The first test builds a
 * FolderListing from a path and subfolder names and compares its rows. The form tests call Open
 * first, act through real clicks and typing, and then read back the widgets, the files on disk and
 * the last message shown. Answers to confirmation questions have to be queued in the scripted
 * dialogs before the click that asks them.
 */
#include "app/act_list.h"

#include <QDialog>
#include <QListView>
#include <QPlainTextEdit>
#include <QTimer>
#include <filesystem>

#include "app/about_box.h"
#include "form_fixture.h"
#include "util/platform.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// A path written with "/" as this system writes it.
std::string Native(std::string path) {
  // Where kDirSep is itself "/", the text comes back unchanged, so the same expectations serve
  // every system.
  for (char& c : path)
    if (c == '/') c = kw::kDirSep;
  return path;
}

TEST(FolderListing, PathLevelsFromTheRootThenSubfolders) {
  const app::FolderListing lines(Native("/home/party/Acts/"), {"12", "7"});
  ASSERT_EQ(lines.size(), 6u);
  // The path gives rows 0 to 3, root included, so the current folder is the last path row and the
  // subfolders start right after it. "12" stays ahead of "7": the rows are not in numeric order.
  EXPECT_EQ(lines.CurrentFolderRow(), 3);
  const char* texts[] = {"/", "home", "party", "Acts", "12", "7"};
  const char* folders[] = {"/",
                           "/home/",
                           "/home/party/",
                           "/home/party/Acts/",
                           "/home/party/Acts/12/",
                           "/home/party/Acts/7/"};
  const int levels[] = {0, 1, 2, 3, 4, 4};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines.Line(i).Text(), app::ToQt(Native(texts[i]))) << i;
    EXPECT_EQ(lines.Folder(i), Native(folders[i])) << i;
    EXPECT_EQ(lines.Line(i).level, levels[i]) << i;
    EXPECT_EQ(lines.Line(i).path_level, i < 4) << i;
  }
  // One past the last row yields an empty string, not a failure.
  EXPECT_EQ(lines.Folder(6), "");
  // A drive root keeps its letter; a path without a trailing separator reads the same.
  const app::FolderListing drive("C:\\Kelvor_W\\Acts", {"5"});
  ASSERT_EQ(drive.size(), 4u);
  // Only the root row shows a separator; deeper rows are bare names.
  EXPECT_EQ(drive.Line(0).Text(), Q("C:") + QChar(kw::kDirSep));
  const std::string acts =
      std::string("C:") + kw::kDirSep + "Kelvor_W" + kw::kDirSep + "Acts" + kw::kDirSep;
  EXPECT_EQ(drive.Folder(2), acts);
  EXPECT_EQ(drive.Folder(3), acts + "5" + kw::kDirSep);
  EXPECT_EQ(drive.Line(3).level, 3);
}

// Double-clicks the act list's line that reads `text`.
void OpenLine(QListView* list, const QString& text) {
  // The search stops at the first hit, so a size of 1 proves the line exists, not that it is
  // unique. The exact match keeps "3" from finding "31".
  const QModelIndexList hits =
      list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
  ASSERT_EQ(hits.size(), 1) << text.toStdString();
  // Scrolling has to come before visualRect, since a row outside the viewport would give a point
  // the click cannot reach.
  list->scrollTo(hits.front());
  const QPoint at = list->visualRect(hits.front()).center();
  DoubleClick(list->viewport(), at);
}

TEST_F(FormTest, TheActListOpensFoldersOnDoubleClick) {
  Open();
  NewAct("31");
  NewAct("32");
  auto* number = Find<QLineEdit>("EditNumAct");
  auto* skv = Find<QLineEdit>("EditNumSkv");
  skv->setFocus();
  TypeText(skv, Q("55"));
  auto* list = Find<QListView>("ListActs");

  // Up to Acts: the open act-order is saved as the field is left, then the
  // empty act-order is shown and the list holds both act folders.
  OpenLine(list, Q("Acts"));
  EXPECT_EQ(number->text(), Q("???"));
  EXPECT_EQ(skv->text(), Q(""));
  EXPECT_EQ(IniReadString(Path("Acts/32/ThisAct.ini"), "COMMON", "NumSkv", ""), "55");
  // The folders are counted from the end because the number of path rows depends on where the
  // temporary folder lies.
  const int rows = list->model()->rowCount();
  ASSERT_GE(rows, 3);
  EXPECT_EQ(list->model()->index(rows - 2, 0).data().toString(), Q("31"));
  EXPECT_EQ(list->model()->index(rows - 1, 0).data().toString(), Q("32"));
  EXPECT_TRUE(Find<app::PathLabel>("LabelDir")->path().endsWith(app::ToQt(Native("Acts/"))));

  // A single click only selects.
  const QModelIndex first = list->model()->index(rows - 2, 0);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
  EXPECT_EQ(number->text(), Q("???"));

  OpenLine(list, Q("32"));
  EXPECT_EQ(number->text(), Q("32"));
  EXPECT_EQ(skv->text(), Q("55"));
  EXPECT_EQ(list->currentIndex().data().toString(), Q("32"));
}

TEST_F(FormTest, DeletingTheOpenActAsksThriceAndReturnsToActs) {
  Open();
  NewAct("41");
  // Two agreements and a final refusal must leave the act-order untouched and still open.
  dialogs.confirms = {true, true, false};
  QTest::mouseClick(Find<QWidget>("BitBtn2"), Qt::LeftButton);
  EXPECT_TRUE(fs::exists(Path("Acts/41/ThisAct.ini")));
  EXPECT_EQ(Find<QLineEdit>("EditNumAct")->text(), Q("41"));

  dialogs.confirms = {true, true, true};
  QTest::mouseClick(Find<QWidget>("BitBtn2"), Qt::LeftButton);
  EXPECT_FALSE(fs::exists(Path("Acts/41")));
  EXPECT_EQ(Find<QLineEdit>("EditNumAct")->text(), Q("???"));
  auto* list = Find<QListView>("ListActs");
  EXPECT_EQ(list->currentIndex().data().toString(), Q("Acts"));
  // Subfolders follow the current folder's row, so Acts being last means none remain.
  EXPECT_EQ(list->currentIndex().row(), list->model()->rowCount() - 1) << "no folder is left";
}

TEST_F(FormTest, SaveButtonWithoutAnActSaysTheSaveFailed) {
  Open();
  QTest::mouseClick(Find<QWidget>("BitBtn5"), Qt::LeftButton);
  EXPECT_EQ(LastMessage(), W("Ошибка при сохранении Акт-Наряда на диск !!!"));
}

TEST_F(FormTest, StatusBarButtonsShowTheAboutBoxAndThePlaceholder) {
  Open();
  QTest::mouseClick(Find<QWidget>("SpeedButton2"), Qt::LeftButton);
  EXPECT_EQ(LastMessage(), W("В этой версии это еще НЕ готово"));

  TAboutBox* about = nullptr;
  bool seen = false;
  // The timer is queued before the call because it must fire while SpeedButton1Click is still
  // running; accept then closes the box. Visibility is recorded before that, as it is lost
  // afterwards.
  QTimer::singleShot(0, form.get(), [&] {
    about = form->findChild<TAboutBox*>("AboutBox");
    seen = about && about->isVisible();
    if (about) about->accept();
  });
  form->SpeedButton1Click();
  EXPECT_TRUE(seen);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->windowTitle(), Q("About"));
  EXPECT_EQ(about->size(), QSize(298, 301));
  EXPECT_EQ(about->Version->text(), Q("Версия 1.02  (31.07.2002)"));
  const QString memo = about->Memo->toPlainText();
  EXPECT_TRUE(about->Memo->isReadOnly());
  for (const char* file :
       {"Kelvor.exe", "!SYS\\Blank1.txt", "!SYS\\LGIS.txt", "!SYS\\LPVR.txt", "!SYS\\LMesto.txt",
        "!SYS\\LSP.txt", "!SYS\\LTask.txt", "!SYS\\LZak.txt"})
    EXPECT_NE(memo.indexOf(Q(file)), -1) << file;
}

}  // namespace
}  // namespace kw::test
