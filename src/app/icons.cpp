/*
 * Paints the button pictures with QPainter on a grid of 20 by 20 units, so one set of coordinates
 * serves every icon size. MakeIcon wraps a glyph in a GlyphEngine, and Qt asks that engine for
 * pixmaps. Its paint and pixmap both go to scaledPixmap, which looks in the engine's cache and, on
 * a miss, scales a painter to the grid, runs Draw and stores the result. Draw composes a picture
 * from the small helpers and its own shapes; the helpers leave their pen and brush set, so code
 * after them sets its own.
 */
#include "app/icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace kw::app {

namespace {

// Side of the drawing grid in units, not pixels: in a pixmap 40 pixels wide one unit covers two
// pixels.
constexpr int kSize = 20;

// The top right corner is cut by 4 units. For a sheet at (4.5, 2.5) of 11 by 15 the cut runs from
// (11.5, 2.5) to (15.5, 6.5). The halves in the coordinates put a line one unit wide on whole
// pixels at size 20.
void Sheet(QPainter& p, QRectF r, QColor fill = Qt::white) {
  QPainterPath path;
  const qreal fold = 4;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - fold, r.top());
  path.lineTo(r.right(), r.top() + fold);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(fill);
  p.drawPath(path);
  p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
  p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// count is an upper limit, as lines that come too near the bottom are dropped. With top 6.5 and
// bottom 18.5 the lines fall at 11.5 and 14.5; the third, at 17.5, is past 16.5 and ends the loop.
void TextLines(QPainter& p, QRectF r, int count) {
  p.setPen(QPen(QColor(90, 90, 160), 1));
  for (int i = 0; i < count; ++i) {
    const qreal y = r.top() + 5 + i * 3;
    if (y > r.bottom() - 2) break;
    p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
  }
}

void Floppy(QPainter& p) {
  p.setPen(QPen(QColor(20, 20, 80), 1));
  p.setBrush(QColor(40, 60, 160));
  p.drawRect(QRectF(3.5, 3.5, 13, 13));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(6.5, 3.5, 7, 5));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(5.5, 11.5, 9, 5));
}

void Printer(QPainter& p) {
  p.setPen(QPen(QColor(50, 50, 50), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(6.5, 2.5, 7, 6));
  p.setBrush(QColor(170, 170, 170));
  p.drawRoundedRect(QRectF(2.5, 8.5, 15, 6), 1, 1);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(5.5, 12.5, 9, 5));
  // A point takes its colour from the pen, not the brush.
  p.setPen(QColor(0, 160, 0));
  p.drawPoint(QPointF(15, 10));
}

void Arrow(QPainter& p, QPointF from, QPointF to, QColor color) {
  p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
  const QPointF d = to - from;
  // At least 1, so that equal end points do not divide by zero.
  const qreal len = std::max(1.0, std::hypot(d.x(), d.y()));
  const QPointF u = d / len;
  const QPointF n(-u.y(), u.x());
  // Each barb goes 4 units back along the shaft and 3 to one side. An arrow from (9, 10) to (18,
  // 10) has u = (1, 0) and n = (0, 1), so its barbs end at (14, 13) and (14, 7).
  p.drawLine(to, to - u * 4 + n * 3);
  p.drawLine(to, to - u * 4 - n * 3);
}

