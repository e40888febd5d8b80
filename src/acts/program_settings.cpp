/*
 * Reads and writes the program's settings file: the party and organisation defaults and the print
 * font in one section, the description of the program in another. The functions keep no state;
 * each gets the file's path and works on it directly. Font pitch and style are turned into words
 * before they are written.
 */
#include "acts/program_settings.h"

#include "util/clock.h"
#include "util/cp1251_table.h"
#include "util/ini.h"

namespace kw {

using namespace kw::literals;

namespace {
constexpr std::string_view kDefault = "DEFAULT";
constexpr std::string_view kAbout = "ABOUT";
}  // namespace

// Each key has its own fallback, so a missing file or a partly filled section still gives a usable
// Defaults.
Defaults ReadDefaults(const std::string& file) {
  Defaults d;
  d.num_party = IniReadString(file, kDefault, "NumParty", "0");
  d.name_party = IniReadString(file, kDefault, "NameParty", "");
  d.name_ao = IniReadString(file, kDefault, "NameAO", "АО \"Ворскелан\""_w);
  d.name_ge = IniReadString(file, kDefault, "NameGE", "Зарвинская ГЭ"_w);
  return d;
}

// Passes only the two organisation names; the party number and name in `d` are not written, unlike
// in WriteDefaults.
void WriteAoGe(const std::string& file, const Defaults& d) {
  IniWriteStrings(file, kDefault, {{"NameAO", d.name_ao}, {"NameGE", d.name_ge}});
}

void WriteDefaults(const std::string& file, const Defaults& d) {
  IniWriteStrings(file, kDefault,
                  {{"NumParty", d.num_party},
                   {"NameParty", d.name_party},
                   {"NameAO", d.name_ao},
                   {"NameGE", d.name_ge}});
}

// Everything here is fixed text except Dir and LastQuit. LastQuit takes the clock at the moment of
// the call, so the call belongs at the end of a run.
void WriteAbout(const std::string& file, const std::string& program_folder) {
  IniWriteString(file, kAbout, "About", "Ввод и печать Акт-Нарядов (для начальников геоф.партий)"_w);
  IniWriteString(file, kAbout, "Program", "Kelvor_W.exe");
  IniWriteString(file, kAbout, "Version", "1.02  (31.07.2002)");
  IniWriteString(file, kAbout, "Status", "Свободно распространяемая программа"_w);
  IniWriteString(file, kAbout, "CopyRight", "(C) Разработчики Kelvor_W, 2002-2026"_w);
  IniWriteString(file, kAbout, "e-mail", "kelvor-w@example.org");
  IniWriteString(file, kAbout, "http", "https://kelvor-w.example.org");
  IniWriteString(file, kAbout, "Dir", program_folder);
  IniWriteString(file, kAbout, "LastQuit", FormatDateTime(Now()));
}

std::string FontPitchText(FontPitch pitch) {
  switch (pitch) {
    case FontPitch::kVariable: return "fpVariable";
    case FontPitch::kFixed: return "fpFixed";
    // Leaves the switch for the shared return, which also serves a value outside the enumeration.
    case FontPitch::kDefault: break;
  }
  return "fpDefault";
}

std::string FontStyleText(const FontDescription& f) {
  std::string out;
  // Puts a space before each name but the first: bold with underline gives "fsBold fsUnderline",
  // and a plain font gives an empty string.
  auto add = [&](bool on, const char* name) {
    if (!on) return;
    if (!out.empty()) out += ' ';
    out += name;
  };
  add(f.bold, "fsBold");
  add(f.italic, "fsItalic");
  add(f.underline, "fsUnderline");
  add(f.strikeout, "fsStrikeout");
  return out;
}

// The font keys go into the same section as the party defaults, so their names must stay distinct
// from those written by WriteDefaults.
void WriteFont(const std::string& file, const FontDescription& f) {
  IniWriteString(file, kDefault, "FONT_NAME", f.name);
  IniWriteInt(file, kDefault, "FONT_CHARSET", f.charset);
  IniWriteInt(file, kDefault, "FONT_COLOR", f.color);
  IniWriteInt(file, kDefault, "FONT_HEIGHT", f.height);
  IniWriteInt(file, kDefault, "FONT_SIZE", f.size);
  IniWriteString(file, kDefault, "FONT_PITCH", FontPitchText(f.pitch));
  IniWriteString(file, kDefault, "FONT_STYLE", FontStyleText(f));
}

}  // namespace kw
