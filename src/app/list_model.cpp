/*
 * Feeds a reference list to Qt views in place: Show keeps a pointer to the list, which must
 * therefore outlive its use here, and data converts single entries on request.
 */
#include "app/list_model.h"

#include "app/text.h"

namespace kw::app {

void RefListModel::Show(const kw::RefList& list) {
  if (list_ == &list && revision_ == list.revision() && rows_ == list.size()) return;
  beginResetModel();
  list_ = &list;
  revision_ = list.revision();
  // Held as a copy, so rowCount changes only within a reset.
  rows_ = list.size();
  endResetModel();
}

int RefListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

QVariant RefListModel::data(const QModelIndex& index, int role) const {
  if (!list_ || !index.isValid() || index.row() >= rows_) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return ToQt(list_->at(index.row()));
}

}  // namespace kw::app
