#include "app/icons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace kw::app {
namespace {

int OpaquePixels(const QPixmap& pixmap) {
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0;
  return count;
}

// Icons are drawn when first asked for; every size and the disabled look
// must still come out as a picture.
TEST(IconsTest, EveryGlyphDrawsAtTheAskedSizeAndGreysOutWhenDisabled) {
  for (int g = 0; g <= static_cast<int>(Glyph::kProgram); ++g) {
    SCOPED_TRACE(g);
    const QIcon icon = MakeIcon(static_cast<Glyph>(g));
    ASSERT_FALSE(icon.isNull());
    for (int side : {16, 20, 40}) {
      const QPixmap normal = icon.pixmap(side, side);
      EXPECT_EQ(normal.size(), QSize(side, side));
      EXPECT_GT(OpaquePixels(normal), side * side / 10);
    }
    const QImage normal = icon.pixmap(20, 20).toImage();
    const QImage disabled = icon.pixmap(20, 20, QIcon::Disabled).toImage();
    EXPECT_NE(normal, disabled);
    // A second request is served the same picture.
    EXPECT_EQ(icon.pixmap(20, 20).toImage(), normal);
  }
}

}  // namespace
}  // namespace kw::app
