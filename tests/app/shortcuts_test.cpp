// The desktop shortcuts do what their buttons do; F1 and the About box open
// the guide at the tab in front; the recycle bin's window brings a deleted
// act-order back; the status bar names the last save; the act-order open at
// close is open again at the next start.
#include "app/shortcuts.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <filesystem>

#include "app/about_box.h"
#include "app/bin_box.h"
#include "app/help_window.h"
#include "form_fixture.h"
#include "util/platform.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

class ShortcutTest : public FormTest {
 protected:
  // Keys go to the focused widget, as they do for a user, so a field that is being edited gets the
  // chance to swallow a shortcut. With no focus they go to the window.
  void Press(QKeySequence keys) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    QTest::keySequence(target, keys);
  }
  // The fallback text tells a key that is absent from one whose value is empty.
  std::string ActIni(const char* number, const char* key) {
    return IniReadString(Path("Acts/") + number + "/ThisAct.ini", "COMMON", key, "<missing>");
  }
};

TEST_F(ShortcutTest, NoShortcutTakesAKeyOfTheTablesOrLists) {
  const Qt::Key taken[] = {Qt::Key_F5,     Qt::Key_F8,     Qt::Key_Insert,
                           Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter};
  for (const app::Shortcut& s : app::Shortcuts()) {
    // A single chord, so that keys[0] below is the whole shortcut and no second key goes
    // unchecked.
    ASSERT_EQ(s.keys.count(), 1);
    // key() leaves out the modifiers, so Ctrl+Return would be refused just as plain Return is.
    for (Qt::Key key : taken) EXPECT_NE(s.keys[0].key(), key) << s.keys.toString().toStdString();
  }
}

TEST_F(ShortcutTest, CtrlSSavesAsTheSaveButtonDoes) {
  Open();
  // The same edit, saved once by the button and once by the shortcut, with
  // the well number still being typed (its field not left).
  std::string files[2];
  // The flag is also the index into `files`: the button's result goes to files[0] from act-order
  // 1, the shortcut's to files[1] from act-order 2.
  for (const bool by_key : {false, true}) {
    const char* number = by_key ? "2" : "1";
    NewAct(number);
    auto* well = Find<QLineEdit>("EditNumSkv");
    // The focus stays in the field up to the save, so the save itself has to pick up the 77; no
    // leaving of the field does it beforehand.
    well->setFocus();
    TypeText(well, Q("77"));
    Grid("SG6");  // a blank GIS row for the save to drop
    if (by_key)
      Press(QKeySequence(Qt::CTRL | Qt::Key_S));
    else
      QTest::mouseClick(Find<QWidget>("BitBtn5"), Qt::LeftButton);
    EXPECT_EQ(ActIni(number, "NumSkv"), "77") << number;
    // Compacted the same way: what the button leaves, the key leaves.
    files[by_key] = ReadAll(Path("Acts/") + number + "/SG6_0.txt");
    // The label names the button even after Ctrl+S, since both ways are expected to end in the
    // same save.
    EXPECT_EQ(Find<QLabel>("LabelSaved")->text(), Q("Сохранено 09:30:15 - кнопкой «Сохранить»"));
  }
  EXPECT_EQ(files[1], files[0]);
  // Two empty files would also be equal, so the comparison above needs this check to mean
  // anything.
  EXPECT_FALSE(files[0].empty());
}

TEST_F(ShortcutTest, CtrlNAsksForANewActOrder) {
  Open();
  // The answer is queued first because the question comes up while the key press is handled. It
  // differs from the 1 in the text shown, so a 9 in the field can only have come from this answer.
  dialogs.inputs.push_back(std::string("9"));
  Press(QKeySequence(Qt::CTRL | Qt::Key_N));
  EXPECT_EQ(LastShown(), W("input: Новый Акт-Наряд|Введите номер|1"));
  EXPECT_EQ(Find<QLineEdit>("EditNumAct")->text(), Q("9"));
  EXPECT_TRUE(fs::exists(Path("Acts/9/ThisAct.ini")));
}

