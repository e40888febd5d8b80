/*
 * Draws a splitter's handles as plain navy bars: the splitter sets handle width and collapse rule
 * once, and Qt asks it for a handle as panes are added.
 */
#include "app/navy_splitter.h"

#include <QPainter>

namespace kw::app {

namespace {

class NavyHandle : public QSplitterHandle {
 public:
  using QSplitterHandle::QSplitterHandle;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 128)); }
};

}  // namespace

NavySplitter::NavySplitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent) {
  setHandleWidth(3);
  setChildrenCollapsible(false);
}

QSplitterHandle* NavySplitter::createHandle() {
  return new NavyHandle(orientation(), this);
}

}  // namespace kw::app
