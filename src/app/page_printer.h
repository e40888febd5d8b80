// Fixed-pitch text pages on paper, in a preview and in a PDF file, all drawn
// alike: every page starts a sheet of its own, its lines go top to bottom at
// the left of the printable area in the given font, an over-long line
// continues on the next line and a full sheet continues on the next sheet.
// The act-order's two pages and any report's pages take the same way out:
//
//   kw::app::TextPages doc{{page1_lines, page2_lines}, font, "Акт-Наряд"};
//   PreviewTextPages(doc, window);            // look, then print from the preview
//   PrintTextPages(doc);                      // one job on the default printer
//   SaveTextPagesAsPdf(doc, "/path/act.pdf"); // one PDF, a sheet per page at least
#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

#include "session/direct_printer.h"

class QPainter;
class QPrinter;
class QWidget;

namespace kw::app {

struct TextPages {
  QList<QStringList> pages;  // the lines of each page, any margin already in them
  QFont font;                // fixed pitch; a pixel height prints as as many points
  QString title;             // the print job's and the PDF's name
  // A report: margins of at least 10 mm, landscape when a line is wider
  // than a portrait sheet, and scaled down when it is wider still, so that
  // no line is ever broken. The act-order's pages keep their own layout.
  bool fit_width = false;
  // Sheets drawn after the text (a report's charts), each on a sheet of its
  // own: handed the painter in the printer's pixels and the printable area.
  QList<std::function<void(QPainter&, const QRectF&)>> sheets = {};
};

// The act-order's pages' print job and PDF name.
QString ActPagesTitle();

// Draws the pages on `printer` as one job. The error text, or empty when it went out.
QString PaintTextPages(QPrinter& printer, const TextPages& doc);
// One job on the system's default printer; an error text when there is none.
QString PrintTextPages(const TextPages& doc);
// The pages as a PDF file, replacing it. The error text, or empty.
QString SaveTextPagesAsPdf(const TextPages& doc, const QString& file);
// A modal preview on `printer`'s paper, from which the user prints the
// pages. The error of a print made from it, or empty.
QString PreviewTextPages(const TextPages& doc, QPrinter& printer, QWidget* parent);
// The same on the default printer (A4 where there is none).
QString PreviewTextPages(const TextPages& doc, QWidget* parent);

// Where the window's pages go, replaceable so its commands can be driven
// without a printer or a user.
class PagePrinter {
 public:
  virtual ~PagePrinter() = default;
  // False when there is no printer to print on.
  virtual bool Available() = 0;
  // One print job of one page; the error text, or empty when the page went out.
  virtual QString PrintPage(const QStringList& lines, const QFont& font) = 0;
  // `doc` as one print job laid out as it asks (a report fits the width);
  // by default each of its pages as PrintPage prints it.
  virtual QString PrintDocument(const TextPages& doc);
  // The preview of `doc`, from which the user may print it; the error of
  // that print, or empty.
  virtual QString Preview(const TextPages& doc, QWidget* parent) = 0;
};

// Prints on the system's default printer, or, given a file pattern, into PDF
// files: "%1" in the pattern is replaced by the job's number from 1 (the
// preview prints into the next such file too).
class QtPagePrinter : public PagePrinter {
 public:
  QtPagePrinter() = default;
  explicit QtPagePrinter(QString pdf_pattern) : pdf_pattern_(std::move(pdf_pattern)) {}

  bool Available() override;
  QString PrintPage(const QStringList& lines, const QFont& font) override;
  QString PrintDocument(const TextPages& doc) override;
  QString Preview(const TextPages& doc, QWidget* parent) override;

 private:
  // Points `printer` at the default printer or the next PDF file; false when
  // there is neither.
  bool Target(QPrinter& printer);

  QString pdf_pattern_;
  int jobs_ = 0;
};

// The session's printer port on a page printer: the window's printing font
// and left margin, asked for when the session needs them.
class WindowPagePrinter : public kw::DirectPrinter {
 public:
  WindowPagePrinter(app::PagePrinter& printer, std::function<QFont()> font,
                    std::function<int()> margin)
      : printer_(printer), font_(std::move(font)), margin_(std::move(margin)) {}

  int LeftMargin() override { return margin_(); }
  bool Available() override { return printer_.Available(); }
  std::string Print(const std::vector<std::string>& lines) override;

 private:
  app::PagePrinter& printer_;
  std::function<QFont()> font_;
  std::function<int()> margin_;
};

// A screen font measured in pixels becomes the same size in points, so a
// page prints as large as the label shows it whatever the printer's resolution.
QFont PrinterFont(const QFont& font);

// Splits a line into the pieces that fit `width` as `fits` measures them.
template <typename Fits>
QStringList WrapLine(const QString& line, Fits fits) {
  QStringList pieces;
  QString rest = line;
  while (!rest.isEmpty()) {
    int n = 1;
    while (n < rest.size() && fits(rest.left(n + 1))) ++n;
    pieces << rest.left(n);
    rest.remove(0, n);
  }
  if (pieces.isEmpty()) pieces << QString();
  return pieces;
}

}  // namespace kw::app
