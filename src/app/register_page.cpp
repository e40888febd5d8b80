/*
 * Shows the source's register snapshot as a sorted, filtered table, and prints or exports the rows
 * in view. A new snapshot goes through Show into the model; the filter proxy narrows and orders
 * it, and ShownRecords reads the result back for the totals, the printed document and the exports.
 * Model rows index the snapshot's records, paths and filter keys alike, so a proxy row must be
 * mapped to the model first. Visibility drives the reading: showing the page turns watching on and
 * asks for a refresh, hiding it turns watching off.
 */
#include "app/register_page.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/export.h"
#include "app/text.h"
#include "report/report_pages.h"
#include "report/reports.h"
#include "util/cp1251.h"
#include "util/files.h"
#include "util/strings.h"

namespace kw::app {

std::optional<Period> PeriodOf(const QString& from, const QString& to) {
  // Both ends start at Period's own defaults; a field holding only blanks leaves its end there.
  Period p;
  if (!from.trimmed().isEmpty()) {
    const auto key = PeriodDateKey(ToCp1251(from));
    if (!key) return std::nullopt;
    p.from = *key;
  }
  if (!to.trimmed().isEmpty()) {
    const auto key = PeriodDateKey(ToCp1251(to));
    if (!key) return std::nullopt;
    p.to = *key;
  }
  return p;
}

// ---------------------------------------------------------------- model

void RegisterModel::SetSnapshot(std::shared_ptr<const RegisterSnapshot> snapshot) {
  // The swap must stay between the two reset calls: they make the proxy and the view drop indexes
  // into the old rows. Record pointers taken from the old snapshot may dangle once it is replaced.
  beginResetModel();
  snapshot_ = std::move(snapshot);
  endResetModel();
}

int RegisterModel::rowCount(const QModelIndex& parent) const {
  // The table is flat, so a valid parent (a cell) has no children; before the first snapshot there
  // are no rows.
  return parent.isValid() || !snapshot_ ? 0 : static_cast<int>(snapshot_->records.size());
}

int RegisterModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant RegisterModel::data(const QModelIndex& index, int role) const {
  if (!snapshot_ || !index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount)
    return {};
  const ActRecord& r = snapshot_->records[static_cast<std::size_t>(index.row())];
  const RegisterColumn& c = ColumnAt(index.column());
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::AlignVCenter |
                               (c.kind == ColumnKind::kNumber ? Qt::AlignRight : Qt::AlignLeft));
  // Typed values make 9 sort before 10, where text would put "10" first. Other columns fall
  // through and sort by their cell text.
  if (role == kSortRole && (c.kind == ColumnKind::kNumber || c.kind == ColumnKind::kDate))
    return c.value(r);
  if (role != kSortRole && role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  // The folder only where it tells more than the number.
  if (role == Qt::DisplayRole && index.column() == kFolder && FolderIsNumber(r)) return QString();
  // Only the display is blanked for a folder equal to its number: the tooltip still names the
  // folder, and sorting still uses it.
  return ToQt(RegisterCell(c, r));
}

QVariant RegisterModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section >= 0 && section < kColumnCount ? ToQt(std::string(ColumnAt(section).caption))
                                                : QVariant();
}

// ---------------------------------------------------------------- filter

void RegisterFilter::SetPeriod(const Period& period) {
  period_ = period;
  invalidateRowsFilter();
}

void RegisterFilter::SetText(const QString& text) {
  // Typed text is converted, trimmed and upper-cased once here, so " ab " becomes "AB" and the
  // test on each row needs no conversion.
  needle_ = UpperCopy(TrimCopy(ToCp1251(text)));
  invalidateRowsFilter();
}

