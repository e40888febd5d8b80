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

std::vector<FolderLine> FolderLines(const std::string& current,
                                    std::vector<std::string> subfolders) {
  std::vector<FolderLine> lines;
  std::string prefix;
  std::string name;
  size_t i = 0;
  // The root: a leading separator (POSIX "/", a UNC start) or a drive "C:\".
  if (!current.empty() && kw::IsDirSep(current[0])) {
    while (i < current.size() && kw::IsDirSep(current[i])) prefix += current[i++];
    lines.push_back({prefix, 0, true, prefix});
  }
  for (; i <= current.size(); ++i) {
    if (i == current.size() || kw::IsDirSep(current[i])) {
      if (!name.empty()) {
        prefix += name;
        prefix += kw::kDirSep;
        const bool drive = lines.empty() && name.size() == 2 && name[1] == ':';
        lines.push_back(
            {drive ? name + kw::kDirSep : name, static_cast<int>(lines.size()), true, prefix});
        name.clear();
      }
    } else {
      name += current[i];
    }
  }
  const int level = static_cast<int>(lines.size());
  lines.reserve(lines.size() + subfolders.size());
  for (auto& sub : subfolders) lines.push_back({std::move(sub), level, false, {}});
  return lines;
}

std::string LineFolder(const std::vector<FolderLine>& lines, std::size_t i) {
  if (i >= lines.size()) return {};
  const FolderLine& line = lines[i];
  if (line.path_level) return line.folder;
  std::string base = line.level > 0 ? lines[line.level - 1].folder : std::string();
  return base + line.name + kw::kDirSep;
}

ActListModel::ActListModel(QObject* parent) : QAbstractListModel(parent) {
  open_icon_ = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
  closed_icon_ = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
}

void ActListModel::SetLines(std::vector<FolderLine> lines) {
  beginResetModel();
  lines_ = std::move(lines);
  endResetModel();
}

const FolderLine* ActListModel::Line(int row) const {
  if (row < 0 || row >= static_cast<int>(lines_.size())) return nullptr;
  return &lines_[row];
}

std::string ActListModel::Folder(int row) const {
  return row < 0 ? std::string() : LineFolder(lines_, static_cast<std::size_t>(row));
}

int ActListModel::CurrentFolderRow() const {
  int row = -1;
  for (int i = 0; i < static_cast<int>(lines_.size()) && lines_[i].path_level; ++i) row = i;
  return row;
}

int ActListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant ActListModel::data(const QModelIndex& index, int role) const {
  const FolderLine* line = Line(index.row());
  if (!line) return {};
  switch (role) {
    case Qt::DisplayRole:
      return line->Text();
    case Qt::DecorationRole:
      return line->path_level ? open_icon_ : closed_icon_;
    case kLevelRole:
      return line->level;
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
  size.setWidth(16);
  return size;
}

void PathLabel::Elide() {
  const QString shown = fontMetrics().elidedText(path_, Qt::ElideMiddle, qMax(16, width()));
  if (shown != text()) setText(shown);
}

}  // namespace kw::app
