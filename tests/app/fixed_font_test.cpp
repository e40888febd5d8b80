// The form's font is always fixed-pitch: a missing or proportional family is
// replaced by an installed fixed-pitch one, and the replacement is said.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>

#include "app/page_memo.h"
#include "app/text.h"
#include "form_fixture.h"

namespace kw::test {
namespace {

// A family of this machine drawn as asked and not fixed-pitch, or "".
QString ProportionalFamily() {
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(family)) continue;
    QFont f(family);
    f.setPixelSize(15);
    if (QFontInfo(f).family() == family && !app::DrawsFixedPitch(f)) return family;
  }
  return {};
}

// A fixed-pitch family of this machine drawn as asked, or "".
QString FixedFamily() {
  for (const QString& family : QFontDatabase::families()) {
    QFont f(family);
    f.setPixelSize(15);
    if (QFontInfo(f).family() == family && app::DrawsFixedPitch(f)) return family;
  }
  return {};
}

TEST(FixedFontTest, AMissingOrProportionalFamilyGivesWayToAFixedPitchOne) {
  const QString fixed = FixedFamily();
  if (fixed.isEmpty()) GTEST_SKIP() << "no fixed-pitch font on this machine to fall back to";

  QFont given(fixed);
  given.setPixelSize(15);
  given.setBold(true);
  const app::FixedFontChoice same = app::EnsureFixedPitch(given);
  EXPECT_EQ(same.font, given);
  EXPECT_TRUE(same.note.isEmpty()) << same.note.toStdString();

  QFont missing(QStringLiteral("Kelvor No Such Face"));
  missing.setPixelSize(17);
  missing.setItalic(true);
  const app::FixedFontChoice instead = app::EnsureFixedPitch(missing);
  EXPECT_TRUE(app::DrawsFixedPitch(instead.font)) << instead.font.family().toStdString();
  EXPECT_EQ(QFontInfo(instead.font).family(), instead.font.family());
  EXPECT_EQ(instead.font.pixelSize(), 17);  // size and style stay
  EXPECT_TRUE(instead.font.italic());
  EXPECT_TRUE(instead.note.contains(QString::fromUtf8("«Kelvor No Such Face» не установлен")))
      << instead.note.toStdString();
  EXPECT_TRUE(instead.note.contains(instead.font.family()));

  const QString proportional = ProportionalFamily();
  if (proportional.isEmpty()) GTEST_SKIP() << "no proportional font on this machine to refuse";
  QFont serif(proportional);
  serif.setPixelSize(15);
  const app::FixedFontChoice refused = app::EnsureFixedPitch(serif);
  EXPECT_NE(refused.font.family(), proportional);
  EXPECT_TRUE(app::DrawsFixedPitch(refused.font));
  EXPECT_TRUE(refused.note.contains(QString::fromUtf8("не моноширинный")))
      << refused.note.toStdString();
}

// Without Courier New (a fresh Wine prefix) the dialog used to be handed the
// missing family. It gets the face the form prints with, at 15 pixels.
TEST_F(FormTest, TheFontDialogIsHandedTheFontThePagesPrintWith) {
  if (FixedFamily().isEmpty()) GTEST_SKIP() << "no fixed-pitch font on this machine to print with";
  Open();
  form->BitBtn10Click();  // cancelled: nothing changes
  ASSERT_EQ(fonts.offered.size(), 1u);
  const QFont offered = fonts.offered[0];
  EXPECT_EQ(offered, Find<QLabel>("LabelFontPrn")->font());
  EXPECT_EQ(offered, form->PrintFont());
  EXPECT_EQ(QFontInfo(offered).family(), offered.family());
  EXPECT_TRUE(app::DrawsFixedPitch(offered)) << offered.family().toStdString();
  EXPECT_EQ(QFontInfo(offered).pixelSize(), 15);
  EXPECT_EQ(Setting("FONT_NAME"), "<missing>");
}

TEST_F(FormTest, AProportionalFontChosenIsReplacedRecordedAndSaid) {
  const QString proportional = ProportionalFamily();
  if (proportional.isEmpty() || FixedFamily().isEmpty())
    GTEST_SKIP() << "this machine lacks a proportional or a fixed-pitch font";
  Open();
  QFont chosen(proportional);
  chosen.setPointSize(12);
  fonts.answers.push_back(app::ChosenFont{chosen, std::nullopt});
  form->BitBtn10Click();
  const QFont used = Find<QLabel>("LabelFontPrn")->font();
  EXPECT_NE(used.family(), proportional);
  EXPECT_TRUE(app::DrawsFixedPitch(used));
  EXPECT_EQ(Setting("FONT_NAME"), app::ToCp1251(used.family()));
  EXPECT_EQ(Setting("FONT_PITCH"), "fpFixed");
  EXPECT_TRUE(Find<QLabel>("LabelCheck")->text().contains(proportional));
  // The form's pages and the next dialog use it too.
  form->BitBtn10Click();
  ASSERT_EQ(fonts.offered.size(), 2u);
  EXPECT_EQ(fonts.offered[1], used);
}

}  // namespace
}  // namespace kw::test
