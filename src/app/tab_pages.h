// A tab set that repaints only what moved when a page asks for a new layout.
#pragma once

#include <QTabWidget>

namespace kw::app {

// Qt repaints a whole tab widget whenever anything on its pages asks for a
// new layout (a label's text, a table's scroll bar); for the outer pages that
// is the whole window. Only a real move of the tab bar or the pages needs it.
class TabPages : public QTabWidget {
 public:
  using QTabWidget::QTabWidget;

 protected:
  bool event(QEvent* event) override;
};

}  // namespace kw::app
