#include "app/startup.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <cctype>
#include <filesystem>

#include "app/act_list.h"
#include "form_fixture.h"
#include "util/platform.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

TEST_F(FormTest, FirstStartInAnEmptyFolderCreatesFoldersAndSettings) {
  Create();
  // Folders come with the window; the rest waits for the timer's first tick.
  EXPECT_TRUE(fs::is_directory(Path("Acts")));
  EXPECT_TRUE(fs::is_directory(Path("!SYS")));
  EXPECT_FALSE(fs::exists(Ini()));

  Show();
  auto* ao = Find<QLineEdit>("EditAO");
  ASSERT_TRUE(WaitFor([&] { return !ao->text().isEmpty(); })) << "the first tick never came";

  EXPECT_EQ(Setting("NameAO"), W("АО \"Ворскелан\""));
  EXPECT_EQ(Setting("NameGE"), W("Зарвинская ГЭ"));
  EXPECT_EQ(Find<QLineEdit>("EditNumPartyDef")->text(), Q("0"));
  EXPECT_EQ(Find<QLineEdit>("EditNamePartyDef")->text(), Q(""));
  EXPECT_EQ(ao->text(), Q("АО \"Ворскелан\""));
  EXPECT_EQ(Find<QLineEdit>("EditGE")->text(), Q("Зарвинская ГЭ"));
  EXPECT_EQ(Find<QLineEdit>("EditNumAct")->text(), Q("???"));
  for (const char* list : {"CB_Zak", "CB_Mesto", "CB_Task", "CB_SP", "CB_GIS", "CB_PVR"})
    EXPECT_EQ(Find<QComboBox>(list)->count(), 0) << list;
  for (const char* tabs : {"TN1", "TN2", "TN3"})
    EXPECT_EQ(Find<QTabWidget>(tabs)->currentIndex(), 0) << tabs;
  EXPECT_EQ(Find<QLabel>("LabelTimeSys")->text(), Q("01.03.2002 09:30:15"));

  // The act list stands on Acts: its path's last level is the current line.
  auto* list = Find<QListView>("ListActs");
  const QModelIndex current = list->currentIndex();
  ASSERT_TRUE(current.isValid());
  EXPECT_EQ(current.data().toString(), Q("Acts"));
  EXPECT_EQ(current.row(), list->model()->rowCount() - 1);
}

TEST_F(FormTest, TheFirstTickStartsOnceAndLeavesASecondClock) {
  Create();
  auto* timer = Find<QTimer>("Timer1");
  EXPECT_EQ(timer->interval(), 100);
  EXPECT_TRUE(timer->isActive());
  Show();
  ASSERT_TRUE(WaitFor([&] { return timer->interval() == 1000; })) << "the first tick never came";
  EXPECT_TRUE(timer->isActive());
  form->Timer1Timer();  // a second tick by hand: it starts nothing again
  EXPECT_EQ(timer->interval(), 1000);
  EXPECT_TRUE(timer->isActive());

  // A later tick only moves the clock: defaults typed meanwhile stay.
  Find<QLineEdit>("EditAO")->setText(Q("АО Другое"));
  SetClockForTesting([] { return DateTime{2002, 3, 1, 9, 30, 16}; });
  form->Timer1Timer();
  EXPECT_EQ(Find<QLineEdit>("EditAO")->text(), Q("АО Другое"));
  EXPECT_EQ(Find<QLabel>("LabelTimeSys")->text(), Q("01.03.2002 09:30:16"));
}

// Pages other than the first ones are made when first opened; they then show
// the act-order and their fields save on leaving like any other.
TEST_F(FormTest, PagesAreMadeWhenFirstOpenedAndWorkAsTheOthers) {
  Open();
  NewAct("41");
  form->session().act.prostoi = W("Ветер");
  form->session().act.page1 = {W("Страница")};
  EXPECT_EQ(form->findChild<QLineEdit*>("EditProstoi"), nullptr);
  EXPECT_EQ(form->findChild<QWidget*>("PrintAct1"), nullptr);

  form->TN3->setCurrentIndex(5);
  auto* prostoi = form->findChild<QLineEdit*>("EditProstoi");
  ASSERT_NE(prostoi, nullptr);
  EXPECT_TRUE(prostoi->isVisible());
  EXPECT_EQ(prostoi->text(), Q("Ветер"));
  prostoi->setFocus();
  prostoi->selectAll();
  TypeText(prostoi, Q("Дождь"));
  EXPECT_EQ(form->session().act.prostoi, W("Дождь"));
  Find<QLineEdit>("EditNumParty")->setFocus();  // leaving saves
  EXPECT_EQ(IniReadString(form->session().OpenFolder() + "ThisAct.ini", "COMMON", "Prostoi", ""),
            W("Дождь"));

  form->TN2->setCurrentIndex(1);
  auto* page1 = form->findChild<QPlainTextEdit*>("PrintAct1");
  ASSERT_NE(page1, nullptr);
  EXPECT_TRUE(page1->isVisible());
  EXPECT_EQ(page1->toPlainText(), Q("Страница"));
}

// The classic Windows look, unless the user asked for another style.
TEST(ProgramLookTest, WindowsStyleUnlessAnotherWasAskedFor) {
  qputenv("QT_STYLE_OVERRIDE", "fusion");
  QApplication::setStyle(QStringLiteral("fusion"));
  app::ApplyProgramLook();
  EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
  qunsetenv("QT_STYLE_OVERRIDE");
  app::ApplyProgramLook();
  EXPECT_EQ(QApplication::style()->name(), QStringLiteral("windows"));
}

