// Settings files: lookups in arbitrary text, and what a write leaves behind.
// Parts: the file's text, a section, a key, a value, a second key.
#include <string>

#include "fuzz_target.h"
#include "util/ini.h"
#include "util/strings.h"

namespace {

using kw::IniDocument;

std::string Without(std::string s, std::string_view drop) {
  std::string out;
  for (char c : s)
    if (drop.find(c) == std::string_view::npos) out += c;
  return out;
}

std::string TrimAll(const std::string& s, std::string_view set) {
  const auto b = s.find_first_not_of(set);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(set) - b + 1);
}

// A name that can stand in a section header: one line, no "]".
std::string SectionName(const std::string& raw) {
  return TrimAll(Without(raw, std::string_view("\r\n]", 3)), " \t");
}

// A key name: one line, no "=", and not read as a comment or a section.
std::string KeyName(const std::string& raw) {
  std::string k = TrimAll(Without(raw, "\r\n="), " \t");
  if (!k.empty() && (k.front() == ';' || k.front() == '[')) return {};
  return k;
}

// What the program writes: one line, trimmed as Windows trims values, and
// within the 2047 characters a reader gets back.
std::string Value(const std::string& raw) {
  std::string v = TrimAll(Without(raw, "\r\n"), std::string_view(" \t\v", 3));
  if (v.size() > 2000) v.resize(2000);
  return TrimAll(v, std::string_view(" \t\v", 3));
}

bool SameName(const std::string& a, const std::string& b) {
  return kw::UpperCopy(a) == kw::UpperCopy(b);
}

}  // namespace

KW_FUZZ_TARGET(ini) {
  const auto parts = kw::fuzz::Parts(data, size, 5);
  IniDocument doc(parts[0]);

  // Anything may be looked up; what comes back is one trimmed line at most 2047 long.
  if (auto raw = doc.Find(parts[1], parts[2])) {
    KW_FUZZ_CHECK(raw->size() <= 2047);
    KW_FUZZ_CHECK(raw->find_first_of("\r\n") == std::string::npos);
  }
  if (auto n = kw::ParseIniInt(parts[3])) KW_FUZZ_CHECK(kw::ParseIniInt(std::to_string(*n)) == n);

  const std::string section = SectionName(parts[1]);
  const std::string key = KeyName(parts[2]);
  const std::string value = Value(parts[3]);
  const std::string other = KeyName(parts[4]);
  if (section.empty() || key.empty()) return;
  const bool check_other = !other.empty() && !SameName(other, key);
  const auto other_before = check_other ? doc.Find(section, other) : std::nullopt;

  doc.Set(section, key, value);
  KW_FUZZ_CHECK(doc.Find(section, key) == value);
  // A write touches its own key only.
  if (check_other) KW_FUZZ_CHECK(doc.Find(section, other) == other_before);
  // Writing the same value again changes no byte.
  const std::string once = doc.text();
  doc.Set(section, key, value);
  KW_FUZZ_CHECK(doc.text() == once);
}
