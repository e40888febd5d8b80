/*
 * Drives the application's message, question, input, file and font dialogs the way a user would,
 * and checks what they show and what they return. A modal call blocks until its dialog closes, so
 * each of those tests first arms WhenModal with an answer and only then makes the call; the answer
 * runs from a timer inside the dialog's own event loop. Answers copy what they see into locals of
 * the test, which are compared after the call returns. The about box is shown without blocking and
 * is inspected directly.
 */
#include "app/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "app/about_box.h"
#include "app/font_chooser.h"
#include "app/page_memo.h"
#include "app/text.h"
#include "support/temp_dir.h"

namespace kw::test {
namespace {

QString Q(const char* utf8) {
  // Decodes the literal as UTF-8, so the Cyrillic expectations compare as Unicode against the text
  // the widgets hold.
  return QString::fromUtf8(utf8);
}

// Runs `answer` on the modal dialog once it is up, and again while that
// dialog stays open (a file dialog may not take an answer before it has
// finished setting itself up).
void WhenModal(std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer(qApp);  // owned by the application, so none outlives the run
  // A QPointer turns null by itself when the dialog is destroyed, so a late tick cannot touch a
  // dead widget. It is shared because the timer's lambda runs after this function has returned.
  auto dialog = std::make_shared<QPointer<QWidget>>();
  // Tells "no dialog yet" from "the dialog is gone", since the pointer is null in both cases.
  // Without it a timer left over from a closed dialog would latch on to the next one and give it
  // the wrong answer.
  auto seen = std::make_shared<bool>(false);
  QObject::connect(timer, &QTimer::timeout, [timer, answer, dialog, seen] {
    if (!*seen) {
      *dialog = QApplication::activeModalWidget();
      *seen = !dialog->isNull();
      if (!*seen) return;
    }
    // The timer usually learns of the closing only when events run again, often inside the next
    // dialog of the same test. It then retires here without calling the answer, whose captured
    // locals may be out of scope by that time.
    if (!*dialog || !(*dialog)->isVisible()) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    // Runs on each tick while the dialog stays open, so an answer must bear being repeated: it
    // should assign its results or clear them first, not just append.
    answer(*dialog);
  });
  // Returns at once; ticks come only when an event loop runs, which the blocking dialog call
  // provides.
  timer->start(10);
}

TEST(QtDialogs, MessageShowsTheWindows1251TextAsUnicode) {
  app::QtDialogs dialogs;
  QString shown;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    shown = box->text();
    box->accept();
  });
  dialogs.Message(W("Готово !"));
  EXPECT_EQ(shown, Q("Готово !"));
}

TEST(QtDialogs, ConfirmIsTrueOnlyForOk) {
  app::QtDialogs dialogs;
  for (auto [button, expected] : {std::pair{QMessageBox::Ok, true}, {QMessageBox::Cancel, false}}) {
    // The init-capture copies the loop's value into the lambda, which lives as long as the timer
    // and so can outlast this round of the loop.
    WhenModal([button = button](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      box->button(button)->click();
    });
    EXPECT_EQ(dialogs.Confirm(W("Удалить ?")), expected);
  }
}

// Three answers, and no way out without one: Esc leaves the box up.
TEST(QtDialogs, ChangedOnDiskTakesOneOfThreeAnswers) {
  app::QtDialogs dialogs;
  const std::pair<const char*, DiskChoice> cases[] = {{"keepMine", DiskChoice::kKeepMine},
                                                      {"takeDisk", DiskChoice::kTakeDisk},
                                                      {"saveAsNew", DiskChoice::kSaveAsNew}};
  for (const auto& [button, expected] : cases) {
    int escapes = 0;
    QString text;
    WhenModal([&, button = button](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      // The first two ticks try Esc and close(), the third picks a button. The counter therefore
      // ends at 3; a box that gave way to the first Esc would leave it at 1 and fail the check for
      // more than 2 below.
      if (escapes++ < 2) {
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        return;
      }
      text = box->text();
      // Finds the button by object name, so the test does not depend on its caption.
      auto* b = box->findChild<QPushButton*>(QString::fromLatin1(button));
      ASSERT_NE(b, nullptr);
      b->click();
    });
    EXPECT_EQ(dialogs.ChangedOnDisk(W("Акт-Наряд изменён")), expected) << button;
    EXPECT_EQ(text, Q("Акт-Наряд изменён"));
    EXPECT_GT(escapes, 2);
  }
}

