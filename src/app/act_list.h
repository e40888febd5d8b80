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
};

// The lines for a current folder (Windows-1251, ending in the separator): its
// path levels, then its subfolders, kept as the names they are: a register
// may hold thousands of them.
class FolderListing {
 public:
  FolderListing() = default;
  FolderListing(const std::string& current, std::vector<std::string> subfolders);

  std::size_t size() const { return path_.size() + subfolders_.size(); }
  // Line `i` (below size()).
  FolderLine Line(std::size_t i) const;
  // The folder line `i` stands for, ending in the separator; "" for no line.
  std::string Folder(std::size_t i) const;
  // The row of the current folder: the deepest path level; -1 for none.
  int CurrentFolderRow() const { return static_cast<int>(path_.size()) - 1; }

 private:
  std::vector<FolderLine> path_;
  std::vector<std::string> path_folders_;
  std::vector<std::string> subfolders_;
};

class ActListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit ActListModel(QObject* parent = nullptr);

  void SetListing(FolderListing listing);
  // The folder of line `row`; empty for no line.
  std::string Folder(int row) const;
  // The row of the current folder: the deepest path level.
  int CurrentFolderRow() const { return listing_.CurrentFolderRow(); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  static constexpr int kLevelRole = Qt::UserRole + 1;

 private:
  FolderListing listing_;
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
