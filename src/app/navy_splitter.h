// The window's splitters: navy handles, three pixels wide, panes that never collapse.
#pragma once

#include <QSplitter>

namespace kw::app {

// Handles painted directly: a style sheet would put every widget below the
// splitter through the slow style-sheet machinery.
class NavySplitter : public QSplitter {
 public:
  explicit NavySplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  QSplitterHandle* createHandle() override;
};

}  // namespace kw::app