TEST(QtDialogs, InputReturnsTheTypedTextOrNothingOnCancel) {
  app::QtDialogs dialogs;
  QString caption, prompt, preset;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QInputDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    caption = dialog->windowTitle();
    prompt = dialog->labelText();
    preset = dialog->textValue();
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    edit->insert(Q("Е漢"));  // refused whole: Windows-1251 has no such character
    // The refused insert must also leave the selected text in place: the field still holds "5",
    // not an empty string.
    EXPECT_EQ(edit->text(), preset);
    // Selecting again makes the accepted text replace the preset instead of being added to it.
    edit->selectAll();
    edit->insert(Q("В-17"));
    dialog->accept();
  });
  EXPECT_EQ(dialogs.Input(W("Экспорт Акта N 5"), W("Введите НОВЫЙ номер"), "5"), W("В-17"));
  EXPECT_EQ(caption, Q("Экспорт Акта N 5"));
  EXPECT_EQ(prompt, Q("Введите НОВЫЙ номер"));
  EXPECT_EQ(preset, Q("5"));

  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  // Cancel gives nullopt, neither the preset "c" nor an empty string, so a caller can tell it from
  // an empty answer.
  EXPECT_EQ(dialogs.Input("a", "b", "c"), std::nullopt);
}

TEST(QtDialogs, SaveFileOffersTextFilesAndAddsTheirExtension) {
  TempDir dir;
  app::QtDialogs dialogs;
  QStringList filters;
  QString suffix;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    suffix = dialog->defaultSuffix();
    dialog->setDirectory(QString::fromStdString(dir.path()));
    // Typed into the name field, as the user does.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // Typed without an extension on purpose: the default suffix TXT has to turn it into
    // "pages.TXT".
    name->setText(QStringLiteral("pages"));
    // The cast is needed because accept() is protected in QFileDialog but public in QDialog; being
    // virtual, the call still reaches the file dialog's version.
    static_cast<QDialog*>(dialog)->accept();  // the file dialog's own accept checks the name
  });
  const std::optional<std::string> file = dialogs.ChooseSaveFile();
  EXPECT_EQ(filters, QStringList({Q("Текстовые файлы (*.TXT *.txt)"), Q("Все файлы (*)")}));
  EXPECT_EQ(suffix, Q("TXT"));
  EXPECT_EQ(file, dir.path() + "pages.TXT");

  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(dialogs.ChooseSaveFile(), std::nullopt);
}

// Every push button of a dialog, by its text.
QStringList ButtonTexts(QWidget* dialog) {
  // Hidden and captionless buttons are left out, and the mnemonic mark is removed, so "&Да" reads
  // "Да". text() returns a copy, so the button itself keeps its mark.
  QStringList texts;
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->isVisible() && !b->text().isEmpty()) texts << b->text().remove(QLatin1Char('&'));
  return texts;
}