TEST_F(ShortcutTest, CtrlPPrintsBothPages) {
  Open();
  NewAct("3");
  SetPages(*form, "page one", "page two");
  // Both answers must be waiting before the key press, as the questions are asked during it.
  dialogs.confirms = {true, true};
  Press(QKeySequence(Qt::CTRL | Qt::Key_P));
  // Each page is a job of its own, in page order; the count is asserted because both jobs are
  // indexed below.
  ASSERT_EQ(printer.jobs.size(), 2u);
  EXPECT_TRUE(printer.jobs[0].lines.join(QLatin1Char('\n')).contains(Q("page one")));
  EXPECT_TRUE(printer.jobs[1].lines.join(QLatin1Char('\n')).contains(Q("page two")));
  EXPECT_EQ(LastMessage(), W("Весь Акт-Наряд - слинял в принтер !"));
}

TEST_F(ShortcutTest, CtrlFGoesToTheRegistersSearchBox) {
  Open();
  form->TN1->setCurrentIndex(1);  // from the settings tab too
  Press(QKeySequence(Qt::CTRL | Qt::Key_F));
  // Two levels of tabs have to move: the outer one back from the settings, then the inner one to
  // the register.
  EXPECT_EQ(form->TN1->currentIndex(), 0);
  EXPECT_EQ(form->TN2->tabText(form->TN2->currentIndex()), Q("Реестр"));
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("EditRegisterFind"));
}

TEST_F(ShortcutTest, F1OpensTheGuideAtTheTabInFront) {
  Open();
  // The first press comes before any guide exists: it has to give the full path that was looked
  // for and create no window.
  Press(QKeySequence(Qt::Key_F1));
  EXPECT_EQ(LastMessage(), W("Руководство пользователя не найдено: ") + dir.path() + "Help" +
                               kw::kDirSep + "guide.html");
  EXPECT_EQ(form->Help, nullptr);

  // Written after Open(), so the file has to be looked for at each press and not once at the
  // start.
  fs::create_directories(Path("Help"));
  WriteAll(Path("Help/guide.html"), "<html><body><a name=\"gis\">GIS</a></body></html>");
  struct Case {
    // The tabs are nested, and the outermost one that is off its first page decides. {1, 0, 0}
    // gives "settings" although TN2 and TN3 stand as they do for "stages"; only with TN1 and TN2
    // at 0 does TN3 count.
    int tn1, tn2, tn3;
    const char* section;
  };
  for (const Case& c : std::vector<Case>{{0, 0, 0, "stages"},
                                         {0, 0, 3, "gis"},
                                         {0, 0, 4, "pvr"},
                                         {0, 0, 2, "crew"},
                                         {0, 1, 0, "print"},
                                         {0, 2, 0, "register"},
                                         {0, 3, 0, "reports"},
                                         {1, 0, 0, "settings"}}) {
    form->TN1->setCurrentIndex(c.tn1);
    form->TN2->setCurrentIndex(c.tn2);
    form->TN3->setCurrentIndex(c.tn3);
    // The guide's window from the round before may be the active one, and the next F1 would then
    // go there. The main window has to be active again before the press.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Press(QKeySequence(Qt::Key_F1));
    ASSERT_NE(form->Help, nullptr) << c.section;
    EXPECT_TRUE(form->Help->isVisible());
    const QUrl shown = form->Help->Browser->source();
    // Only the address is compared, not the scroll position, so the small guide above needs no
    // anchor for the sections other than "gis".
    EXPECT_EQ(shown.fragment(), QString::fromLatin1(c.section));
    // Compared as paths, not as text, so that a different separator makes no difference.
    EXPECT_EQ(fs::path(shown.toLocalFile().toStdString()), fs::path(Path("Help/guide.html")));
  }
}

