// A reference list shown in a drop-down list without one Qt item per entry:
// lists run to thousands of lines, and entries are converted only when drawn.
#pragma once

#include <QAbstractListModel>
#include <cstdint>

#include "model/ref_list.h"

namespace kw::app {

class RefListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit RefListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Shows `list`; resets the view only when its entries changed since last time.
  void Show(const kw::RefList& list);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const kw::RefList* list_ = nullptr;
  std::uint64_t revision_ = 0;
  int rows_ = 0;
};

}  // namespace kw::app