// Records the areas of a widget that get painted.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
  bool Whole() const {
    for (const QRect& r : rects)
      if (r.contains(widget_->rect())) return true;
    return false;
  }
  std::vector<QRect> rects;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->rect());
    return false;
  }

 private:
  QWidget* widget_;
};

// A page asking for a new layout repaints what changed, not the whole window
// under the outer tab set; a real move of the tab bar still repaints it all.
TEST_F(FormTest, ALayoutChangeOnAPageRepaintsOnlyWhatMoved) {
  Open();
  QTest::qWait(50);
  auto* tabs = Find<QTabWidget>("TN1");
  PaintLog log(tabs);
  form->LabelDir->SetPath(Q("/a/much/longer/path/than/before/to/show/"));
  QTest::qWait(50);
  EXPECT_FALSE(log.Whole());

  tabs->setTabText(0, Q("Акт-Наряды, с гораздо более длинным заголовком"));
  ASSERT_TRUE(WaitFor([&] { return log.Whole(); }));
}

TEST_F(FormTest, CloseSavesTheActAndWritesDefaultsListsAndAbout) {
  WriteAll(Path("!SYS/LZak.txt"), W("ООО ПЕРВЫЙ\r\n"));
  Open();
  NewAct("5");
  // Typed but never left: the close still saves it.
  auto* skv = Find<QLineEdit>("EditNumSkv");
  skv->setFocus();
  TypeText(skv, Q("1234"));
  Find<QLineEdit>("EditNumPartyDef")->setText(Q("  12 "));
  Find<QLineEdit>("EditNamePartyDef")->setText(Q("Петров"));

  form->close();

  EXPECT_EQ(IniReadString(Path("Acts/5/ThisAct.ini"), "COMMON", "NumSkv", ""), "1234");
  EXPECT_EQ(Setting("NumParty"), "12");
  EXPECT_EQ(Setting("NameParty"), W("Петров"));
  EXPECT_EQ(IniReadString(Ini(), "ABOUT", "Version", ""), W("1.02  (31.07.2002)"));
  EXPECT_EQ(IniReadString(Ini(), "ABOUT", "LastQuit", ""), "01.03.2002 09:30:15");
  EXPECT_EQ(ReadAll(Path("!SYS/LZak.txt")), W("ООО ПЕРВЫЙ\r\n"));
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(FormTest, ASecondCopyIsRefusedBeforeAnyWindowOrFile) {
  const std::string guard = "kw-app-test-" + std::to_string(QCoreApplication::applicationPid());
  std::unique_ptr<TForm1> first = app::StartMainWindow(guard, dir.path(), dialogs, printer, fonts);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isMaximized() || first->windowState().testFlag(Qt::WindowMaximized));
  EXPECT_EQ(QApplication::applicationDisplayName(), Q("Акт-Наряды"));
  EXPECT_EQ(first->windowTitle(), Q("Акт-Наряды (заполнение и печать)"));

  TempDir other;
  std::unique_ptr<TForm1> second =
      app::StartMainWindow(guard, other.path(), dialogs, printer, fonts);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(LastMessage(), W("Одна копия приложения : \"") + guard + W("\" - уже работает"));
  EXPECT_FALSE(fs::exists(other.path() + "Acts"));
  int windows = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TForm1*>(w)) ++windows;
  EXPECT_EQ(windows, 1);
}

// The program folder is the executable's, as the system names it, ending in
// the separator: on Windows with its drive letter and "\\".
TEST(ProgramFolderTest, TheExecutablesFolderEndingInTheSeparator) {
  ScriptedDialogs shown;
  const std::optional<std::string> folder = app::ProgramFolder(shown);
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(app::ToQt(*folder),
            QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QChar('/')));
  ASSERT_GE(folder->size(), 3u);
  EXPECT_EQ(folder->back(), kw::kDirSep);
#ifdef Q_OS_WIN
  EXPECT_TRUE(std::isalpha(static_cast<unsigned char>((*folder)[0]))) << *folder;
  EXPECT_EQ(folder->substr(1, 2), ":\\") << *folder;
#else
  EXPECT_EQ(folder->front(), '/');
#endif
  EXPECT_TRUE(shown.Messages().empty());
}

TEST(Program, WithoutADisplayItSaysSoAndEnds) {
#ifdef Q_OS_WIN
  GTEST_SKIP() << "Windows always has a desktop to show the window on";
#endif
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  program.setProcessEnvironment(env);
  program.start(QString::fromUtf8(KW_APP_EXE), {});
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 1);
  EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()).trimmed(),
            Q("Kelvor_W: no display available (DISPLAY/WAYLAND_DISPLAY unset); start it under a "
              "desktop session or Xvfb"));
}

// A file dialog records its history in Qt's own settings: they go into the
// program folder, never into the user's profile.
TEST(Program, QtKeepsItsSettingsInTheProgramFolder) {
#ifdef Q_OS_WIN
  GTEST_SKIP() << "on Windows Qt's file dialog writes its history to the registry "
                  "(HKCU\\Software\\QtProject) whatever QSettings::setPath says: not yet kept "
                  "in the program folder there";
#endif
  TempDir dir;
  app::KeepQtSettingsInFolder(dir.path());
  {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(QString::fromStdString(dir.path()));
    QTimer::singleShot(0, &dialog, &QDialog::reject);
    dialog.exec();
  }
  const QString file = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
  // Back to Qt's own place for the tests after this one.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  EXPECT_EQ(file, app::ToQt(dir.path() + "Qt/QtProject.conf"));
  EXPECT_TRUE(fs::exists(dir.path() + "Qt/QtProject.conf"));
}

}  // namespace
}  // namespace kw::test
