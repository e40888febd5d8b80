// The act tables: text cells shown from an act-order's Grid, caption cells
// that cannot be edited, 21-pixel rows, and the cell editor's keystrokes
// reported as they happen.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <functional>
#include <vector>

#include "model/act_content.h"

namespace kw::app {

class CellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  // Leaves the editor alone when it already shows the cell's text, so a cell
  // refreshed while it is typed into keeps its cursor.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;

  QLineEdit* editor() const { return editor_; }

 signals:
  void TextEdited(int col, int row, const QString& text);
  void EditorCreated(QLineEdit* editor);

 private:
  mutable QPointer<QLineEdit> editor_;
};

class ActGrid : public QTableWidget {
  Q_OBJECT
 public:
  ActGrid(int table, QWidget* parent = nullptr);

  int table() const { return table_; }

  // Shows the grid; only cells whose text differs are touched.
  void ShowGrid(const kw::Grid& grid);
  // Marks the cells a check found wrong (colour, and the reason as the
  // cell's tooltip); marks of an earlier check go.
  struct Mark {
    int col, row;
    QString reason;
  };
  void MarkCells(const std::vector<Mark>& marks);
  // The reason a cell is marked for, empty when it is not.
  QString MarkOf(int row, int col) const;
  // Sets the current cell without reporting it as the user's move.
  void SetCurrentCellQuietly(int row, int col);
  // Every column as wide as its caption and its widest cell in the table's
  // font, and never narrower than the original width; the table's name
  // column takes the room the page has beyond that. Widths the user dragged
  // are forgotten (an act-order was opened).
  void ResetColumnWidths();
  // The same after cells changed (in `columns` only, when given): a column
  // the user widened stays as wide.
  void FitColumns(const std::vector<bool>* columns = nullptr);
  // The width a column's texts need, its original width at least.
  int ContentWidth(int col) const;
  // The column that takes the room left over, or -1.
  int StretchColumn() const;
  // Commits and closes an open cell editor.
  void FinishEditing();
  bool IsEditing() const;
  QLineEdit* CellEditor() const { return delegate_->editor(); }

  // Key released over the table or its cell editor (Windows key code); true
  // when the key was handled, which closes an open cell editor first.
  std::function<bool(int vk)> on_key_up;

 signals:
  // The user's edits: live keystrokes of the cell editor and committed texts.
  void CellTextEdited(int col, int row, const QString& text);
  void CellCommitted(int col, int row, const QString& text);
  // A cell editor opened; Esc closed it again, taking back its keystrokes.
  void EditStarted();
  void EditReverted();
  // The user moved the current cell.
  void CurrentCellMoved(int col, int row);

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  // Caption cells take no click; dragging a column border in the caption row widens the column.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool IsFixed(int row, int col) const;
  bool IsFixedAt(const QPoint& pos) const;
  // The column whose right border lies under `pos` in row 0, or -1.
  int ResizeBorderAt(const QPoint& pos) const;
  bool HandleKeyRelease(QKeyEvent* event);
  // Sets the widths from the content, the user's widths and the room.
  void LayOutColumns();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int table_;
  CellDelegate* delegate_;
  bool updating_ = false;
  int resize_col_ = -1;
  int resize_start_x_ = 0;
  int resize_start_width_ = 0;
  std::vector<Mark> marks_;
  std::vector<int> content_widths_;  // per column, from the texts
  std::vector<int> user_widths_;     // per column, dragged by the user; 0: none
  bool laying_out_ = false;
};

// Windows virtual-key code of a Qt key, as the key handlers expect it; 0 for others.
int VirtualKey(int qt_key);

}  // namespace kw::app