// Qt's own dialogs and questions speak Russian: their buttons and labels come
// from Qt's catalogue, which the program loads at start as the tests do.
TEST(QtDialogs, StandardDialogsReadInRussian) {
  TempDir dir;
  app::QtDialogs dialogs;
  QStringList buttons;

  WhenModal([&](QWidget* w) {
    buttons = ButtonTexts(w);
    static_cast<QDialog*>(w)->reject();
  });
  dialogs.Confirm(W("Удалить ?"));
  EXPECT_EQ(buttons, QStringList({Q("OK"), Q("Отмена")}));

  WhenModal([&](QWidget* w) {
    buttons = ButtonTexts(w);
    static_cast<QDialog*>(w)->reject();
  });
  dialogs.Input(W("Новый Акт-Наряд"), W("Введите номер"), "");
  EXPECT_EQ(buttons, QStringList({Q("OK"), Q("Отмена")}));

  QStringList labels;
  WhenModal([&](QWidget* w) {
    buttons = ButtonTexts(w);
    // The answer may run more than once while the dialog is open; without clearing, the labels
    // would pile up. The button list is assigned whole and needs no clearing.
    labels.clear();
    for (QLabel* label : w->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty())
        labels << label->text().remove(QLatin1Char('&'));
    static_cast<QDialog*>(w)->reject();
  });
  dialogs.ChooseSaveFile();
  EXPECT_TRUE(buttons.contains(Q("Сохранить"))) << buttons.join(u'|').toStdString();
  EXPECT_TRUE(buttons.contains(Q("Отмена"))) << buttons.join(u'|').toStdString();
  EXPECT_TRUE(labels.contains(Q("Имя файла:"))) << labels.join(u'|').toStdString();

  WhenModal([&](QWidget* w) {
    buttons = ButtonTexts(w);
    static_cast<QDialog*>(w)->reject();
  });
  dialogs.ChooseFolder(dir.path());
  EXPECT_TRUE(buttons.contains(Q("Выбрать"))) << buttons.join(u'|').toStdString();
  EXPECT_TRUE(buttons.contains(Q("Отмена"))) << buttons.join(u'|').toStdString();
}

TEST(QtDialogs, TheFontDialogReadsInRussian) {
#ifdef Q_OS_WIN
  // GTEST_SKIP returns from the test body, so the rest is still compiled on Windows but not run.
  GTEST_SKIP() << "Qt's font dialog: on Windows the system's own is shown (FontDialogTest)";
#endif
  QStringList buttons;
  QStringList labels;
  WhenModal([&](QWidget* w) {
    buttons = ButtonTexts(w);
    labels.clear();
    for (QLabel* label : w->findChildren<QLabel*>())
      if (label->isVisible()) labels << label->text().remove(QLatin1Char('&'));
    static_cast<QDialog*>(w)->reject();
  });
  app::QtFontChooser fonts;
  fonts.Choose(app::FixedPitchFont(15), nullptr);
  EXPECT_EQ(buttons, QStringList({Q("OK"), Q("Отмена")}));
  for (const char* label : {"Шрифт", "Начертание", "Размер"})
    EXPECT_TRUE(labels.contains(Q(label))) << label << ": " << labels.join(u'|').toStdString();
}

TEST(QtDialogs, TheOverwriteQuestionReadsInRussian) {
  TempDir dir;
  const std::string existing = dir.path() + "pages.TXT";
  { std::ofstream(existing) << "x"; }
  app::QtDialogs dialogs;
  QString question;
  QStringList buttons;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    // Second pass: the question has been read and declined, which left the file dialog open, so it
    // is now cancelled and ChooseSaveFile returns nullopt.
    if (!question.isEmpty()) {
      dialog->reject();
      return;
    }
    dialog->setDirectory(QString::fromStdString(dir.path()));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("pages.TXT"));
    // The question is a box of its own, run inside the file dialog's accept.
    QTimer question_timer;
    QObject::connect(&question_timer, &QTimer::timeout, [&] {
      // Until the question is up the active modal widget is the file dialog itself; the cast then
      // gives null and the timer tries again.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      question = box->text();
      buttons = ButtonTexts(box);
      box->reject();
    });
    // Must start before accept(), which does not return until the question box is closed.
    question_timer.start(10);
    static_cast<QDialog*>(dialog)->accept();
    // A placeholder makes the next pass cancel the dialog even if no question came, so the test
    // ends with a readable failure instead of retrying for ever.
    if (question.isEmpty()) question = Q("<no question>");
  });
  EXPECT_EQ(dialogs.ChooseSaveFile(), std::nullopt);
  EXPECT_TRUE(question.contains(Q("pages.TXT"))) << question.toStdString();
  EXPECT_TRUE(question.contains(Q("существует"))) << question.toStdString();
  EXPECT_TRUE(buttons.contains(Q("Да")) && buttons.contains(Q("Нет")))
      << buttons.join(u'|').toStdString();
}

