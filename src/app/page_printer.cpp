/*
 * Lays text pages out on a QPrinter. Printing, PDF saving and the preview set up a printer and
 * hand it to PaintTextPages, which settles the paper, opens one painter for the job and draws the
 * text, then the extra sheets. Failures travel back as a message string, with empty meaning
 * success. QtPagePrinter picks the default printer or a numbered PDF file before taking the same
 * path, and WindowPagePrinter converts the session's lines and the error text at its border.
 */
#include "app/page_printer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "app/qt_dialogs.h"
#include "app/text.h"

namespace kw::app {

namespace {

QString NoDefaultPrinter() {
  return ToQt(std::string(NoPrinterText()));
}

// Points `printer` at the system's default printer; false when there is none.
bool AtDefaultPrinter(QPrinter& printer) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return false;
  printer.setPrinterName(info.printerName());
  return true;
}

}  // namespace

QString ActPagesTitle() {
  return QString::fromUtf8("Акт-Наряд");
}

QFont PrinterFont(const QFont& font) {
  QFont out = font;
  // pixelSize() is -1 for a font set in points, which then passes unchanged. At 96 pixels to the
  // inch, 11 pixels become 11 * 72 / 96 = 8.25 points.
  if (font.pixelSize() > 0) out.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
  return out;
}

QString PaintTextPages(QPrinter& printer, const TextPages& doc) {
  if (!doc.title.isEmpty()) printer.setDocName(doc.title);
  printer.setCreator(QStringLiteral("Kelvor_W"));

  const QFont print_font = PrinterFont(doc.font);
  qreal scale = 1;
  if (doc.fit_width) {
    // Office printers clip what lies nearer than about 5 mm to the edge.
    constexpr qreal kMinMarginMm = 10;
    const QMarginsF now = printer.pageLayout().margins(QPageLayout::Millimeter);
    // Margins come before measuring, since they decide how much room a line has; wider ones
    // already set are kept.
    printer.setPageMargins(
        QMarginsF(std::max(now.left(), kMinMarginMm), std::max(now.top(), kMinMarginMm),
                  std::max(now.right(), kMinMarginMm), std::max(now.bottom(), kMinMarginMm)),
        QPageLayout::Millimeter);
    const QFontMetricsF m(print_font, &printer);
    qreal widest = 0;
    for (const QStringList& page : doc.pages)
      for (const QString& line : page) widest = std::max(widest, m.horizontalAdvance(line));
    // A lambda, because the width must be read again after the turn to landscape.
    const auto room = [&] {
      return printer.pageLayout().paintRectPixels(printer.resolution()).width();
    };
    if (widest > room()) printer.setPageOrientation(QPageLayout::Landscape);
    // With a widest line of 6000 and room for 4500, scale is 0.75, and the width below becomes
    // 4500 / 0.75 = 6000, just enough.
    if (widest > room()) scale = room() / widest;
  }

  QPainter painter;
  if (!painter.begin(&printer))
    return QString::fromUtf8("Не удалось начать печать на принтере ") + printer.printerName();

  painter.setFont(print_font);
  painter.scale(scale, scale);
  const QFontMetricsF metrics(print_font, &printer);
  const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
  // In the painter's units, which the scale makes larger than the sheet's.
  const qreal width = area.width() / scale;
  const qreal height = area.height() / scale;
  const qreal step = metrics.lineSpacing();
  // Under fit_width the answer is yes without measuring, so rounding in the scale can't break a
  // line.
  const auto fits = [&](const QString& s) {
    return doc.fit_width || metrics.horizontalAdvance(s) <= width;
  };

  QString error;
  const auto new_sheet = [&] {
    if (printer.newPage()) return true;
    error = QString::fromUtf8("Ошибка при печати: не удалось начать новый лист");
    return false;
  };
  for (qsizetype page = 0; page < doc.pages.size() && error.isEmpty(); ++page) {
    if (page > 0 && !new_sheet()) break;
    qreal y = 0;
    for (const QString& line : doc.pages[page]) {
      for (const QString& piece : WrapLine(line, fits)) {
        // The y > 0 test lets a sheet take at least one line even if the step exceeds its height;
        // otherwise such a page would begin with a blank sheet.
        if (y > 0 && y + step > height) {
          // This break leaves only the loop over pieces; the error test after it and the outer
          // loop conditions end the rest.
          if (!new_sheet()) break;
          y = 0;
        }
        // drawText places the baseline, so the ascent is added to keep the first line inside the
        // area.
        painter.drawText(QPointF(0, y + metrics.ascent()), piece);
        y += step;
      }
      if (!error.isEmpty()) break;
    }
  }
  for (qsizetype sheet = 0; sheet < doc.sheets.size() && error.isEmpty(); ++sheet) {
    if ((sheet > 0 || !doc.pages.isEmpty()) && !new_sheet()) break;
    painter.save();
    // Extra sheets are drawn in printer pixels, so the text's scale is lifted for them and
    // restored afterwards.
    painter.resetTransform();
    doc.sheets[sheet](painter, QRectF(QPointF(0, 0), area.size()));
    painter.restore();
  }
  // The job is ended whatever happened, so the printer is never left waiting.
  if (!painter.end() && error.isEmpty())
    error = QString::fromUtf8("Ошибка при печати на принтере ") + printer.printerName();
  return error;
}

