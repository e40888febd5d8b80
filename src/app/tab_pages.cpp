/*
 * Lets Qt handle a layout request with updates muted, then repaints only if the tab bar or the
 * page stack changed its geometry.
 */
#include "app/tab_pages.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTabBar>

namespace kw::app {

bool TabPages::event(QEvent* event) {
  if (event->type() != QEvent::LayoutRequest || !isVisible() || !updatesEnabled())
    return QTabWidget::event(event);
  QWidget* pages = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
  const QRect bar_before = tabBar()->geometry();
  const QRect pages_before = pages ? pages->geometry() : QRect();
  // The attribute is set directly because setUpdatesEnabled(true) would itself repaint the whole
  // widget.
  setAttribute(Qt::WA_UpdatesDisabled, true);
  const bool handled = QTabWidget::event(event);
  setAttribute(Qt::WA_UpdatesDisabled, false);
  if (tabBar()->geometry() != bar_before || (pages && pages->geometry() != pages_before)) update();
  return handled;
}

}  // namespace kw::app