// A long path has no blank to break at: the box still stays within the
// screen and shows every character, broken inside the path.
TEST(QtDialogs, LongMessagesWrapWithinTheScreen) {
  app::QtDialogs dialogs;
  // The folder part is 24 characters repeated 12 times: 288 in a row without a blank.
  const QString path =
      Q("C:\\KELVOR_W\\ACTS\\") + Q("Очень_длинное_имя_папки_").repeated(12) + Q("\\THISACT.INI");
  const QString text = Q("Ошибка записи файла : ") + path;
  QString shown;
  int box_width = 0;
  int label_width = 0;
  qreal widest_line = 0;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    // The object name Qt gives the label that holds a message box's text.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    shown = label->text();
    box_width = box->width();
    label_width = label->contentsRect().width();
    const QFontMetricsF metrics(label->font());
    for (const QString& line : shown.split(u'\n'))
      widest_line = qMax(widest_line, metrics.horizontalAdvance(line));
    box->accept();
  });
  dialogs.ErrorMessage(app::ToCp1251(text));
  EXPECT_LE(box_width, QGuiApplication::primaryScreen()->availableGeometry().width());
  EXPECT_GT(shown.count(u'\n'), 2);
  EXPECT_LE(widest_line, label_width);
  // Taking the line breaks out must give back the exact text, which holds only if each break was
  // inserted between characters and none replaced one.
  EXPECT_EQ(QString(shown).remove(u'\n'), text);

  // Blanks stay the places to break at; a short text is left as it is.
  EXPECT_EQ(app::WrapToWidth(Q("один два"), QFont(), 1e6), Q("один два"));
  const QString words = Q("слово ").repeated(40).trimmed();
  for (const QString& line : app::WrapToWidth(words, QFont(), 200).split(u'\n')) {
    EXPECT_FALSE(line.startsWith(u' ') || line.endsWith(u' ')) << line.toStdString();
    // Counts the pieces that hold the whole word against all pieces. A line ending in a broken
    // word, such as "слово сло", has two pieces but one match, and fails.
    EXPECT_EQ(line.split(u' ').filter(Q("слово")).size(), line.split(u' ').size());
  }
}

TEST(QtDialogs, TheInputBoxIsWideEnoughForItsTitle) {
  app::QtDialogs dialogs;
  int width = 0;
  int title = 0;
  WhenModal([&](QWidget* w) {
    // The caption is measured in bold as an estimate of the title bar's font, which the widget
    // does not expose.
    QFont bold = w->font();
    bold.setBold(true);
    title = QFontMetrics(bold).horizontalAdvance(w->windowTitle());
    width = w->width();
    static_cast<QDialog*>(w)->reject();
  });
  // The prompt is one letter and the preset is empty, so the content gives the box little reason
  // to be wide; the caption has to.
  dialogs.Input(W("Новый Акт-Наряд"), W("N"), "");
  EXPECT_GT(title, 0);
  // A title bar holds an icon and three buttons besides the caption, about 24 pixels each.
  EXPECT_GE(width, title + 4 * 24) << "no room for the title bar's icon and buttons";
}