QString PrintTextPages(const TextPages& doc) {
  QPrinter printer(QPrinter::HighResolution);
  if (!AtDefaultPrinter(printer)) return NoDefaultPrinter();
  return PaintTextPages(printer, doc);
}

QString SaveTextPagesAsPdf(const TextPages& doc, const QString& file) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  const QString error = PaintTextPages(printer, doc);
  if (!error.isEmpty()) return QString::fromUtf8("Ошибка записи файла: ") + file;
  return {};
}

QString PreviewTextPages(const TextPages& doc, QPrinter& printer, QWidget* parent) {
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setWindowTitle(QString::fromUtf8("Предварительный просмотр: ") + doc.title);
  if (parent) dialog.resize(parent->window()->size() * 0.9);
  QString error;
  // The dialog asks for painting when it renders its pages and again to print, so `error` keeps
  // the outcome of the last run.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&](QPrinter* target) { error = PaintTextPages(*target, doc); });
  RunModal(dialog);
  return error;
}

QString PreviewTextPages(const TextPages& doc, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  if (!AtDefaultPrinter(printer)) printer.setPageSize(QPageSize(QPageSize::A4));
  return PreviewTextPages(doc, printer, parent);
}

std::string WindowPagePrinter::Print(const std::vector<std::string>& lines) {
  return ToCp1251(printer_.PrintPage(ToQtLines(lines), font_()));
}

bool QtPagePrinter::Target(QPrinter& printer) {
  if (!pdf_pattern_.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf_pattern_.arg(++jobs_));
    return true;
  }
  return AtDefaultPrinter(printer);
}

bool QtPagePrinter::Available() {
  if (!pdf_pattern_.isEmpty()) return true;
  return !QPrinterInfo::defaultPrinter().isNull();
}

QString QtPagePrinter::PrintPage(const QStringList& lines, const QFont& font) {
  QPrinter printer(QPrinter::HighResolution);
  if (!Target(printer)) return NoDefaultPrinter();
  return PaintTextPages(printer, TextPages{{lines}, font, ActPagesTitle()});
}

QString PagePrinter::PrintDocument(const TextPages& doc) {
  // Each page is a job of its own here; on failure the pages before it have already gone out.
  for (const QStringList& page : doc.pages) {
    const QString error = PrintPage(page, doc.font);
    if (!error.isEmpty()) return error;
  }
  return {};
}

QString QtPagePrinter::PrintDocument(const TextPages& doc) {
  QPrinter printer(QPrinter::HighResolution);
  if (!Target(printer)) return NoDefaultPrinter();
  return PaintTextPages(printer, doc);
}

QString QtPagePrinter::Preview(const TextPages& doc, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  // Unlike printing, a preview goes on without a printer and only needs a paper size.
  if (!Target(printer)) printer.setPageSize(QPageSize(QPageSize::A4));
  return PreviewTextPages(doc, printer, parent);
}

}  // namespace kw::app
