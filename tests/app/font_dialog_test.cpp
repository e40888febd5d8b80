// The printing font's real dialog, answered as soon as it opens: on Windows
// the system's own dialog, elsewhere Qt's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QTimer>

#include "app/font_chooser.h"

#ifdef Q_OS_WIN
#include <windows.h>
// after windows.h, which they need
#include <commdlg.h>
#include <dlgs.h>
#endif

namespace kw::test {
namespace {

// A fixed-pitch family this machine has, so the dialog can show it.
QString FixedFamily() {
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family))
      return family;
  return {};
}

struct Answer {
  bool ok = true;
  int color_index = -1;  // an entry of the colour list to pick first; -1: leave it
  bool had_effects = false;
};
Answer answer;

#ifdef Q_OS_WIN
void AnswerDialog(void* handle) {
  const HWND dialog = static_cast<HWND>(handle);
  // The effects box: strike-out, underline and the colour list.
  answer.had_effects =
      GetDlgItem(dialog, chx1) && GetDlgItem(dialog, chx2) && GetDlgItem(dialog, cmb4);
  if (answer.color_index >= 0) {
    SendDlgItemMessageW(dialog, cmb4, CB_SETCURSEL, answer.color_index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb4, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, cmb4)));
  }
  PostMessageW(dialog, WM_COMMAND, answer.ok ? IDOK : IDCANCEL, 0);
}
#endif

std::optional<app::ChosenFont> ChooseAnswered(app::QtFontChooser& chooser, const QFont& initial) {
#ifdef Q_OS_WIN
  app::SetFontDialogHookForTesting(AnswerDialog);
  auto chosen = chooser.Choose(initial, nullptr);
  app::SetFontDialogHookForTesting(nullptr);
  return chosen;
#else
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
      answer.had_effects = false;  // Qt's dialog has no colour choice
      answer.ok ? dialog->accept() : dialog->reject();
    }
  });
  timer.start(20);
  return chooser.Choose(initial, nullptr);
#endif
}

TEST(FontDialogTest, OkGivesTheOfferedFontAndCancelNothing) {
  const QString family = FixedFamily();
  if (family.isEmpty()) GTEST_SKIP() << "no fixed-pitch font on this machine";
  struct Case {
    bool bold, italic, underline, strikeout;
    int pixels;
  } cases[] = {{false, false, false, false, 15},
               {true, true, false, false, 20},
               {false, false, true, true, 12}};
  for (const Case& c : cases) {
    QFont initial(family);
    initial.setPixelSize(c.pixels);
    initial.setBold(c.bold);
    initial.setItalic(c.italic);
    initial.setUnderline(c.underline);
    initial.setStrikeOut(c.strikeout);
    app::QtFontChooser chooser;
    answer = {};
    const auto chosen = ChooseAnswered(chooser, initial);
    ASSERT_TRUE(chosen.has_value()) << c.pixels;
    EXPECT_EQ(chosen->font.family(), family);
    // Qt's own dialog gives the size in points.
    EXPECT_EQ(QFontInfo(chosen->font).pixelSize(), c.pixels);
    EXPECT_EQ(chosen->font.bold(), c.bold);
    EXPECT_EQ(chosen->font.italic(), c.italic);
    EXPECT_EQ(chosen->font.underline(), c.underline);
    EXPECT_EQ(chosen->font.strikeOut(), c.strikeout);
    // Untouched, the colour stays whatever it was.
    EXPECT_FALSE(chosen->color.has_value());

    answer = {};
    answer.ok = false;
    EXPECT_FALSE(ChooseAnswered(chooser, initial).has_value());
  }
}

#ifdef Q_OS_WIN
TEST(FontDialogTest, OnWindowsTheEffectsBoxGivesAColourThatLastsTheRun) {
  const QString family = FixedFamily();
  if (family.isEmpty()) GTEST_SKIP() << "no fixed-pitch font on this machine";
  QFont initial(family);
  initial.setPixelSize(15);
  app::QtFontChooser chooser;
  answer = {};
  answer.color_index = 1;  // the list's second colour, maroon
  const auto chosen = ChooseAnswered(chooser, initial);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_TRUE(answer.had_effects);
  ASSERT_TRUE(chosen->color.has_value());
  EXPECT_EQ(*chosen->color, QColor(128, 0, 0));

  // The next opening starts from that colour and keeps it.
  answer = {};
  const auto again = ChooseAnswered(chooser, initial);
  ASSERT_TRUE(again.has_value());
  ASSERT_TRUE(again->color.has_value());
  EXPECT_EQ(*again->color, QColor(128, 0, 0));
}
#endif

}  // namespace
}  // namespace kw::test
