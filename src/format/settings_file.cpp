/*
 * Ties each setting to a section and key of one INI file. Callers pass the path every time and no
 * value is kept here between calls. A reader and its writer must name the same section and key, or
 * a saved value would come back as the default. UseDriveSection works differently: it installs a
 * lookup that goes on reading the file after the call has returned.
 */
#include "format/settings_file.h"

#include "format/recycle_bin.h"
#include "model/version.h"
#include "util/clock.h"
#include "util/cp1251_table.h"
#include "util/ini.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

namespace {
constexpr std::string_view kDefault = "DEFAULT";
constexpr std::string_view kAbout = "ABOUT";
constexpr std::string_view kState = "STATE";
constexpr std::string_view kBin = "BIN";
}  // namespace

Defaults ReadDefaults(const std::string& file) {
  Defaults d;
  // The last argument is the value for a missing key, so a settings file without this section
  // still fills every field.
  d.num_party = IniReadString(file, kDefault, "NumParty", "0");
  d.name_party = IniReadString(file, kDefault, "NameParty", "");
  d.name_ao = IniReadString(file, kDefault, "NameAO", "АО \"Ворскелан\""_w);
  d.name_ge = IniReadString(file, kDefault, "NameGE", "Зарвинская ГЭ"_w);
  return d;
}

void WriteAoGe(const std::string& file, const Defaults& d) {
  // The party keys are not passed, so the two names can be saved without handing over a party
  // number or name.
  IniWriteStrings(file, kDefault, {{"NameAO", d.name_ao}, {"NameGE", d.name_ge}});
}

void WriteDefaults(const std::string& file, const Defaults& d) {
  IniWriteStrings(file, kDefault,
                  {{"NumParty", d.num_party},
                   {"NameParty", d.name_party},
                   {"NameAO", d.name_ao},
                   {"NameGE", d.name_ge}});
}

void WriteAbout(const std::string& file, const std::string& program_folder) {
  IniWriteString(file, kAbout, "About",
                 "Ввод и печать Акт-Нарядов (для начальников геоф.партий)"_w);
  IniWriteString(file, kAbout, "Program", "Kelvor_W.exe");
  IniWriteString(file, kAbout, "Version", kProgramVersion);
  IniWriteString(file, kAbout, "Status", "Свободно распространяемая программа"_w);
  IniWriteString(file, kAbout, "CopyRight", kCopyright);
  IniWriteString(file, kAbout, "e-mail", kAuthorsEmail);
  IniWriteString(file, kAbout, "http", kHomePage);
  IniWriteString(file, kAbout, "Dir", program_folder);
  // The time is that of the call, so LastQuit is right only when this runs at closing.
  IniWriteString(file, kAbout, "LastQuit", FormatDateTime(Now()));
}

void WriteFont(const std::string& file, const FontDescription& f) {
  IniWriteString(file, kDefault, "FONT_NAME", f.name);
  IniWriteInt(file, kDefault, "FONT_CHARSET", f.charset);
  IniWriteInt(file, kDefault, "FONT_COLOR", f.color);
  IniWriteInt(file, kDefault, "FONT_HEIGHT", f.height);
  IniWriteInt(file, kDefault, "FONT_SIZE", f.size);
  IniWriteString(file, kDefault, "FONT_PITCH", FontPitchText(f.pitch));
  IniWriteString(file, kDefault, "FONT_STYLE", FontStyleText(f));
}

std::string ReadRelayFolder(const std::string& file) {
  return IniReadString(file, kDefault, "DirTermOut", "");
}

void WriteRelayFolder(const std::string& file, const std::string& folder) {
  IniWriteString(file, kDefault, "DirTermOut", folder);
}

std::string ReadOpenAct(const std::string& file) {
  return IniReadString(file, kState, "OpenAct", "");
}

void WriteOpenAct(const std::string& file, const std::string& folder) {
  IniWriteString(file, kState, "OpenAct", folder);
}

int ReadBinDays(const std::string& file) {
  const int days = IniReadInt(file, kBin, "Days", kBinDaysDefault);
  // Days=0 or Days=-5 gives 90. A zero handed on to RecycleBin::Tidy would remove even today's
  // items, since an age of 0 days already meets that limit.
  return days > 0 ? days : kBinDaysDefault;
}

void WriteBinDays(const std::string& file, int days) {
  IniWriteInt(file, kBin, "Days", days);
}

void UseDriveSection(const std::string& file) {
#ifdef _WIN32
  (void)file;
#else
  if (file.empty()) {
    // An empty path takes away the lookup an earlier call installed.
    SetDriveMap(nullptr);
    return;
  }
  // The path is captured by value because the lookup outlives this call and its argument.
  SetDriveMap([file](char letter) -> std::optional<std::string> {
    // Read by its name as given: the settings file's own path must not go
    // through the drive map it holds.
    auto text = ReadFileUnmapped(file);
    if (!text) return std::nullopt;
    auto folder = IniDocument(std::move(*text)).Find("DRIVES", std::string(1, letter));
    if (!folder) return std::nullopt;
    std::string f = TrimCopy(*folder);
    // A letter with a blank value counts as unmapped, the same as a missing key or a missing file.
    if (f.empty()) return std::nullopt;
    return f;
  });
#endif
}

}  // namespace kw
