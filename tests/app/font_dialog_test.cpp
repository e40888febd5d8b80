// The printing font's real dialog, answered as soon as it opens: on Windows
// the system's own dialog, elsewhere Qt's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QListView>
#include <QTimer>

#include "app/font_chooser.h"
#include "app/page_memo.h"

#ifdef Q_OS_WIN
#include <windows.h>

#include <iterator>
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
  // What the dialog showed as it opened: the face and size in front and
  // every face it offered.
  QString face;
  int points = 0;
  QStringList faces;
  bool native = false;  // the desktop's dialog rather than Qt's (elsewhere than Windows)
};
Answer answer;

#ifdef Q_OS_WIN
QString DialogText(HWND dialog, int item) {
  wchar_t text[LF_FACESIZE + 8] = {};
  GetDlgItemTextW(dialog, item, text, static_cast<int>(std::size(text)));
  return QString::fromWCharArray(text);
}

void AnswerDialog(void* handle) {
  const HWND dialog = static_cast<HWND>(handle);
  answer.face = DialogText(dialog, cmb1);
  answer.points = DialogText(dialog, cmb3).toInt();
  const auto count = SendDlgItemMessageW(dialog, cmb1, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t face[LF_FACESIZE + 8] = {};
    if (SendDlgItemMessageW(dialog, cmb1, CB_GETLBTEXTLEN, i, 0) < LRESULT(std::size(face)))
      SendDlgItemMessageW(dialog, cmb1, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(face));
    answer.faces << QString::fromWCharArray(face);
  }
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
      answer.native = !dialog->testOption(QFontDialog::DontUseNativeDialog);
      answer.face = dialog->currentFont().family();
      answer.points = dialog->currentFont().pointSize();
      // The family list is the one of its three lists that holds the family in front.
      for (const QListView* list : dialog->findChildren<QListView*>()) {
        QStringList entries;
        for (int row = 0; row < list->model()->rowCount(); ++row)
          entries << list->model()->index(row, 0).data().toString();
        if (entries.contains(answer.face)) answer.faces = entries;
      }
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

// Families this machine draws as asked: fixed-pitch ones and proportional
// ones, told apart by measuring their letters, not by their flag.
struct Families {
  QStringList fixed, proportional;
};
Families MeasuredFamilies() {
  Families out;
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(family)) continue;
    QFont f(family);
    f.setPixelSize(15);
    if (QFontInfo(f).family() != family) continue;
    (app::DrawsFixedPitch(f) ? out.fixed : out.proportional) << family;
  }
  return out;
}

// The size in whole points the dialog shows for a height of `pixels`.
int DialogPoints(int pixels) {
#ifdef Q_OS_WIN
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
#else
  const int dpi = 96;  // Qt's dialog without a parent window
#endif
  return qRound(pixels * 72.0 / dpi);
}

// A fresh Wine prefix has no Courier New: the dialog used to open on some
// other face at size 6. It opens on the face the form prints with, at its size.
TEST(FontDialogTest, OpensOnTheFaceTheFormPrintsWithAtItsSize) {
  const Families families = MeasuredFamilies();
  if (families.fixed.isEmpty()) GTEST_SKIP() << "no fixed-pitch font on this machine to print with";
  QStringList given{QStringLiteral("Kelvor No Such Face"), families.fixed.first()};
  if (!families.proportional.isEmpty()) given << families.proportional.first();
  for (const QString& family : given) {
    for (const int pixels : {15, 20}) {
      SCOPED_TRACE(family.toStdString() + " " + std::to_string(pixels));
      QFont initial(family);
      initial.setPixelSize(pixels);
      const QFont used = app::EnsureFixedPitch(initial).font;
      ASSERT_TRUE(app::DrawsFixedPitch(used));
      app::QtFontChooser chooser;
      answer = {};
      const auto chosen = ChooseAnswered(chooser, initial);
      EXPECT_EQ(answer.face.toStdString(), used.family().toStdString());
      EXPECT_EQ(answer.points, DialogPoints(pixels));
      // OK unchanged: the face in use, at its height.
      ASSERT_TRUE(chosen.has_value());
      EXPECT_EQ(chosen->font.family().toStdString(), used.family().toStdString());
      EXPECT_EQ(QFontInfo(chosen->font).pixelSize(), pixels);
    }
  }
}

// The form's columns need a fixed-pitch face: the dialog lists no other,
// whatever fonts the machine has.
TEST(FontDialogTest, OffersFixedPitchFamiliesOnly) {
  const Families families = MeasuredFamilies();
  if (families.fixed.isEmpty() || families.proportional.isEmpty())
    GTEST_SKIP() << "this machine lacks a fixed-pitch or a proportional font to tell apart ("
                 << families.fixed.size() << " fixed, " << families.proportional.size()
                 << " proportional)";
  QFont initial(families.fixed.first());
  initial.setPixelSize(15);
  app::QtFontChooser chooser;
  answer = {};
  answer.ok = false;
  EXPECT_FALSE(ChooseAnswered(chooser, initial).has_value());
  EXPECT_FALSE(answer.native);
  ASSERT_FALSE(answer.faces.isEmpty());
  EXPECT_TRUE(answer.faces.contains(families.fixed.first()))
      << answer.faces.join(u',').toStdString();
  for (const QString& family : families.proportional)
    EXPECT_FALSE(answer.faces.contains(family)) << family.toStdString();
  // Every face offered that Qt draws is drawn fixed-pitch.
  int measured = 0;
  for (const QString& face : answer.faces) {
    QFont f(face);
    f.setPixelSize(15);
    if (QFontInfo(f).family() != face) continue;
    ++measured;
    EXPECT_TRUE(app::DrawsFixedPitch(f)) << face.toStdString();
  }
  EXPECT_GT(measured, 0);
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