bool RegisterFilter::filterAcceptsRow(int row, const QModelIndex&) const {
  // The unchecked cast holds because the page gives this filter a RegisterModel as its source;
  // another model type here would be undefined behaviour.
  const auto* model = static_cast<const RegisterModel*>(sourceModel());
  const RegisterSnapshot* s = model ? model->snapshot() : nullptr;
  if (!s || row < 0 || row >= static_cast<int>(s->records.size())) return false;
  const ActRecord& r = s->records[static_cast<std::size_t>(row)];
  if (r.dated() && !period_.Contains(r.date_key)) return false;
  return MatchesFilter(s->filter_keys[static_cast<std::size_t>(row)], needle_);
}

// ---------------------------------------------------------------- page

RegisterPage::RegisterPage(RegisterSource& source, PagePrinter* printer, Dialogs* dialogs,
                           std::function<QFont()> font, QWidget* parent)
    : QWidget(parent),
      source_(source),
      printer_(printer),
      dialogs_(dialogs),
      font_(std::move(font)) {
  setObjectName(QStringLiteral("RegisterPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  // The layout sets no minimum size on the page, leaving minimumSizeHint to say how small it may
  // get.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  auto* bar = new QHBoxLayout;
  // Width 0 means no fixed width: the search field takes the room left in the row. The edits have
  // no parent yet; the page adopts them when the row joins its layout.
  auto make_edit = [&](const char* name, const char* hint, int width) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setPlaceholderText(U8(hint));
    e->setValidator(new Cp1251Validator(e));
    if (width) e->setFixedWidth(width);
    return e;
  };
  EditFrom = make_edit("EditRegisterFrom", "ДД.ММ.ГГГГ", 90);
  EditTo = make_edit("EditRegisterTo", "ДД.ММ.ГГГГ", 90);
  EditFind = make_edit("EditRegisterFind", "Заказчик, скважина или номер", 0);
  bar->addWidget(new QLabel(U8("Период с")));
  bar->addWidget(EditFrom);
  bar->addWidget(new QLabel(U8("по")));
  bar->addWidget(EditTo);
  bar->addSpacing(12);
  bar->addWidget(new QLabel(U8("Найти:")));
  bar->addWidget(EditFind, 1);
  // Unless printer, dialogs and font are all given, the buttons are not made and their pointers
  // stay null.
  if (printer_ && dialogs_ && font_) {
    auto make_button = [&](const char* name, const char* caption, void (RegisterPage::*slot)()) {
      auto* b = new QPushButton(U8(caption));
      b->setObjectName(QString::fromLatin1(name));
      connect(b, &QPushButton::clicked, this, slot);
      bar->addWidget(b);
      return b;
    };
    ButtonPrint = make_button("ButtonRegisterPrint", "Печать", &RegisterPage::Print);
    ButtonPreview = make_button("ButtonRegisterPreview", "Просмотр", &RegisterPage::Preview);
    ButtonPdf = make_button("ButtonRegisterPdf", "PDF", &RegisterPage::SavePdf);
    ButtonCsv = make_button("ButtonRegisterCsv", "CSV", &RegisterPage::SaveCsv);
    ButtonXlsx = make_button("ButtonRegisterXlsx", "XLSX", &RegisterPage::SaveXlsx);
    SetUpXlsxButton(ButtonXlsx);
  }
  layout->addLayout(bar);
  // The save methods get their path only through this public member, so replacing it supplies a
  // path without opening a dialog.
  choose_file = [this](const QString& filter, const QString& suffix) {
    return AskSaveFileName(this, filter, suffix);
  };

  model_ = new RegisterModel(this);
  filter_ = new RegisterFilter(this);
  filter_->setSourceModel(model_);
  filter_->setSortRole(RegisterModel::kSortRole);
  filter_->setSortCaseSensitivity(Qt::CaseInsensitive);
  Table = new QTableView;
  Table->setObjectName(QStringLiteral("TableRegister"));
  Table->setToolTip(U8("Двойной щелчок - открыть Акт-Наряд"));
  Table->setModel(filter_);
  Table->setSortingEnabled(true);
  // Enabling sorting sorts at once by the header's current column, so the starting order is set
  // after it.
  Table->sortByColumn(RegisterModel::kDate, Qt::AscendingOrder);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setWordWrap(false);
  Table->verticalHeader()->hide();
  // Fixed line heights: thousands of lines are never measured one by one.
  Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
  Table->horizontalHeader()->setStretchLastSection(true);
  // Columns as wide as their texts, measured on a few hundred lines.
  Table->horizontalHeader()->setResizeContentsPrecision(300);
  layout->addWidget(Table, 1);
  auto* foot = new QHBoxLayout;
  LabelTotal = new QLabel;
  LabelTotal->setObjectName(QStringLiteral("LabelRegisterTotal"));
  foot->addWidget(LabelTotal, 1);
  ProgressRead = new QProgressBar;
  ProgressRead->setObjectName(QStringLiteral("ProgressRegisterRead"));
  ProgressRead->setFormat(U8("Прочитано папок: %v из %m"));
  ProgressRead->setMinimumWidth(240);
  ProgressRead->hide();
  foot->addWidget(ProgressRead);
  layout->addLayout(foot);

  connect(EditFrom, &QLineEdit::textChanged, this, &RegisterPage::PeriodEdited);
  connect(EditTo, &QLineEdit::textChanged, this, &RegisterPage::PeriodEdited);
  connect(EditFind, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The filter goes first, because ShowTotal counts the rows the proxy lets through.
    filter_->SetText(text);
    ShowTotal();
  });
  connect(Table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    const QModelIndex at = filter_->mapToSource(index);
    const RegisterSnapshot* s = model_->snapshot();
    if (s && at.isValid() && at.row() < static_cast<int>(s->paths.size()))
      emit OpenAct(s->paths[static_cast<std::size_t>(at.row())]);
  });
  // A reference cannot tell that its object is gone; this pointer turns null by itself when the
  // source is destroyed.
  alive_ = &source_;
  connect(&source_, &RegisterSource::Updated, this, &RegisterPage::Show);
  connect(&source_, &RegisterSource::Progress, this, &RegisterPage::ShowProgress);
  connect(&source_, &RegisterSource::Finished, this, &RegisterPage::ShowTotal);
  // The source may have loaded before this page was made, and its signals announce only later
  // changes.
  Show();
}

