/*
 * Shows a kw::Grid in a Qt table and reports the user's edits and moves as signals. ShowGrid
 * brings data in; typed text, commits and cell moves go out, and `updating_` holds back commit and
 * move signals while the code itself changes cells. Column widths are computed in two stages:
 * FitColumns measures texts and LayOutColumns combines the results with dragged widths and the
 * free room. Row 0 and column 0 may be captions, which the mouse and cursor handlers keep out of
 * the user's reach.
 */
#include "app/act_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/text.h"

namespace kw::app {

// Translates Qt keys to Windows virtual-key codes: F5 becomes 112 + 4 = 116. Zero means the tables
// have no use for the key.
int VirtualKey(int qt_key) {
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return 112 + (qt_key - Qt::Key_F1);
  switch (qt_key) {
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    default:
      return 0;
  }
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  editor->setValidator(new Cp1251Validator(editor));
  // A persistent index follows its cell when rows are inserted or removed, and turns invalid when
  // the cell is gone, which the handler tests before reporting.
  const QPersistentModelIndex cell(index);
  // Qt declares createEditor const, but emitting a signal needs a non-const object.
  auto* self = const_cast<CellDelegate*>(this);
  // textEdited fires for the user's typing only, not for setText, so filling the editor from the
  // model is not reported as an edit.
  connect(editor, &QLineEdit::textEdited, self, [self, cell](const QString& text) {
    if (cell.isValid()) emit self->TextEdited(cell.column(), cell.row(), text);
  });
  editor_ = editor;
  emit self->EditorCreated(editor);
  return editor;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* line = qobject_cast<QLineEdit*>(editor);
  // Setting the same text again would move the cursor to the end. That matters when typed text
  // comes back through ShowGrid while the editor is still open.
  if (line && line->text() == index.data(Qt::EditRole).toString()) return;
  QStyledItemDelegate::setEditorData(editor, index);
}

ActGrid::ActGrid(int table, QWidget* parent)
    : QTableWidget(parent), table_(table), delegate_(new CellDelegate(this)) {
  setItemDelegate(delegate_);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(8);
  verticalHeader()->setDefaultSectionSize(21);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setMinimumSectionSize(8);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setWordWrap(false);
  setTabKeyNavigation(false);
  setColumnCount(kw::TableColumns(table));
  // Needs the column count set just above, as the width arrays are sized by it.
  ResetColumnWidths();
  viewport()->setMouseTracking(true);

  connect(delegate_, &CellDelegate::TextEdited, this, &ActGrid::CellTextEdited);
  connect(delegate_, &CellDelegate::EditorCreated, this, [this](QLineEdit* editor) {
    // An open editor has the keyboard focus, so key releases reach it and not the grid; the filter
    // lets eventFilter see them.
    editor->installEventFilter(this);
    emit EditStarted();
  });
  connect(delegate_, &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            // This is the hint Qt gives when editing is cancelled with Escape.
            if (hint == QAbstractItemDelegate::RevertModelCache) emit EditReverted();
          });
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!updating_) emit CellCommitted(item->column(), item->row(), item->text());
  });
  connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
    // Qt passes -1 when there is no current cell. Note the order: Qt gives row then column, this
    // signal column then row.
    if (!updating_ && row >= 0 && col >= 0) emit CurrentCellMoved(col, row);
  });
}

bool ActGrid::IsFixed(int row, int col) const {
  return (row == 0 && kw::HasFixedRow(table_)) || (col == 0 && kw::HasFixedColumn(table_));
}

