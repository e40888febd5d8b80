#include "util/ini.h"

#include <cstddef>
#include <limits>

#include "util/cp1251_table.h"
#include "util/files.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

namespace {

constexpr std::string_view kNameBlanks = " \t";
constexpr std::string_view kValueBlanks = " \t\v";
// Delphi's ReadString reads through a 2048-byte buffer.
constexpr std::size_t kMaxValue = 2047;

std::string_view TrimView(std::string_view s, std::string_view set) {
  std::size_t b = s.find_first_not_of(set);
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(set);
  return s.substr(b, e - b + 1);
}

// Windows compares profile names without regard to case, Russian letters
// included; UpperChar gives the same answer for the letters our files use.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

// One line of the text: [begin, end) is its content, next the start of the
// following line. CR, LF and CR LF all end a line.
struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
  bool has_end() const { return next > end; }
};

bool NextLine(const std::string& text, std::size_t pos, Line& line) {
  if (pos >= text.size()) return false;
  // A plain scan: find_first_of looks each byte up in the set with a call of its own.
  std::size_t e = pos;
  while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
  if (e == text.size()) {
    line = {pos, text.size(), text.size()};
    return true;
  }
  std::size_t n = e + 1;
  if (text[e] == '\r' && n < text.size() && text[n] == '\n') ++n;
  line = {pos, e, n};
  return true;
}

enum class Kind { kOther, kSection, kKey };

struct Parsed {
  Kind kind = Kind::kOther;
  std::string_view name;
  std::string_view value;  // everything after the first "="
  std::size_t eq = 0;      // position of that "=" in the line
};

Parsed ParseLine(std::string_view s) {
  Parsed p;
  std::size_t i = s.find_first_not_of(kNameBlanks);
  if (i == std::string_view::npos || s[i] == ';') return p;
  if (s[i] == '[') {
    // A "[" without "]" is neither a section nor a key.
    std::size_t close = s.find(']', i + 1);
    if (close == std::string_view::npos) return p;
    p.kind = Kind::kSection;
    p.name = TrimView(s.substr(i + 1, close - i - 1), kNameBlanks);
    return p;
  }
  std::size_t eq = s.find('=');
  if (eq == std::string_view::npos) return p;
  p.kind = Kind::kKey;
  p.name = TrimView(s.substr(0, eq), kNameBlanks);
  p.value = s.substr(eq + 1);
  p.eq = eq;
  return p;
}

std::string ValueAsRead(std::string_view raw) {
  std::string_view v = TrimView(raw, kValueBlanks);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  if (v.size() > kMaxValue) v = v.substr(0, kMaxValue);
  return std::string(v);
}

// What goes after "=" so that the value reads back exactly as given.
std::string ValueAsWritten(std::string_view value) {
  // A line break would cut the value and start a stray line; a blank keeps
  // the words apart. CR LF counts as one break.
  std::string v;
  v.reserve(value.size() + 2);
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      v += ' ';
    } else {
      v += c;
    }
  }
  // Windows strips one matching outer quote pair; give it one to strip.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = '"' + v + '"';
  return v;
}

IniDocument LoadForWrite(std::string_view path) {
  if (!FileExists(path)) return IniDocument();
  auto doc = IniDocument::Load(path);
  // Writing over a file we could not read would throw away all its other keys.
  if (!doc) throw IoError(UnreadableFileText(path));
  return std::move(*doc);
}

}  // namespace

std::optional<IniDocument> IniDocument::Load(std::string_view path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return IniDocument(std::move(*bytes));
}

