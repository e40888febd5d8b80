// Where the program's Windows-1251 text meets Qt's Unicode strings, and the
// guards that keep typed or pasted text within what Windows-1251 can hold.
#pragma once

#include <QString>
#include <QStringList>
#include <QValidator>
#include <string>
#include <vector>

namespace kw::app {

QString ToQt(const std::string& cp1251);
// Characters Windows-1251 cannot hold become "?"; the input guards below
// keep them out of everything the user types, so only foreign texts (file
// names, error texts of the system) can reach this fallback.
std::string ToCp1251(const QString& text);
// The program's own UTF-8 literals as Windows-1251 bytes (W) and as Qt text (U8).
std::string W(const char* utf8);
inline QString U8(const char* utf8) {
  return QString::fromUtf8(utf8);
}

QStringList ToQtLines(const std::vector<std::string>& lines);
std::vector<std::string> ToCp1251Lines(const QString& text);  // split at line breaks

// True when every character has a Windows-1251 byte; `allow_line_breaks`
// false also refuses CR and LF (single-line fields).
bool FitsCp1251(const QString& text, bool allow_line_breaks);

// Refuses input holding a character Windows-1251 cannot hold or a line break.
class Cp1251Validator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

}  // namespace kw::app
