/*
 * Converts between Windows-1251 bytes and Qt strings, whole or line by line, and tests whether a
 * text survives the trip. FitsCp1251 and ToCp1251 rest on the same code point table, so text the
 * validator accepts converts without a "?".
 */
#include "app/text.h"

#include "util/cp1251.h"
#include "util/cp1251_table.h"

namespace kw::app {

QString ToQt(const std::string& cp1251) {
  // Every Windows-1251 character lies in the basic plane: one QChar each.
  QString out(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
  QChar* d = out.data();
  for (unsigned char c : cp1251) *d++ = QChar(static_cast<char16_t>(Cp1251ToCodePoint(c)));
  return out;
}

std::string ToCp1251(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  if (auto converted = Utf8ToCp1251(std::string_view(utf8.constData(), utf8.size())))
    return *converted;
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  // Works on code points, not QChars, so a character stored as a surrogate pair becomes one "?"
  // and not two.
  for (char32_t cp : text.toUcs4()) out += CodePointToCp1251(cp).value_or('?');
  return out;
}

std::string W(const char* utf8) {
  return ToCp1251(QString::fromUtf8(utf8));
}

QStringList ToQtLines(const std::vector<std::string>& lines) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(lines.size()));
  for (const auto& line : lines) out << ToQt(line);
  return out;
}

std::vector<std::string> ToCp1251Lines(const QString& text) {
  std::vector<std::string> out;
  // split would give one empty line for an empty text; callers get no lines instead.
  if (text.isEmpty()) return out;
  QString unified = text;
  // CR LF goes first: were lone CRs replaced before it, "a\r\nb" would give three lines. A final
  // break still yields a last empty line.
  unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  unified.replace(QChar(0x2029), QLatin1Char('\n'));  // paragraph separator of text documents
  for (const QString& line : unified.split(QLatin1Char('\n'))) out.push_back(ToCp1251(line));
  return out;
}

bool FitsCp1251(const QString& text, bool allow_line_breaks) {
  for (char32_t cp : text.toUcs4()) {
    if (cp == U'\n' || cp == U'\r' || cp == 0x2029) {
      if (!allow_line_breaks) return false;
      continue;
    }
    if (!CodePointToCp1251(cp)) return false;
  }
  return true;
}

// Never Intermediate: a bad character is refused as it is typed, and an empty field is acceptable.
QValidator::State Cp1251Validator::validate(QString& input, int&) const {
  return FitsCp1251(input, false) ? Acceptable : Invalid;
}

}  // namespace kw::app