// Expects a painter already scaled to the grid. There is no default case, so a compiler that
// checks enum switches can point out a glyph without a picture; such a glyph would stay
// transparent.
void Draw(QPainter& p, Glyph glyph) {
  switch (glyph) {
    case Glyph::kNewAct:
      Sheet(p, QRectF(4.5, 2.5, 11, 15));
      p.setPen(QPen(QColor(230, 170, 0), 2));
      p.drawLine(QPointF(14, 12), QPointF(14, 18));
      p.drawLine(QPointF(11, 15), QPointF(17, 15));
      break;
    case Glyph::kCopyAct:
      // The grey sheet goes first, since the white one has to cover part of it.
      Sheet(p, QRectF(2.5, 2.5, 10, 12), QColor(230, 230, 230));
      Sheet(p, QRectF(7.5, 6.5, 10, 12));
      TextLines(p, QRectF(7.5, 6.5, 10, 12), 3);
      break;
    case Glyph::kSave:
      Floppy(p);
      break;
    case Glyph::kExport:
      Floppy(p);
      Arrow(p, QPointF(9, 10), QPointF(18, 10), QColor(0, 140, 0));
      break;
    case Glyph::kDelete:
      p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(5, 5), QPointF(15, 15));
      p.drawLine(QPointF(15, 5), QPointF(5, 15));
      break;
    case Glyph::kEditPosition:
      p.setPen(QPen(QColor(60, 60, 60), 1));
      p.setBrush(QColor(240, 200, 80));
      p.drawPolygon(QPolygonF(
          {QPointF(4, 16), QPointF(5, 12), QPointF(14, 3), QPointF(17, 6), QPointF(8, 15)}));
      break;
    case Glyph::kFillHours:
      p.setPen(QPen(QColor(60, 60, 60), 1));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(2.5, 2.5, 15, 15));
      for (int i = 1; i < 3; ++i) {
        p.drawLine(QPointF(2.5, 2.5 + i * 5), QPointF(17.5, 2.5 + i * 5));
      }
      p.drawLine(QPointF(8.5, 2.5), QPointF(8.5, 17.5));
      Arrow(p, QPointF(13, 4), QPointF(13, 16), QColor(0, 120, 200));
      break;
    case Glyph::kFillRoster:
      // A list of people with an arrow into it.
      Sheet(p, QRectF(6.5, 2.5, 11, 15));
      TextLines(p, QRectF(6.5, 2.5, 11, 15), 4);
      p.setPen(QPen(QColor(60, 60, 60), 1));
      p.setBrush(QColor(240, 200, 80));
      p.drawEllipse(QRectF(1.5, 3.5, 5, 5));
      // Qt counts angles in sixteenths of a degree, so 180 * 16 is a half turn: the upper half of
      // the ellipse, as shoulders.
      p.drawChord(QRectF(0.5, 8.5, 7, 8), 0, 180 * 16);
      Arrow(p, QPointF(3, 16), QPointF(9, 16), QColor(0, 120, 200));
      break;
    case Glyph::kCompose:
      Sheet(p, QRectF(3.5, 2.5, 13, 15));
      TextLines(p, QRectF(3.5, 2.5, 13, 15), 4);
      p.setPen(QPen(QColor(200, 120, 0), 1));
      p.drawText(QRectF(3.5, 9, 13, 9), Qt::AlignCenter, QStringLiteral("@"));
      break;
    case Glyph::kNotepad:
      Sheet(p, QRectF(3.5, 2.5, 13, 15), QColor(255, 255, 210));
      TextLines(p, QRectF(3.5, 2.5, 13, 15), 4);
      break;
    case Glyph::kFont: {
      QFont f(QStringLiteral("Serif"));
      f.setStyleHint(QFont::Serif);  // Windows has no face of that name
      // The size is in grid units because the painter is scaled, so the letter grows with the
      // icon.
      f.setPixelSize(16);
      f.setBold(true);
      p.setFont(f);
      p.setPen(QColor(20, 20, 120));
      p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("A"));
      break;
    }
    case Glyph::kPrint:
      Printer(p);
      break;
    case Glyph::kRelayPrint:
      Printer(p);
      Arrow(p, QPointF(1, 4), QPointF(7, 4), QColor(0, 140, 0));
      break;
    case Glyph::kPreview:
      Sheet(p, QRectF(2.5, 2.5, 11, 14));
      TextLines(p, QRectF(2.5, 2.5, 11, 14), 3);
      p.setPen(QPen(QColor(40, 40, 40), 1.5));
      // Alpha 180 of 255 lets the sheet's lines show through the lens.
      p.setBrush(QColor(200, 230, 255, 180));
      p.drawEllipse(QRectF(8, 8, 7, 7));
      p.setPen(QPen(QColor(40, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(14.5, 14.5), QPointF(18, 18));
      break;
    case Glyph::kPdf:
      Sheet(p, QRectF(3.5, 2.5, 13, 15));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(200, 30, 30));
      p.drawRect(QRectF(1.5, 10, 17, 6));
      // Three white bars stand for the letters: no font is loaded for a picture.
      p.setBrush(Qt::white);
      for (int i = 0; i < 3; ++i) p.drawRect(QRectF(3.5 + i * 5, 11.5, 3.5, 3));
      break;
    case Glyph::kCalculator:
      p.setPen(QPen(QColor(60, 60, 60), 1));
      p.setBrush(QColor(210, 210, 210));
      p.drawRoundedRect(QRectF(4.5, 2.5, 11, 15), 1, 1);
      p.setBrush(QColor(180, 230, 180));
      p.drawRect(QRectF(6.5, 4.5, 7, 3));
      p.setBrush(Qt::white);
      // The keys stand 2.5 units apart, with left edges at 6.5, 9 and 11.5.
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) p.drawRect(QRectF(6.5 + c * 2.5, 9.5 + r * 2.5, 1.5, 1.5));
      break;
    case Glyph::kAbout:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(30, 90, 200));
      p.drawEllipse(QRectF(2, 2, 16, 16));
      // The "i" drawn, not written: a font for one letter would be loaded at start.
      p.setBrush(Qt::white);
      // Dot and stem are both centred on x = 10: 8.6 + 1.4 and 8.8 + 1.2.
      p.drawEllipse(QRectF(8.6, 4.6, 2.8, 2.8));
      p.drawRoundedRect(QRectF(8.8, 8.6, 2.4, 7), 0.8, 0.8);
      break;
    case Glyph::kBin: {
      // A bin with its lid: what is in it can be taken out again.
      p.setPen(QPen(QColor(40, 60, 40), 1));
      p.setBrush(QColor(120, 170, 120));
      QPainterPath body;
      body.moveTo(5, 6.5);
      body.lineTo(15, 6.5);
      body.lineTo(13.5, 17.5);
      body.lineTo(6.5, 17.5);
      body.closeSubpath();
      p.drawPath(body);
      p.drawRect(QRectF(3.5, 3.5, 13, 2));
      p.drawLine(QPointF(8.5, 8.5), QPointF(8.5, 15.5));
      p.drawLine(QPointF(11.5, 8.5), QPointF(11.5, 15.5));
      break;
    }
    case Glyph::kHelp:
      // An open book.
      p.setPen(QPen(QColor(60, 60, 60), 1));
      p.setBrush(QColor(250, 250, 235));
      p.drawRect(QRectF(2.5, 4.5, 7.5, 11));
      p.drawRect(QRectF(10, 4.5, 7.5, 11));
      p.setPen(QPen(QColor(30, 90, 200), 1));
      // Gives lines at 7.5, 10 and 12.5. These values are exact in binary, so the floating-point
      // loop does not drift.
      for (qreal y = 7.5; y < 14; y += 2.5) {
        p.drawLine(QPointF(4, y), QPointF(8.5, y));
        p.drawLine(QPointF(11.5, y), QPointF(16, y));
      }
      break;
    case Glyph::kProgram:
      Sheet(p, QRectF(3.5, 2.5, 13, 15), QColor(255, 250, 230));
      TextLines(p, QRectF(3.5, 2.5, 13, 15), 3);
      p.setPen(QPen(QColor(160, 0, 0), 2));
      p.drawLine(QPointF(10, 8), QPointF(10, 16));
      p.drawLine(QPointF(7, 13), QPointF(10, 16));
      p.drawLine(QPointF(13, 13), QPointF(10, 16));
      break;
  }
}

