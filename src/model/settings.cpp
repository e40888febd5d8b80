/*
 * Spells a font's pitch and style flags as the words of the settings file.
 */
#include "model/settings.h"

namespace kw {

std::string FontPitchText(FontPitch pitch) {
  switch (pitch) {
    case FontPitch::kVariable:
      return "fpVariable";
    case FontPitch::kFixed:
      return "fpFixed";
    case FontPitch::kDefault:
      // Leaves the switch, so a value outside the enum also gives "fpDefault".
      break;
  }
  return "fpDefault";
}

std::string FontStyleText(const FontDescription& f) {
  std::string out;
  auto add = [&](bool on, const char* name) {
    if (!on) return;
    // A blank precedes each name but the first; no style at all gives an empty text.
    if (!out.empty()) out += ' ';
    out += name;
  };
  add(f.bold, "fsBold");
  add(f.italic, "fsItalic");
  add(f.underline, "fsUnderline");
  add(f.strikeout, "fsStrikeout");
  return out;
}

}  // namespace kw
