// The values the program's settings file holds: the settings tab's defaults
// and the printing font. The file itself is format/settings_file.
#pragma once

#include <cstdint>
#include <string>

namespace kw {

// The four defaults of the settings tab.
struct Defaults {
  std::string num_party;
  std::string name_party;
  std::string name_ao;
  std::string name_ge;
};

enum class FontPitch { kDefault, kVariable, kFixed };

// A printing font as the settings file records it.
struct FontDescription {
  std::string name = "Courier New";
  int charset = 204;  // Russian
  // Windows colour: red in the low byte; system colours are negative. -16777208 is clWindowText.
  std::int32_t color = -16777208;
  int height = -15;  // pixels; negative: character height
  int size = 11;     // points
  FontPitch pitch = FontPitch::kDefault;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
};

std::string FontStyleText(const FontDescription& font);  // "fsBold fsItalic" ...
std::string FontPitchText(FontPitch pitch);

}  // namespace kw