// Draws a glyph when a size of it is first asked for: most buttons sit on
// pages not shown yet, and drawing all of them would slow the start.
class GlyphEngine : public QIconEngine {
 public:
  explicit GlyphEngine(Glyph glyph) : glyph_(glyph) {}

  // The copy gets the glyph but an empty cache, and draws again when asked.
  QIconEngine* clone() const override { return new GlyphEngine(glyph_); }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // The screen's pixel ratio goes into the request, so the picture is drawn in real pixels and
    // stays sharp.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, ratio));
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  // size is multiplied by scale to get pixels: 20 by 20 at a ratio of 2 is drawn as 40 by 40. The
  // state has no name here because on and off look alike.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
    const QSize pixels = size * scale;
    const auto key = std::make_tuple(pixels.width(), pixels.height(), static_cast<int>(mode));
    if (auto found = cache_.find(key); found != cache_.end()) return found->second;
    QPixmap pixmap(pixels);
    // A new pixmap's contents are undefined, so it has to be cleared before anything is drawn on
    // it.
    pixmap.fill(Qt::transparent);
    {
      // The block ends the painter before the style reads the pixmap below.
      QPainter p(&pixmap);
      p.setRenderHint(QPainter::Antialiasing);
      p.scale(qreal(pixels.width()) / kSize, qreal(pixels.height()) / kSize);
      Draw(p, glyph_);
    }
    // The style derives the disabled, active and selected looks from the normal picture, using the
    // application's palette.
    if (mode != QIcon::Normal) {
      QStyleOption option;
      option.palette = QApplication::palette();
      pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
    }
    // Set after drawing, which works in raw pixels; from here on 40 pixels at a ratio of 2 count
    // as 20.
    pixmap.setDevicePixelRatio(scale);
    cache_.emplace(key, pixmap);
    return pixmap;
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {QSize(kSize, kSize), QSize(2 * kSize, 2 * kSize)};
  }

  // The largest square that fits, as the grid is square: 32 by 24 gives 24 by 24.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    return QSize(side, side);
  }

 private:
  Glyph glyph_;
  std::map<std::tuple<int, int, int>, QPixmap> cache_;
};

}  // namespace

QIcon MakeIcon(Glyph glyph) {
  // QIcon takes ownership of the engine and deletes it.
  return QIcon(new GlyphEngine(glyph));
}

}  // namespace kw::app
