// The register page: one line per act-order under Acts, sortable by any
// column, filtered by period and by text (customer, well, number); a double
// click opens the act-order as the act list does.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "app/page_printer.h"
#include "app/register_source.h"
#include "report/register_columns.h"
#include "report/register_records.h"
#include "session/dialogs.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QLineEdit;
class QTableView;

namespace kw::app {

// The window's columns: those of kRegisterColumns with a caption, in its
// order, but those marked window_last at the end.
constexpr auto RegisterWindowOrder() {
  constexpr std::size_t count = [] {
    std::size_t n = 0;
    for (const RegisterColumn& c : kRegisterColumns) n += c.caption.empty() ? 0 : 1;
    return n;
  }();
  std::array<std::size_t, count> order{};
  std::size_t n = 0;
  for (bool last : {false, true})
    for (std::size_t c = 0; c < kRegisterColumns.size(); ++c)
      if (!kRegisterColumns[c].caption.empty() && kRegisterColumns[c].window_last == last)
        order[n++] = c;
  return order;
}
inline constexpr auto kRegisterWindowOrder = RegisterWindowOrder();

// The window's column of the register column named `key`, -1 for none.
constexpr int RegisterWindowColumn(std::string_view key) {
  for (std::size_t i = 0; i < kRegisterWindowOrder.size(); ++i)
    if (kRegisterColumns[kRegisterWindowOrder[i]].key == key) return static_cast<int>(i);
  return -1;
}

class RegisterModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kColumnCount = static_cast<int>(kRegisterWindowOrder.size());
  static constexpr int kNumber = RegisterWindowColumn("number");
  static constexpr int kFolder = RegisterWindowColumn("folder");
  static constexpr int kDate = RegisterWindowColumn("date");
  static constexpr int kHours = RegisterWindowColumn("hours");
  // What the columns sort by: numbers as numbers, dates as dates.
  static constexpr int kSortRole = Qt::UserRole + 1;

  static const RegisterColumn& ColumnAt(int column) {
    return kRegisterColumns[kRegisterWindowOrder[static_cast<std::size_t>(column)]];
  }

  using QAbstractTableModel::QAbstractTableModel;
  void SetSnapshot(std::shared_ptr<const RegisterSnapshot> snapshot);
  const RegisterSnapshot* snapshot() const { return snapshot_.get(); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::shared_ptr<const RegisterSnapshot> snapshot_;
};

// Lines dated inside the period, and every line no period can place (so a
// broken or undated folder never goes unseen), that hold the text.
class RegisterFilter : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetPeriod(const Period& period);
  // Typed text; compared upper-cased with number, customer and well.
  void SetText(const QString& text);

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

 private:
  Period period_;
  std::string needle_;
};

class RegisterPage : public QWidget {
  Q_OBJECT
 public:
  // With a printer and dialogs the page prints, previews and saves what it
  // shows as PDF, CSV and .xlsx, as the reports page does.
  explicit RegisterPage(RegisterSource& source, PagePrinter* printer = nullptr,
                        Dialogs* dialogs = nullptr, std::function<QFont()> font = {},
                        QWidget* parent = nullptr);

  QLineEdit* EditFrom = nullptr;
  QLineEdit* EditTo = nullptr;
  QLineEdit* EditFind = nullptr;
  QTableView* Table = nullptr;
  QLabel* LabelTotal = nullptr;
  // While folders are read: folders read of all.
  QProgressBar* ProgressRead = nullptr;

  QPushButton* ButtonPrint = nullptr;
  QPushButton* ButtonPreview = nullptr;
  QPushButton* ButtonPdf = nullptr;
  QPushButton* ButtonCsv = nullptr;
  QPushButton* ButtonXlsx = nullptr;
  // Asks for the file to save to (filter, default suffix); empty: cancelled.
  std::function<QString(const QString& filter, const QString& suffix)> choose_file;

  // The lines shown, in their order, as the register's text and CSV have them.
  std::vector<const ActRecord*> ShownRecords() const;
  TextPages Document() const;
  void Print();
  void Preview();
  void SavePdf();
  void SaveCsv();
  void SaveXlsx();

  RegisterModel* model() const { return model_; }
  RegisterFilter* filter() const { return filter_; }

  // Small, so the window keeps its smallest size with these pages in it; a
  // narrower page clips its tool row rather than widening the window.
  QSize minimumSizeHint() const override { return QSize(160, 120); }

 signals:
  // The act folder (as the act list names it) of the line double-clicked.
  void OpenAct(const std::string& folder);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Show();
  void PeriodEdited();
  void ShowTotal();
  void ShowProgress(int read, int total);

  RegisterSource& source_;
  PagePrinter* printer_;
  Dialogs* dialogs_;
  std::function<QFont()> font_;
  // The window may end the source before its pages; a hidden page then leaves it alone.
  QPointer<RegisterSource> alive_;
  RegisterModel* model_ = nullptr;
  RegisterFilter* filter_ = nullptr;
};

// A period typed as two dates, either one empty for an open end; nullopt
// when a date that is given is no date.
std::optional<Period> PeriodOf(const QString& from, const QString& to);

}  // namespace kw::app