// The bar shows while the source is busy and either has folders to count or has loaded nothing
// yet, so a later look that finds nothing to read stays hidden. A total of 0 gives the range 0 to
// 0, which Qt draws as a busy bar; 40 of 120 fills a third.
void RegisterPage::ShowProgress(int read, int total) {
  // Looking at the folders before reading: a bar that runs to and fro.
  const bool reading = source_.busy() && (total > 0 || !source_.loaded());
  if (reading) {
    ProgressRead->setRange(0, total);
    ProgressRead->setValue(read);
  }
  ProgressRead->setVisible(reading);
  if (!source_.loaded()) ShowTotal();
}

void RegisterPage::Show() {
  model_->SetSnapshot(source_.snapshot());
  // Columns are measured after the new rows are in, on every snapshot, which replaces widths
  // dragged by hand.
  Table->resizeColumnsToContents();
  ShowTotal();
}

// PeriodOf does not say which date failed, so both fields turn red together. The last valid period
// stays in the filter meanwhile.
void RegisterPage::PeriodEdited() {
  const auto period = PeriodOf(EditFrom->text(), EditTo->text());
  // A date being typed is no date yet: the lines stay as they were until it is one.
  const QString style = period ? QString() : QStringLiteral("color: red");
  EditFrom->setStyleSheet(style);
  EditTo->setStyleSheet(style);
  if (!period) return;
  filter_->SetPeriod(*period);
  ShowTotal();
}

// The pointers lead into the model's current snapshot and are not owned. Use them before control
// returns to the event loop, where an update may replace it. Without a snapshot the result is
// empty.
std::vector<const ActRecord*> RegisterPage::ShownRecords() const {
  const RegisterSnapshot* s = model_->snapshot();
  std::vector<const ActRecord*> shown;
  for (int row = 0; s && row < filter_->rowCount(); ++row) {
    const int at = filter_->mapToSource(filter_->index(row, 0)).row();
    shown.push_back(&s->records[static_cast<std::size_t>(at)]);
  }
  return shown;
}