namespace {

// The column of names or values that can use any room: the others hold
// numbers, codes and short words. The stages keep their stamps beside their
// names (the conditions beside them take the page's room): only what their
// box has beyond its columns goes to the dates.
int NameColumn(int table) {
  switch (table) {
    case kw::kStages:
      return 2;
    case kw::kConditions:
    case kw::kEquipment:
      return 1;
    case kw::kCrew:
      return 2;
    case kw::kInstruments:
      return 0;
    case kw::kGis:
      return 6;
    case kw::kPvr:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

// Gives -1 when the table has no such column, and LayOutColumns then leaves the spare room unused.
int ActGrid::StretchColumn() const {
  const int col = NameColumn(table_);
  return col < columnCount() ? col : -1;
}

int ActGrid::ContentWidth(int col) const {
  // The delegate draws a cell's text inside a margin on either side, and the
  // grid line takes the cell's last pixel. A hinted screen font can draw a
  // line a pixel or two wider than it measures: those are kept free too.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const int room = 2 * margin + 1 + 3;
  const QFontMetricsF metrics(font(), viewport());
  // The table's standard width is the lower limit, so empty or short cells never shrink a column
  // below it.
  int widest = kw::ColumnWidth(table_, col);
  for (int r = 0; r < rowCount(); ++r) {
    if (const QTableWidgetItem* it = item(r, col); it && !it->text().isEmpty())
      widest = std::max(widest, int(std::ceil(metrics.horizontalAdvance(it->text()))) + room);
  }
  return widest;
}

// Zero stands for a column the user has not dragged, so this forgets all dragged widths.
void ActGrid::ResetColumnWidths() {
  user_widths_.assign(columnCount(), 0);
  FitColumns();
}

void ActGrid::FitColumns(const std::vector<bool>* columns) {
  // Measures everything when no selection is given or the column count has changed, since the
  // stored widths then no longer match the columns. Otherwise {false, true, false} measures column
  // 1 alone.
  const bool all = !columns || content_widths_.size() != static_cast<size_t>(columnCount());
  content_widths_.resize(columnCount());
  for (int c = 0; c < columnCount(); ++c)
    if (all || (c < static_cast<int>(columns->size()) && (*columns)[c]))
      content_widths_[c] = ContentWidth(c);
  LayOutColumns();
}

void ActGrid::LayOutColumns() {
  // Setting a width can show or hide a scroll bar, which resizes the viewport and leads back here
  // through resizeEvent; the flag cuts that loop.
  if (laying_out_) return;
  laying_out_ = true;
  const int cols = columnCount();
  content_widths_.resize(cols, 0);
  user_widths_.resize(cols, 0);
  std::vector<int> widths(cols);
  int total = 0;
  for (int c = 0; c < cols; ++c) {
    widths[c] = std::max({content_widths_[c], user_widths_[c], kw::ColumnWidth(table_, c)});
    total += widths[c];
  }
  const int stretch = StretchColumn();
  const int room = viewport()->width();
  // Widths of 60, 100 and 40 in a viewport of 260 leave 60 over, so a stretch column of 100
  // becomes 160. Columns wider than the room in total keep their widths and the grid scrolls.
  if (stretch >= 0 && total < room) widths[stretch] += room - total;
  for (int c = 0; c < cols; ++c)
    if (columnWidth(c) != widths[c]) setColumnWidth(c, widths[c]);
  laying_out_ = false;
}

void ActGrid::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  LayOutColumns();
}

void ActGrid::changeEvent(QEvent* event) {
  QTableWidget::changeEvent(event);
  // Measured text widths hold only for the font and style they were taken with.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) FitColumns();
}

// Touches only cells whose text differs, so calling it after every keystroke stays cheap. While
// `updating_` is set, the changes made here are not reported as commits or cell moves.
void ActGrid::ShowGrid(const kw::Grid& grid) {
  updating_ = true;
  const int old_rows = rowCount();
  if (columnCount() != grid.cols()) setColumnCount(grid.cols());
  if (old_rows != grid.rows()) setRowCount(grid.rows());
  // The table itself is silver; caption cells take the system's button face.
  const QBrush fixed_brush = QApplication::palette().brush(QPalette::Button);
  // Only the columns where a text changed are measured again (a keystroke
  // in a long GIS table changes one or two).
  std::vector<bool> changed(grid.cols(), old_rows != grid.rows());
  for (int r = 0; r < grid.rows(); ++r) {
    for (int c = 0; c < grid.cols(); ++c) {
      QTableWidgetItem* it = item(r, c);
      // Grid takes column then row, Qt's item() row then column.
      const QString text = ToQt(grid.Cell(c, r));
      if (!it || it->text() != text) changed[c] = true;
      if (!it) {
        it = new QTableWidgetItem(text);
        if (IsFixed(r, c)) {
          // Without the selectable and editable flags a caption cell can be neither selected nor
          // edited.
          it->setFlags(Qt::ItemIsEnabled);
          it->setBackground(fixed_brush);
        }
        setItem(r, c, it);
      } else if (it->text() != text) {
        it->setText(text);
      }
    }
  }
  // A table that was empty starts on its first cell that takes input.
  if (currentRow() < 0 && grid.rows() > 0) {
    const int r = kw::HasFixedRow(table_) && grid.rows() > 1 ? 1 : 0;
    const int c = kw::HasFixedColumn(table_) && grid.cols() > 1 ? 1 : 0;
    // NoUpdate makes the cell current without selecting it.
    setCurrentCell(r, c, QItemSelectionModel::NoUpdate);
  }
  updating_ = false;
  if (std::find(changed.begin(), changed.end(), true) != changed.end()) FitColumns(&changed);
}

void ActGrid::MarkCells(const std::vector<Mark>& marks) {
  // The previous marks are removed first, so each call replaces the whole set and an empty list
  // clears it. Marks on cells that do not exist are skipped.
  for (const Mark& m : marks_) {
    if (QTableWidgetItem* it = item(m.row, m.col)) {
      it->setData(Qt::BackgroundRole, QVariant());
      it->setToolTip(QString());
    }
  }
  marks_.clear();
  static const QBrush kWrong(QColor(255, 180, 180));
  for (const Mark& m : marks) {
    QTableWidgetItem* it = item(m.row, m.col);
    if (!it) continue;
    it->setBackground(kWrong);
    it->setToolTip(m.reason);
    marks_.push_back(m);
  }
}

QString ActGrid::MarkOf(int row, int col) const {
  for (const Mark& m : marks_)
    if (m.row == row && m.col == col) return m.reason;
  return {};
}

// Moves the current cell without emitting CurrentCellMoved, for moves the program makes itself.
void ActGrid::SetCurrentCellQuietly(int row, int col) {
  if (row == currentRow() && col == currentColumn()) return;
  updating_ = true;
  setCurrentCell(row, col);
  updating_ = false;
}

bool ActGrid::IsEditing() const {
  return state() == QAbstractItemView::EditingState;
}

void ActGrid::FinishEditing() {
  QLineEdit* editor = delegate_->editor();
  if (!editor || !IsEditing()) return;
  // The text has to be committed before the editor is closed, or it would be lost. NoHint keeps Qt
  // from opening a neighbouring cell afterwards.
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool ActGrid::HandleKeyRelease(QKeyEvent* event) {
  // Holding a key down makes Qt send repeated releases; ignoring those runs the command once, when
  // the key is really let go.
  if (event->isAutoRepeat() || !on_key_up) return false;
  const int vk = VirtualKey(event->key());
  if (vk == 0) return false;
  return on_key_up(vk);
}

void ActGrid::keyReleaseEvent(QKeyEvent* event) {
  if (HandleKeyRelease(event)) {
    event->accept();
    return;
  }
  QTableWidget::keyReleaseEvent(event);
}

bool ActGrid::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease && watched == delegate_->editor()) {
    // Returning true keeps a handled key from reaching the line edit as well; other keys carry on
    // as usual.
    if (HandleKeyRelease(static_cast<QKeyEvent*>(event))) return true;
  }
  return QTableWidget::eventFilter(watched, event);
}

QModelIndex ActGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  QModelIndex index = QTableWidget::moveCursor(action, modifiers);
  if (!index.isValid()) return index;
  int row = index.row();
  int col = index.column();
  // Moves off the captions: Up from row 1 would reach row 0 and stays on row 1, and Home lands in
  // column 1 when column 0 is fixed. A table with nothing but the caption keeps the index.
  if (row == 0 && kw::HasFixedRow(table_) && rowCount() > 1) row = 1;
  if (col == 0 && kw::HasFixedColumn(table_) && columnCount() > 1) col = 1;
  return model()->index(row, col);
}

