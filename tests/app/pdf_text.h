// What a PDF holds as poppler's pdftotext reads it.
#pragma once

#include <QFontMetricsF>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/page_printer.h"
#include "support/temp_dir.h"

namespace kw::test {

// The text of a PDF (one page of it when `page` > 0) with its layout kept, or
// nullopt without pdftotext.
inline std::optional<QString> PdfText(const std::string& file, int page = 0) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) return std::nullopt;
  QStringList args{QStringLiteral("-layout")};
  if (page > 0)
    args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
         << QString::number(page);
  args << QString::fromStdString(file) << QStringLiteral("-");
  QProcess p;
  p.start(tool, args);
  if (!p.waitForFinished(60000)) return std::nullopt;
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The lines of one PDF page without the blanks after them and the empty
// lines after the last; nullopt without pdftotext.
inline std::optional<QStringList> PdfPageLines(const std::string& file, int page) {
  const std::optional<QString> text = PdfText(file, page);
  if (!text) return std::nullopt;
  QStringList lines = QString(*text).remove(QChar('\f')).split(QChar('\n'));
  for (QString& line : lines) {
    while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
  }
  while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

// What pdftotext prints with `mode` ("-layout", "-bbox", ...) for one page
// of a PDF; nullopt without pdftotext.
inline std::optional<std::string> PdfToText(const std::string& file, int page, const char* mode) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) return std::nullopt;
  QProcess p;
  p.start(tool, {QString::fromLatin1(mode), QStringLiteral("-f"), QString::number(page),
                 QStringLiteral("-l"), QString::number(page), QString::fromStdString(file),
                 QStringLiteral("-")});
  if (!p.waitForFinished(60000)) return std::nullopt;
  return p.readAllStandardOutput().toStdString();
}

// The number after `name="` in `xml` from `from` on; -1 when absent.
inline double XmlNumber(const std::string& xml, const std::string& name, std::size_t from) {
  const std::size_t at = xml.find(name + "=\"", from);
  return at == std::string::npos ? -1 : std::atof(xml.c_str() + at + name.size() + 2);
}

// The left edge, in points, of every text line of a PDF page as pdftotext
// finds them (blanks before a line are not text: they only move it right);
// nullopt without pdftotext.
inline std::optional<std::vector<double>> PdfLineStarts(const std::string& file, int page) {
  const std::optional<std::string> xml = PdfToText(file, page, "-bbox-layout");
  if (!xml) return std::nullopt;
  std::vector<double> starts;
  for (std::size_t at = xml->find("<line "); at != std::string::npos;
       at = xml->find("<line ", at + 1))
    starts.push_back(XmlNumber(*xml, "xMin", at));
  return starts;
}

// The written lines of one PDF page of fixed-pitch text, rebuilt from where
// its words stand: the blanks before and between words are the gaps counted
// in `blank` points, from the page's leftmost text. pdftotext's layout
// guesses blanks from the font and miscounts them with some fixed-pitch
// fonts; the positions are what the sheet shows. Empty lines hold no text
// and are left out. nullopt without pdftotext.
inline std::optional<QStringList> PdfPageLinesAsPlaced(const std::string& file, int page,
                                                       double blank) {
  const std::optional<std::string> xml = PdfToText(file, page, "-bbox");
  if (!xml) return std::nullopt;
  struct Word {
    double x_min, x_max, y, height;  // y: the middle of the word's box
    QString text;
  };
  std::vector<Word> words;
  for (std::size_t at = xml->find("<word "); at != std::string::npos;
       at = xml->find("<word ", at + 1)) {
    const std::size_t open = xml->find('>', at), close = xml->find("</word>", at);
    if (open == std::string::npos || close == std::string::npos) break;
    QString text = QString::fromStdString(xml->substr(open + 1, close - open - 1));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    const double y_min = XmlNumber(*xml, "yMin", at), y_max = XmlNumber(*xml, "yMax", at);
    words.push_back({XmlNumber(*xml, "xMin", at), XmlNumber(*xml, "xMax", at), (y_min + y_max) / 2,
                     y_max - y_min, text});
  }
  if (words.empty()) return QStringList();
  // Words whose middles lie within half a line of each other share a line
  // (a letter from another font has a box of another height).
  const auto same_line = [](const Word& a, const Word& b) {
    return std::abs(a.y - b.y) < std::max(a.height, b.height) / 2;
  };
  std::stable_sort(words.begin(), words.end(), [&](const Word& a, const Word& b) {
    return same_line(a, b) ? a.x_min < b.x_min : a.y < b.y;
  });
  double left = words.front().x_min;
  for (const Word& w : words) left = std::min(left, w.x_min);
  const auto blanks = [blank](double gap) {
    return QString(static_cast<int>(std::lround(gap / blank)), QChar(' '));
  };
  QStringList lines;
  Word line_start = words.front();
  double line_end = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Word& w = words[i];
    if (i == 0 || !same_line(w, line_start)) {
      lines << blanks(w.x_min - left) + w.text;
      line_start = w;
    } else {
      lines.back() += blanks(w.x_min - line_end) + w.text;
    }
    line_end = w.x_max;
  }
  return lines;
}

// The width of a blank of `font` as it is printed, in points.
inline double PrintedBlank(const QFont& font) {
  const QFont points = app::PrinterFont(font);
  return QFontMetricsF(points).horizontalAdvance(QChar(' ')) * 72.0 /
         QFontMetricsF(points).fontDpi();
}

inline int PdfPageCount(const std::string& file) {
  // Every page object, not the tree of pages ("/Type /Pages").
  const std::string pdf = ReadAll(file);
  int pages = 0;
  for (std::size_t at = pdf.find("/Type"); at != std::string::npos;
       at = pdf.find("/Type", at + 1)) {
    std::size_t name = pdf.find_first_not_of(" \t\r\n", at + 5);
    if (name != std::string::npos && pdf.compare(name, 5, "/Page") == 0 &&
        (name + 5 >= pdf.size() || pdf[name + 5] != 's'))
      ++pages;
  }
  return pages;
}

}  // namespace kw::test
