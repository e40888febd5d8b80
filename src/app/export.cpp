/*
 * Writes pages, CSV lines or sheets to a path the caller already has, usually from the save dialog
 * at the end. Each export reports its own failure and returns false, so callers need not show it
 * again.
 */
#include "app/export.h"

#include <QFileDialog>

#include "app/text.h"
#include "report/report_pages.h"
#include "report/report_xlsx.h"
#include "util/files.h"

namespace kw::app {

bool ExportPdf(const TextPages& doc, const QString& path, Dialogs& dialogs) {
  const QString error = SaveTextPagesAsPdf(doc, path);
  if (error.isEmpty()) return true;
  // Qt's text has to be converted for the dialogs, while an IoError's message below is passed on
  // as it is.
  dialogs.ErrorMessage(ToCp1251(error));
  return false;
}

bool ExportCsv(const std::vector<std::string>& lines, const QString& path, Dialogs& dialogs) {
  try {
    WriteFileAtomic(ToCp1251(path), CsvBytes(lines, "\r\n"));
    return true;
  } catch (const IoError& e) {
    dialogs.ErrorMessage(e.what());
    return false;
  }
}

bool ExportXlsx(const std::vector<ReportSheet>& sheets, const QString& path, Dialogs& dialogs) {
  try {
    WriteXlsxFile(ToCp1251(path), sheets);
    return true;
  } catch (const IoError& e) {
    dialogs.ErrorMessage(e.what());
    return false;
  }
}

void SetUpXlsxButton(QPushButton* button) {
  if (XlsxAvailable()) return;
  button->setEnabled(false);
  button->setToolTip(ToQt(XlsxUnavailableText()));
}

QString AskSaveFileName(QWidget* parent, const QString& filter, const QString& suffix) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(filter);
  // Added when the typed name has no suffix: "acts" with suffix "csv" comes back as "acts.csv".
  dialog.setDefaultSuffix(suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

}  // namespace kw::app