bool ActGrid::IsFixedAt(const QPoint& pos) const {
  const QModelIndex index = indexAt(pos);
  return index.isValid() && IsFixed(index.row(), index.column());
}

// Column borders can be grabbed in row 0 only, within 3 pixels either side. With widths of 50 and
// 70 the borders lie at 50 and 120, so x = 52 gives column 0 and x = 60 gives -1.
int ActGrid::ResizeBorderAt(const QPoint& pos) const {
  if (rowCount() == 0 || rowAt(pos.y()) != 0) return -1;
  for (int c = 0; c < columnCount(); ++c) {
    const int right = columnViewportPosition(c) + columnWidth(c);
    if (std::abs(pos.x() - right) <= 3) return c;
  }
  return -1;
}

void ActGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    // Must come before the caption test: the borders lie in row 0, where that test would swallow
    // the press in tables with a fixed row.
    const int col = ResizeBorderAt(pos);
    if (col >= 0) {
      resize_col_ = col;
      resize_start_x_ = pos.x();
      resize_start_width_ = columnWidth(col);
      event->accept();
      return;
    }
  }
  // A click on a caption gives the grid the focus but leaves the current cell where it was.
  if (IsFixedAt(pos)) {
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  QTableWidget::mousePressEvent(event);
}

void ActGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (resize_col_ >= 0) {
    user_widths_.resize(columnCount(), 0);
    // A column 80 wide, pressed at x = 100 and dragged to 60, gets 80 + 60 - 100 = 40, and never
    // less than 8. The width is remembered for later layouts, but a measured content width above
    // it wins.
    user_widths_[resize_col_] = std::max(8, resize_start_width_ + pos.x() - resize_start_x_);
    setColumnWidth(resize_col_, std::max(content_widths_[resize_col_], user_widths_[resize_col_]));
    event->accept();
    return;
  }
  // Works with no button pressed because the constructor turned on mouse tracking.
  if (ResizeBorderAt(pos) >= 0)
    viewport()->setCursor(Qt::SplitHCursor);
  else
    viewport()->unsetCursor();
  QTableWidget::mouseMoveEvent(event);
}

void ActGrid::mouseReleaseEvent(QMouseEvent* event) {
  // The base class never saw the press that began the drag, so it is not given the release either.
  if (resize_col_ >= 0) {
    resize_col_ = -1;
    event->accept();
    return;
  }
  QTableWidget::mouseReleaseEvent(event);
}

void ActGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (IsFixedAt(event->position().toPoint())) {
    event->accept();
    return;
  }
  QTableWidget::mouseDoubleClickEvent(event);
}

}  // namespace kw::app