void IniDocument::Save(std::string_view path) const {
  WriteFileAtomic(path, text_);
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
  std::string_view want_section = TrimView(section, kNameBlanks);
  std::string_view want_key = TrimView(key, kNameBlanks);
  bool inside = false;
  Line line;
  for (std::size_t pos = 0; NextLine(text_, pos, line); pos = line.next) {
    Parsed p = ParseLine(std::string_view(text_).substr(line.begin, line.end - line.begin));
    if (p.kind == Kind::kSection) {
      if (inside) return std::nullopt;  // only the first matching section counts
      inside = SameName(p.name, want_section);
    } else if (inside && p.kind == Kind::kKey && SameName(p.name, want_key)) {
      return ValueAsRead(p.value);
    }
  }
  return std::nullopt;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string_view want_section = TrimView(section, kNameBlanks);
  std::string_view want_key = TrimView(key, kNameBlanks);
  const std::string written = ValueAsWritten(value);

  bool found_section = false;
  Line anchor;  // the section's header, then its last key line
  Line line;
  for (std::size_t pos = 0; NextLine(text_, pos, line); pos = line.next) {
    Parsed p = ParseLine(std::string_view(text_).substr(line.begin, line.end - line.begin));
    if (p.kind == Kind::kSection) {
      if (found_section) break;
      if (SameName(p.name, want_section)) {
        found_section = true;
        anchor = line;
      }
    } else if (found_section && p.kind == Kind::kKey) {
      if (SameName(p.name, want_key)) {
        // Keep the line up to "=" as the file spells it; the rewritten line ends in CR LF.
        std::size_t from = line.begin + p.eq + 1;
        text_.replace(from, line.next - from, written + "\r\n");
        return;
      }
      anchor = line;
    }
  }

  std::string key_line = std::string(want_key) + "=" + written + "\r\n";
  if (!found_section) {
    if (!text_.empty() && text_.back() != '\r' && text_.back() != '\n') text_ += "\r\n";
    text_ += "[" + std::string(want_section) + "]\r\n" + key_line;
    return;
  }
  if (!anchor.has_end()) {
    text_ += "\r\n";
    anchor.next = text_.size();
  }
  text_.insert(anchor.next, key_line);
}

std::optional<std::int32_t> ParseIniInt(std::string_view value) {
  // Delphi's Val skips leading blanks but fails on anything left at the end.
  if (!value.empty() && value.back() == ' ') return std::nullopt;
  return ParseInt(value);
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
  std::string out = Find(section, key).value_or(std::string(def));
  TrimBlanks(out);
  return out;
}

std::int32_t IniDocument::ReadInt(std::string_view section, std::string_view key,
                                  std::int32_t def) const {
  auto v = Find(section, key);
  return v ? ParseIniInt(*v).value_or(def) : def;
}

bool IniDocument::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInt(section, key, def ? 1 : 0) != 0;
}

std::string IniReadString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view def) {
  auto doc = IniDocument::Load(file);
  return doc ? doc->ReadString(section, key, def) : TrimCopy(def);
}

void IniWriteString(std::string_view file, std::string_view section, std::string_view key,
                    std::string_view value) {
  IniDocument doc = LoadForWrite(file);
  doc.Set(section, key, TrimCopy(value));
  doc.Save(file);
}

void IniWriteStrings(std::string_view file, std::string_view section,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  IniDocument doc = LoadForWrite(file);
  for (const auto& [key, value] : values) doc.Set(section, key, TrimCopy(value));
  doc.Save(file);
}

std::int32_t IniReadInt(std::string_view file, std::string_view section, std::string_view key,
                        std::int32_t def) {
  auto doc = IniDocument::Load(file);
  return doc ? doc->ReadInt(section, key, def) : def;
}

void IniWriteInt(std::string_view file, std::string_view section, std::string_view key,
                 std::int32_t value) {
  IniDocument doc = LoadForWrite(file);
  doc.Set(section, key, std::to_string(value));
  doc.Save(file);
}

bool IniReadBool(std::string_view file, std::string_view section, std::string_view key, bool def) {
  return IniReadInt(file, section, key, def ? 1 : 0) != 0;
}

void IniWriteBool(std::string_view file, std::string_view section, std::string_view key,
                  bool value) {
  IniDocument doc = LoadForWrite(file);
  doc.Set(section, key, value ? "1" : "0");
  doc.Save(file);
}

}  // namespace kw
