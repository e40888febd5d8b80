// Saving what a page shows as a file, the one way for the act-order's pages
// and the reports: the error, when there is one, goes to the user as an
// error box and nothing is left half written. The CSV bytes are those
// `actorder --csv` prints (CsvBytes), with CR LF line ends in a file; the
// workbook is the one `actorder --xlsx` writes.
#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "app/page_printer.h"
#include "report/report_pages.h"
#include "session/dialogs.h"

namespace kw::app {

// True when the file was written.
bool ExportPdf(const TextPages& doc, const QString& path, Dialogs& dialogs);
// `lines` are Windows-1251 CSV lines.
bool ExportCsv(const std::vector<std::string>& lines, const QString& path, Dialogs& dialogs);
bool ExportXlsx(const std::vector<ReportSheet>& sheets, const QString& path, Dialogs& dialogs);

// The .xlsx button: as the other save buttons, or, in a build without
// libxlsxwriter, disabled with the reason as its hint.
void SetUpXlsxButton(QPushButton* button);

// The system's save dialog for one file of `filter`; empty when cancelled.
QString AskSaveFileName(QWidget* parent, const QString& filter, const QString& suffix);

}  // namespace kw::app