TextPages RegisterPage::Document() const {
  QStringList lines{U8("Реестр Акт-Нарядов"), QString()};
  lines << ToQtLines(RegisterText(ShownRecords()));
  // Without a font callback the document falls back to the default font, so it can be built on a
  // page that has no printer.
  TextPages doc{{lines}, font_ ? font_() : QFont(), U8("Реестр")};
  doc.fit_width = true;
  return doc;
}

void RegisterPage::Print() {
  if (!printer_ || !dialogs_) return;
  if (!printer_->Available()) {
    dialogs_->ErrorMessage(W("Принтер не найден: в системе не выбран принтер по умолчанию."));
    return;
  }
  // The printer reports failure as text; an empty string means there is nothing to tell.
  const QString error = printer_->PrintDocument(Document());
  if (!error.isEmpty()) dialogs_->ErrorMessage(ToCp1251(error));
}

void RegisterPage::Preview() {
  if (!printer_ || !dialogs_) return;
  const QString error = printer_->Preview(Document(), this);
  if (!error.isEmpty()) dialogs_->ErrorMessage(ToCp1251(error));
}

void RegisterPage::SavePdf() {
  if (!dialogs_) return;
  const QString path = choose_file(U8("PDF (*.pdf)"), QStringLiteral("pdf"));
  if (path.isEmpty()) return;
  const QString error = SaveTextPagesAsPdf(Document(), path);
  if (!error.isEmpty()) dialogs_->ErrorMessage(ToCp1251(error));
}

void RegisterPage::SaveCsv() {
  if (!dialogs_) return;
  const QString path = choose_file(U8("CSV (*.csv)"), QStringLiteral("csv"));
  if (path.isEmpty()) return;
  // The records are collected after the file dialog has closed: it runs an event loop, so a new
  // snapshot may arrive while it is open and pointers taken earlier could dangle.
  ExportCsv(RegisterCsv(ShownRecords()), path, *dialogs_);
}

void RegisterPage::SaveXlsx() {
  if (!dialogs_) return;
  const QString path = choose_file(U8("Excel (*.xlsx)"), QStringLiteral("xlsx"));
  if (path.isEmpty()) return;
  ExportXlsx(RegisterSheets(ShownRecords()), path, *dialogs_);
}

void RegisterPage::ShowTotal() {
  if (!source_.loaded()) {
    // Nothing read yet is no empty register.
    LabelTotal->setText(U8("Реестр читается..."));
    return;
  }
  const std::vector<const ActRecord*> shown = ShownRecords();
  // Totals cover the shown rows only, so they follow the period and the search text.
  const RegisterTotals totals = SumRegister(shown);
  QString text = U8("Актов: ") + QString::number(totals.acts);
  // The window order holds indexes into kRegisterColumns, and the sums use those same indexes, not
  // window positions. Columns without a total caption are skipped.
  for (std::size_t c : kRegisterWindowOrder)
    if (!kRegisterColumns[c].total.empty())
      text += U8(";  ") + ToQt(std::string(kRegisterColumns[c].total)) + U8(": ") +
              ToQt(ReportNumber(totals.sums[c]));
  LabelTotal->setText(text);
}

void RegisterPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Watching must be on before Refresh, which returns at once while it is off; the first call also
  // makes the timers a reading starts.
  source_.SetWatched(true);
  source_.Refresh();
  // A reading may already be under way, so the bar is set now instead of at the next progress
  // tick.
  ShowProgress(source_.progress_read(), source_.progress_total());
}

void RegisterPage::hideEvent(QHideEvent* event) {
  // This stops the periodic looks, not a reading already running; its result still reaches the
  // hidden page.
  if (alive_) source_.SetWatched(false);
  QWidget::hideEvent(event);
}

}  // namespace kw::app
