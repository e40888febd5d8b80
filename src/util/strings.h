// Text routines over Windows-1251 bytes. Positions count from 1, a blank is
// the space character only, and nothing here depends on the user's locale.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

// A set of single-byte characters; any of the 256 codes may be a member.
class CharSet {
 public:
  CharSet() = default;
  explicit CharSet(std::string_view chars) {
    for (char c : chars) Add(c);
  }
  void Add(char c) { bits_.set(static_cast<unsigned char>(c)); }
  bool Has(char c) const { return bits_.test(static_cast<unsigned char>(c)); }

 private:
  std::bitset<256> bits_;
};

// Trimming (in place unless the name ends in Copy).
void TrimBlanks(std::string& s);
void TrimRightBlanks(std::string& s);
void TrimLeftBlanks(std::string& s);
std::string TrimCopy(std::string_view s);
void TrimSet(const CharSet& set, std::string& s);
void TrimRightSet(const CharSet& set, std::string& s);
void TrimLeftSet(const CharSet& set, std::string& s);
std::string TrimSetCopy(const CharSet& set, std::string_view s);

// Upper-casing of Latin a-z, Russian а-я and ё; every other byte stays.
char UpperChar(char c);
void MakeUpper(std::string& s);
std::string UpperCopy(std::string_view s);

// Windows-1251 <-> DOS 866, only the 64 letters А..я are converted.
char WinToDosChar(char c);
char DosToWinChar(char c);
void WinToDos(std::string& s);
void DosToWin(std::string& s);
// direction 0: Windows-1251 to DOS 866; any other value: back. A null list is left alone.
void RecodeStrings(int direction, std::vector<std::string>* lines);

// Numbers with "." as the separator whatever the locale; failures give the default.
double TextToReal(std::string_view s, double def);
std::int32_t TextToInt(std::string_view s, std::int32_t def);
// TextToInt's rule without a default: nullopt when the text is no integer.
std::optional<std::int32_t> ParseInt(std::string_view s);
std::string RealToText(int decimals, double value);
std::string RealToTextCompact(int decimals, double value);

// Building and searching.
std::string RepeatChar(char c, int count);
void PadWithChar(std::string& s, char c, int width, bool at_end);
void PadAlign(std::string& s, int width, int alignment);
std::string PadAlignCopy(std::string_view s, int width, int alignment);
std::string ReplaceFirst(std::string_view s, std::string_view pattern,
                         std::string_view replacement);
void ReplaceChars(bool in_set, const CharSet& set, char c, std::string& s);

struct Field {
  bool found = false;
  std::string text;
};
Field GetField(const CharSet& delimiters, std::string_view s, int n);

int CharRunLength(std::string_view s, int pos, char c);

// Lines as text files and memos hold them: CR, LF or CR LF end a line, and a
// final line end does not start another (empty) line.
std::vector<std::string> SplitLines(std::string_view text);
// The same lines one at a time, without copies: Next gives each in turn
// and false after the last.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}
  bool Next(std::string_view& line);

 private:
  const char* p_;
  const char* end_;
};
// How many lines SplitLines would give.
std::size_t CountLines(std::string_view text);
// Every line followed by CR LF, the last one included.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

}  // namespace kw
