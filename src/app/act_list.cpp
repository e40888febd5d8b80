/*
 * Turns the current folder's path and its subfolders into the lines of an indented list, and
 * shortens a path to fit a label. A listing is split up once, when it is built; the model then
 * makes each line on request, and the delegate reads the line's level back from the model to
 * indent it. Path levels come first and subfolders after, so a row below the number of path levels
 * is a path level. The label works apart from the list.
 */
#include "app/act_list.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "app/text.h"
#include "util/platform.h"

namespace kw::app {

QString FolderLine::Text() const {
  return ToQt(name);
}

FolderListing::FolderListing(const std::string& current, std::vector<std::string> subfolders)
    : subfolders_(std::move(subfolders)) {
  std::string prefix;
  std::string name;
  size_t i = 0;
  // The root: a leading separator (POSIX "/", a UNC start) or a drive "C:\".
  if (!current.empty() && kw::IsDirSep(current[0])) {
    while (i < current.size() && kw::IsDirSep(current[i])) prefix += current[i++];
    path_.push_back({prefix, 0, true});
    path_folders_.push_back(prefix);
  }
  // Goes one step past the last character, so a final name with no separator after it still
  // counts; the empty name between doubled separators is skipped. With backslashes,
  // "C:\Acts\2024\" gives "C:\" at level 0, "Acts" at 1 and "2024" at 2, and its subfolders get
  // level 3.
  for (; i <= current.size(); ++i) {
    if (i == current.size() || kw::IsDirSep(current[i])) {
      if (!name.empty()) {
        prefix += name;
        prefix += kw::kDirSep;
        const bool drive = path_.empty() && name.size() == 2 && name[1] == ':';
        path_.push_back({drive ? name + kw::kDirSep : name, static_cast<int>(path_.size()), true});
        path_folders_.push_back(prefix);
        name.clear();
      }
    } else {
      name += current[i];
    }
  }
}

FolderLine FolderListing::Line(std::size_t i) const {
  if (i < path_.size()) return path_[i];
  return {subfolders_[i - path_.size()], static_cast<int>(path_.size()), false};
}

std::string FolderListing::Folder(std::size_t i) const {
  if (i < path_.size()) return path_folders_[i];
  // Line has no such check: its callers must keep the index below size(), as data does.
  if (i >= size()) return {};
  const std::string base = path_folders_.empty() ? std::string() : path_folders_.back();
  return base + subfolders_[i - path_.size()] + kw::kDirSep;
}

ActListModel::ActListModel(QObject* parent) : QAbstractListModel(parent) {
  open_icon_ = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
  closed_icon_ = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
}

void ActListModel::SetListing(FolderListing listing) {
  beginResetModel();
  listing_ = std::move(listing);
  endResetModel();
}

std::string ActListModel::Folder(int row) const {
  return row < 0 ? std::string() : listing_.Folder(static_cast<std::size_t>(row));
}

int ActListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(listing_.size());
}

QVariant ActListModel::data(const QModelIndex& index, int role) const {
  if (index.row() < 0 || static_cast<std::size_t>(index.row()) >= listing_.size()) return {};
  const FolderLine line = listing_.Line(static_cast<std::size_t>(index.row()));
  switch (role) {
    case Qt::DisplayRole:
      return line.Text();
    case Qt::DecorationRole:
      return line.path_level ? open_icon_ : closed_icon_;
    case kLevelRole:
      return line.level;
    default:
      return {};
  }
}

void FolderLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  QStyleOptionViewItem indented = option;
  const int indent = 10 * index.data(ActListModel::kLevelRole).toInt();
  indented.rect.setLeft(option.rect.left() + indent);
  QStyledItemDelegate::paint(painter, indented, index);
}

QSize FolderLineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // The same indent as in paint, 30 pixels at level 3, so the shifted text still has its full
  // width.
  size.setWidth(size.width() + 10 * index.data(ActListModel::kLevelRole).toInt());
  size.setHeight(16);
  return size;
}

void PathLabel::SetPath(const QString& path) {
  path_ = path;
  setToolTip(path);
  Elide();
}

void PathLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

QSize PathLabel::minimumSizeHint() const {
  QSize size = QLabel::minimumSizeHint();
  // A label's own minimum is as wide as its text, which would keep a layout from narrowing it to
  // where Elide is needed.
  size.setWidth(16);
  return size;
}

void PathLabel::Elide() {
  const QString shown = fontMetrics().elidedText(path_, Qt::ElideMiddle, qMax(16, width()));
  // Shortened from path_, not from the text shown, so widening brings letters back; unchanged text
  // is not set again during a resize.
  if (shown != text()) setText(shown);
}

}  // namespace kw::app
