// The main window on a fresh program folder, with scripted dialogs, a
// recording printer and a scripted font dialog.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/act_grid.h"
#include "app/font_chooser.h"
#include "app/main_window.h"
#include "app/page_memo.h"
#include "app/page_printer.h"
#include "app/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "util/clock.h"
#include "util/ini.h"

namespace kw::test {

// Records every page and preview handed to it; a job can be made to fail.
class RecordingPrinter : public app::PagePrinter {
 public:
  struct Job {
    QStringList lines;
    QFont font;
  };
  bool available = true;
  int fail_job = 0;  // 1-based job number that reports an error; 0: none
  std::vector<Job> jobs;

  std::vector<app::TextPages> previews;
  QString preview_error;                  // what a print from the preview reports
  std::vector<app::TextPages> documents;  // each document printed whole, its sheets included

  bool Available() override { return available; }
  QString Preview(const app::TextPages& doc, QWidget*) override {
    previews.push_back(doc);
    return preview_error;
  }
  QString PrintDocument(const app::TextPages& doc) override {
    documents.push_back(doc);
    return PagePrinter::PrintDocument(doc);
  }
  QString PrintPage(const QStringList& lines, const QFont& font) override {
    jobs.push_back({lines, font});
    if (static_cast<int>(jobs.size()) == fail_job) return QStringLiteral("paper jam");
    return {};
  }
};

class ScriptedFontChooser : public app::FontChooser {
 public:
  std::deque<std::optional<app::ChosenFont>> answers;
  std::vector<QFont> offered;

  std::optional<app::ChosenFont> Choose(const QFont& initial, QWidget*) override {
    offered.push_back(initial);
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// Keeps processing events until `done` holds or `ms` pass.
// Spins the event loop until `done` holds or `ms` have passed on the clock
// (measured: on a busy machine each wait lasts longer than asked). The limit
// only decides how long a failing test takes, so it is generous.
inline bool WaitFor(const std::function<bool()>& done, int ms = 30000) {
  const QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return done();
    QTest::qWait(10);
  }
  return true;
}

inline QString Q(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Key presses carrying `text` one character at a time (QTest::keyClicks
// knows only ASCII).
inline void TypeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    const bool ascii = ch.unicode() < 0x80 && ch.isLetterOrNumber();
    const Qt::Key key = ascii ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), Qt::NoModifier);
  }
}

// A double click as the platform delivers it: press, release, double click, release.
inline void DoubleClick(QWidget* widget, QPoint at) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// Puts two pages into the memos as the user would after composing.
inline void SetPages(TForm1& form, const char* page1, const char* page2) {
  form.EnsurePages();  // the print page is made when first opened
  form.findChild<app::PageMemo*>("PrintAct1")->setPlainText(Q(page1));
  form.findChild<app::PageMemo*>("PrintAct2")->setPlainText(Q(page2));
}

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClockForTesting([] { return DateTime{2002, 3, 1, 9, 30, 15}; });
  }

  void TearDown() override {
    form.reset();
    SetClockForTesting({});
  }

  // Creates the window without running the event loop, so its timer has not
  // ticked yet whatever the machine's speed.
  void Create() {
    form = std::make_unique<TForm1>(std::make_unique<Session>(dir.path(), dialogs), printer, fonts);
  }
  // Creates and shows the window; `start` runs the first timer tick at once.
  void Open(bool start = true) {
    Create();
    Show();
    if (start && !HasFatalFailure()) form->Timer1Timer();
  }
  void Show() {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  // A control by name; pages not opened yet are made first, as opening them would.
  template <typename T = QWidget>
  T* Find(const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    if (!w) {
      form->EnsurePages();
      w = form->findChild<T*>(QString::fromLatin1(name));
    }
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  app::ActGrid* Grid(const char* name) { return Find<app::ActGrid>(name); }

  // The last message or error shown, and the last dialog of any kind.
  std::string LastMessage() const {
    const auto messages = dialogs.Messages();
    return messages.empty() ? "<none>" : messages.back();
  }
  std::string LastShown() const { return dialogs.shown.empty() ? "<none>" : dialogs.shown.back(); }

  std::string Path(const std::string& relative) const { return dir.path() + relative; }
  std::string Ini() const { return dir.path() + "Kelvor_W.ini"; }
  std::string Setting(const char* key) const {
    return IniReadString(Ini(), "DEFAULT", key, "<missing>");
  }

  // A new act-order through the new-act button and its input dialog.
  void NewAct(const char* number) {
    dialogs.inputs.push_back(W(number));
    QTest::mouseClick(Find<QWidget>("BitBtn1"), Qt::LeftButton);
  }

  // Types into a cell as the user does: select it, open its editor, type, Enter.
  void TypeIntoCell(app::ActGrid* grid, int row, int col, const char* text, bool commit = true) {
    grid->setFocus();
    const QRect rect = grid->visualItemRect(grid->item(row, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    grid->editItem(grid->item(row, col));
    QLineEdit* editor = grid->CellEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    TypeText(editor, Q(text));
    if (commit) QTest::keyClick(editor, Qt::Key_Return);
  }

  QString CellText(app::ActGrid* grid, int row, int col) {
    QTableWidgetItem* it = grid->item(row, col);
    return it ? it->text() : QString();
  }

  TempDir dir;
  ScriptedDialogs dialogs;
  RecordingPrinter printer;
  ScriptedFontChooser fonts;
  std::unique_ptr<TForm1> form;
};

}  // namespace kw::test
