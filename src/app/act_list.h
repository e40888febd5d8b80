// The act list: the current folder's path from the root down, one line per
// level, then the current folder's subfolders. A model rather than one item
// widget per line, so a register of thousands of act folders stays quick.
#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QLabel>
#include <QStyledItemDelegate>
#include <string>
#include <vector>

namespace kw::app {

struct FolderLine {
  std::string name;  // Windows-1251; turned into text only when the line is drawn
  QString Text() const;
  int level = 0;
  bool path_level = false;  // a level of the current folder's path, not a subfolder
  // Windows-1251, ending in the separator; path levels only: thousands of
  // subfolder lines need not carry the whole path each.
  std::string folder;
};

// The lines for `current` (Windows-1251, ending in the separator) and its subfolder names.
std::vector<FolderLine> FolderLines(const std::string& current,
                                    std::vector<std::string> subfolders);
// The folder line `i` stands for, ending in the separator.
std::string LineFolder(const std::vector<FolderLine>& lines, std::size_t i);

class ActListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit ActListModel(QObject* parent = nullptr);

  void SetLines(std::vector<FolderLine> lines);
  const FolderLine* Line(int row) const;
  // The folder of line `row`; empty for no line.
  std::string Folder(int row) const;
  // The row of the current folder: the deepest path level.
  int CurrentFolderRow() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  static constexpr int kLevelRole = Qt::UserRole + 1;

 private:
  std::vector<FolderLine> lines_;
  QIcon open_icon_;
  QIcon closed_icon_;
};

// Indents each line by its level; every line 16 pixels high.
class FolderLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A label showing a path shortened with an ellipsis in the middle when it does not fit.
class PathLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
  void SetPath(const QString& path);
  const QString& path() const { return path_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  QSize minimumSizeHint() const override;

 private:
  void Elide();
  QString path_;
};

}  // namespace kw::app