TEST_F(ShortcutTest, TheAboutBoxOpensTheGuideToo) {
  fs::create_directories(Path("Help"));
  WriteAll(Path("Help/guide.html"), "<html><body>guide</body></html>");
  Open();
  // The second tab, so the guide is expected at "print" and not at the section of the start page.
  form->TN2->setCurrentIndex(1);
  // Runs while the box is open and holds up SpeedButton1Click, so it must be set beforehand.
  QTimer::singleShot(0, form.get(), [&] {
    if (auto* about = form->findChild<TAboutBox*>("AboutBox")) about->HelpButton->click();
  });
  form->SpeedButton1Click();
  ASSERT_NE(form->Help, nullptr);
  EXPECT_EQ(form->Help->Browser->source().fragment(), QStringLiteral("print"));
  // The real name, the version and the terms; no made-up address.
  const QString shown = form->AboutBox->ProductName->text() + form->AboutBox->Copyright->text() +
                        form->AboutBox->Comments->text();
  EXPECT_TRUE(form->AboutBox->Comments->text().contains(Q("LGPL")));
  EXPECT_FALSE(shown.contains(QStringLiteral("example")));
  // The two keys are absent until close() writes them; the same read before and after shows that
  // closing does it.
  EXPECT_EQ(IniReadString(Ini(), "ABOUT", "e-mail", "<missing>"), "<missing>");
  form->close();
  EXPECT_EQ(IniReadString(Ini(), "ABOUT", "e-mail", "<missing>"), "");
  EXPECT_EQ(IniReadString(Ini(), "ABOUT", "http", "<missing>"), "");
}

TEST_F(ShortcutTest, TheBinWindowBringsADeletedActOrderBack) {
  Open();
  NewAct("4");
  Find<QLineEdit>("EditNumSkv")->setText(Q("12"));
  QTest::mouseClick(Find<QWidget>("BitBtn5"), Qt::LeftButton);
  // Taken after the save, so it holds the 12 and can be compared byte for byte with the restored
  // file.
  const std::string ini = ReadAll(Path("Acts/4/ThisAct.ini"));
  dialogs.confirms = {true, true, true};
  QTest::mouseClick(Find<QWidget>("BitBtn2"), Qt::LeftButton);
  ASSERT_FALSE(fs::exists(Path("Acts/4")));

  // Stays -1 if the bin's window never appears, so the check for one row fails in that case too.
  int rows = -1;
  QTimer::singleShot(0, form.get(), [&] {
    auto* box = form->findChild<TBinBox*>("BinBox");
    if (!box) return;
    rows = box->Items->rowCount();
    // No row is selected first: with a single entry the button has to work straight away.
    box->Restore->click();
  });
  QTest::mouseClick(Find<QWidget>("BitBtnBin"), Qt::LeftButton);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(ReadAll(Path("Acts/4/ThisAct.ini")), ini);
  // Restoring also opens the act-order: the fields show it again without a choice in the list.
  EXPECT_EQ(Find<QLineEdit>("EditNumAct")->text(), Q("4"));
  EXPECT_EQ(Find<QLineEdit>("EditNumSkv")->text(), Q("12"));
}

TEST_F(ShortcutTest, TheActOrderClosedIsTheOneOpenedNextTime) {
  Open();
  NewAct("1");
  NewAct("2");
  NewAct("3");
  auto* list = Find<QListView>("ListActs");
  // The middle one of three, so neither opening the first nor opening the newest at the next start
  // would pass.
  form->session().ChangeFolder(Path("Acts/2"));
  form->close();
  // The first window is destroyed before the second is made, so the choice can only come from what
  // was stored on disk. `list` points into the old window from here on and is looked up again
  // below.
  form.reset();
  Open();
  EXPECT_EQ(Find<QLineEdit>("EditNumAct")->text(), Q("2"));
  list = Find<QListView>("ListActs");
  EXPECT_EQ(list->currentIndex().data().toString(), Q("2"));
}

}  // namespace
}  // namespace kw::test
