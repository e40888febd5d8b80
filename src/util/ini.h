// Settings (ini) files read as the Windows profile functions read them and
// written so that they read back as written. Windows-1251 bytes, CR LF.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kw {

// One file's text with profile-style lookup and in-place edits. Edits keep
// every other line byte for byte: an existing value is replaced in place, a
// new key goes right after the last key line of its section, a new section
// to the end of the file.
class IniDocument {
 public:
  IniDocument() = default;
  explicit IniDocument(std::string text) : text_(std::move(text)) {}

  // nullopt when the file is missing; an unreadable file counts as missing.
  static std::optional<IniDocument> Load(std::string_view path);
  // Throws IoError.
  void Save(std::string_view path) const;

  // The value as Windows gives it (blanks and one matching quote pair removed), or nullopt.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // What the one-value routines below read, from this text: trimmed strings,
  // profile integers, booleans as integers.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  std::int32_t ReadInt(std::string_view section, std::string_view key, std::int32_t def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The profile rules for numbers and booleans.
std::optional<std::int32_t> ParseIniInt(std::string_view value);

// One-value routines, each opening and closing the file.
std::string IniReadString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view def);
void IniWriteString(std::string_view file, std::string_view section, std::string_view key,
                    std::string_view value);
std::int32_t IniReadInt(std::string_view file, std::string_view section, std::string_view key,
                        std::int32_t def);
void IniWriteInt(std::string_view file, std::string_view section, std::string_view key,
                 std::int32_t value);
bool IniReadBool(std::string_view file, std::string_view section, std::string_view key, bool def);
// Several values of one section in one read and one write: the same bytes as
// writing them one by one.
void IniWriteStrings(std::string_view file, std::string_view section,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> values);
void IniWriteBool(std::string_view file, std::string_view section, std::string_view key,
                  bool value);

}  // namespace kw
