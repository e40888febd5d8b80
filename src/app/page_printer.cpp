#include "app/page_printer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "app/text.h"

namespace kw::app {

QFont PrinterFont(const QFont& font) {
  QFont out = font;
  if (font.pixelSize() > 0) out.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
  return out;
}

std::string WindowPagePrinter::Print(const std::vector<std::string>& lines) {
  return ToCp1251(printer_.PrintPage(ToQtLines(lines), font_()));
}

bool QtPagePrinter::Available() {
  if (!pdf_pattern_.isEmpty()) return true;
  return !QPrinterInfo::defaultPrinter().isNull();
}

QString QtPagePrinter::PrintPage(const QStringList& lines, const QFont& font) {
  QPrinter printer(QPrinter::HighResolution);
  if (!pdf_pattern_.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf_pattern_.arg(++jobs_));
  } else {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
      return QString::fromUtf8("Принтер не найден: в системе не выбран принтер по умолчанию.");
    printer.setPrinterName(info.printerName());
  }
  printer.setDocName(QString::fromUtf8("Акт-Наряд"));

  QPainter painter;
  if (!painter.begin(&printer))
    return QString::fromUtf8("Не удалось начать печать на принтере ") + printer.printerName();

  const QFont print_font = PrinterFont(font);
  painter.setFont(print_font);
  const QFontMetricsF metrics(print_font, &printer);
  const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
  const qreal width = area.width();
  const qreal height = area.height();
  const qreal step = metrics.lineSpacing();

  QString error;
  qreal y = 0;
  for (const QString& line : lines) {
    const QStringList pieces =
        WrapLine(line, [&](const QString& s) { return metrics.horizontalAdvance(s) <= width; });
    for (const QString& piece : pieces) {
      if (y > 0 && y + step > height) {
        if (!printer.newPage()) {
          error = QString::fromUtf8("Ошибка при печати: не удалось начать новый лист");
          break;
        }
        y = 0;
      }
      painter.drawText(QPointF(0, y + metrics.ascent()), piece);
      y += step;
    }
    if (!error.isEmpty()) break;
  }
  // The job is ended whatever happened, so the printer is never left waiting.
  if (!painter.end() && error.isEmpty())
    error = QString::fromUtf8("Ошибка при печати на принтере ") + printer.printerName();
  return error;
}

}  // namespace kw::app
