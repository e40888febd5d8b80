/*
 * Shows the bin's contents in a table and passes the user's choice to the commands given by the
 * caller; it does no file work itself. Refresh fills shown_ and the table together, so a row
 * number is also the index of its item, and the restore handler depends on that. A successful
 * restore closes the box, while a failed one or an emptying reads the bin again.
 */
#include "app/bin_box.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/text.h"

using kw::app::ToQt;

TBinBox::TBinBox(Commands commands, QWidget* parent)
    : QDialog(parent), commands_(std::move(commands)) {
  setObjectName(QStringLiteral("BinBox"));
  setWindowTitle(QString::fromUtf8("Корзина"));
  setModal(true);
  resize(520, 360);

  auto* note = new QLabel(
      QString::fromUtf8("Удаленные Акт-Наряды. Восстановленный возвращается под своим номером "
                        "(если номер занят - под новым). Старые удаляются из корзины сами."));
  note->setWordWrap(true);

  Items = new QTableWidget(0, 3, this);
  Items->setObjectName(QStringLiteral("BinItems"));
  Items->setHorizontalHeaderLabels(
      {QString::fromUtf8("Номер"), QString::fromUtf8("Папка"), QString::fromUtf8("Удален")});
  Items->setSelectionBehavior(QAbstractItemView::SelectRows);
  Items->setSelectionMode(QAbstractItemView::SingleSelection);
  Items->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Items->verticalHeader()->hide();
  Items->horizontalHeader()->setStretchLastSection(true);

  auto* buttons = new QDialogButtonBox(this);
  // An action button only reports its click, so the handlers below decide whether the box stays
  // open.
  Restore = buttons->addButton(QString::fromUtf8("Восстановить"), QDialogButtonBox::ActionRole);
  Restore->setObjectName(QStringLiteral("BinRestore"));
  Empty = buttons->addButton(QString::fromUtf8("Очистить корзину"), QDialogButtonBox::ActionRole);
  Empty->setObjectName(QStringLiteral("BinEmpty"));
  QPushButton* close =
      buttons->addButton(QString::fromUtf8("Закрыть"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("BinClose"));
  // Enter closes the box unless another of its buttons has the focus, so it does not restore or
  // empty by default.
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(Restore, &QPushButton::clicked, this, [this] {
    const int row = Items->currentRow();
    if (row < 0 || row >= static_cast<int>(shown_.size())) return;
    if (commands_.restore(shown_[static_cast<std::size_t>(row)]))
      accept();
    else
      Refresh();
  });
  // Goes through the button, so a double click does nothing while Restore is disabled.
  connect(Items, &QTableWidget::cellDoubleClicked, Restore, &QPushButton::click);
  connect(Empty, &QPushButton::clicked, this, [this] {
    commands_.empty();
    Refresh();
  });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note);
  layout->addWidget(Items, 1);
  layout->addWidget(buttons);
  // Comes last because it uses the table and both buttons; commands_.items must therefore be
  // callable already during construction.
  Refresh();
}

void TBinBox::Refresh() {
  shown_ = commands_.items();
  // Drops surplus rows with their cells; setItem below replaces the cells of the rows that stay,
  // and the table owns them.
  Items->setRowCount(static_cast<int>(shown_.size()));
  for (int r = 0; r < Items->rowCount(); ++r) {
    const kw::BinItem& item = shown_[static_cast<std::size_t>(r)];
    Items->setItem(r, 0, new QTableWidgetItem(ToQt(item.number)));
    Items->setItem(r, 1, new QTableWidgetItem(ToQt(item.folder)));
    Items->setItem(r, 2, new QTableWidgetItem(ToQt(item.deleted)));
  }
  Items->resizeColumnsToContents();
  // Also makes the first row the current one, which is what the restore handler reads.
  if (!shown_.empty()) Items->selectRow(0);
  Restore->setEnabled(!shown_.empty());
  Empty->setEnabled(!shown_.empty());
}
