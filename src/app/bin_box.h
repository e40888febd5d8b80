// The recycle bin's window: the deleted act-orders, newest first, to bring
// one back or to empty the bin.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "format/recycle_bin.h"

class QPushButton;
class QTableWidget;

class TBinBox : public QDialog {
  Q_OBJECT
 public:
  struct Commands {
    std::function<std::vector<kw::BinItem>()> items;
    std::function<bool(const kw::BinItem&)> restore;  // true when it came back
    std::function<void()> empty;
  };
  TBinBox(Commands commands, QWidget* parent = nullptr);

  // Reads the bin again.
  void Refresh();

  QTableWidget* Items = nullptr;
  QPushButton* Restore = nullptr;
  QPushButton* Empty = nullptr;

 private:
  Commands commands_;
  std::vector<kw::BinItem> shown_;
};
