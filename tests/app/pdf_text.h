// What a PDF holds as poppler's pdftotext reads it.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <optional>
#include <regex>
#include <string>
#include <vector>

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
  if (!p.waitForFinished(20000)) return std::nullopt;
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

// The left edge, in points, of every text line of a PDF page as pdftotext
// finds them (blanks before a line are not text: they only move it right);
// nullopt without pdftotext.
inline std::optional<std::vector<double>> PdfLineStarts(const std::string& file, int page) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) return std::nullopt;
  QProcess p;
  p.start(tool, {QStringLiteral("-bbox-layout"), QStringLiteral("-f"), QString::number(page),
                 QStringLiteral("-l"), QString::number(page), QString::fromStdString(file),
                 QStringLiteral("-")});
  if (!p.waitForFinished(20000)) return std::nullopt;
  const std::string xml = p.readAllStandardOutput().toStdString();
  const std::regex line(R"re(<line xMin="([0-9.]+)")re");
  std::vector<double> starts;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), line); it != std::sregex_iterator();
       ++it)
    starts.push_back(std::stod((*it)[1].str()));
  return starts;
}

inline int PdfPageCount(const std::string& file) {
  const std::string pdf = ReadAll(file);
  const std::regex page(R"(/Type\s*/Page[^s])");
  return static_cast<int>(
      std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

}  // namespace kw::test