TEST(AboutBox, TextIsCentred) {
  TAboutBox about;
  about.show();
  // The paragraph's lines exist only once the text has been laid out at its real width, hence the
  // wait for the window to be shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  const QTextBlock first = about.Memo->document()->firstBlock();
  ASSERT_TRUE(first.isValid());
  // Every line of the first paragraph starts half its spare room in. Which
  // line has room depends on the font's widths: under Wine the first is full.
  qreal most_room = 0;
  for (int i = 0; i < first.layout()->lineCount(); ++i) {
    const QTextLine line = first.layout()->lineAt(i);
    const qreal room = line.width() - line.naturalTextWidth();
    most_room = std::max(most_room, room);
    EXPECT_NEAR(line.cursorToX(line.textStart()), line.x() + room / 2, 1) << "line " << i;
  }
  // A full line passes the check above whatever its alignment. At least one line must have more
  // than 10 to spare, where left-aligned text would be off by over 5 against a tolerance of 1.
  EXPECT_GT(most_room, 10);
}

// The font dialog opens on the printing font as the system found it; OK
// without a change gives back that very font, never another style.
TEST(QtFontChooser, OkWithoutAChangeKeepsTheFontAndItsStyle) {
#ifdef Q_OS_WIN
  GTEST_SKIP() << "Qt's font dialog: on Windows the system's own is shown (FontDialogTest)";
#endif
  app::QtFontChooser fonts;
  QFont bold = app::FixedPitchFont(15);
  bold.setBold(true);
  for (const QFont& initial : {app::FixedPitchFont(15), bold}) {
    QString family, style;
    WhenModal([&](QWidget* w) {
      auto* dialog = qobject_cast<QFontDialog*>(w);
      ASSERT_NE(dialog, nullptr);
      family = dialog->currentFont().family();
      style = QFontDatabase::styleString(dialog->currentFont());
      dialog->accept();
    });
    const std::optional<app::ChosenFont> chosen = fonts.Choose(initial, nullptr);
    ASSERT_TRUE(chosen.has_value());
    // QFontInfo names the font the system actually matched, which may differ from the family the
    // QFont asks for; the dialog must open on the matched one.
    EXPECT_EQ(family, QFontInfo(initial).family());
    EXPECT_EQ(style, QFontInfo(initial).styleName());
    // The result is compared with the font as requested, not as matched: an unchanged choice must
    // not swap the request for the family the system put in its place.
    EXPECT_EQ(chosen->font, initial);
    EXPECT_FALSE(chosen->font.italic());
    EXPECT_EQ(chosen->font.bold(), initial.bold());
    EXPECT_FALSE(chosen->color.has_value());
  }
}

TEST(QtFontChooser, AnotherStyleOrSizeIsTaken) {
#ifdef Q_OS_WIN
  GTEST_SKIP() << "Qt's font dialog: on Windows the system's own is shown (FontDialogTest)";
#endif
  app::QtFontChooser fonts;
  const QFont initial = app::FixedPitchFont(15);
  const QString family = QFontInfo(initial).family();
  const QStringList styles = QFontDatabase::styles(family);
  QString bold_style;
  // Style names differ between fonts, so the bold upright one is looked up instead of being
  // assumed; if several fit, the last is used.
  for (const QString& s : styles)
    if (QFontDatabase::bold(family, s) && !QFontDatabase::italic(family, s)) bold_style = s;
  if (bold_style.isEmpty()) GTEST_SKIP() << family.toStdString() << " has no bold style here";
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFontDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    QFont f = dialog->currentFont();
    f.setStyleName(bold_style);
    f.setPointSize(20);
    dialog->setCurrentFont(f);
    dialog->accept();
  });
  const std::optional<app::ChosenFont> chosen = fonts.Choose(initial, nullptr);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->font.family(), family);
  EXPECT_TRUE(chosen->font.bold());
  EXPECT_FALSE(chosen->font.italic());
  EXPECT_EQ(chosen->font.pointSize(), 20);

  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  // Cancel gives nullopt and not the initial font, which is what OK without a change returns.
  EXPECT_EQ(fonts.Choose(initial, nullptr), std::nullopt);
}

}  // namespace
}  // namespace kw::test
