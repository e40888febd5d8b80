// Direct printing of one output page: a print job per page, lines drawn top
// to bottom in the printing font, over-long lines continued on the next line
// and a new sheet when one is full.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

#include "session/page_printer.h"

namespace kw::app {

class PagePrinter {
 public:
  virtual ~PagePrinter() = default;
  // False when there is no printer to print on.
  virtual bool Available() = 0;
  // One print job; the error text, or empty when the page went out.
  virtual QString PrintPage(const QStringList& lines, const QFont& font) = 0;
};

// Prints on the system's default printer, or, given a file pattern, into PDF
// files: "%1" in the pattern is replaced by the job's number from 1.
class QtPagePrinter : public PagePrinter {
 public:
  QtPagePrinter() = default;
  explicit QtPagePrinter(QString pdf_pattern) : pdf_pattern_(std::move(pdf_pattern)) {}

  bool Available() override;
  QString PrintPage(const QStringList& lines, const QFont& font) override;

 private:
  QString pdf_pattern_;
  int jobs_ = 0;
};

// The session's printer port on a page printer: the window's printing font
// and left margin, asked for when the session needs them.
class WindowPagePrinter : public kw::PagePrinter {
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
