// The program's own settings file, Kelvor_W.ini beside the executable:
// section DEFAULT (the settings tab's defaults, the printing font, the relay
// folder), section ABOUT, section DRIVES (drive letters on POSIX), section
// STATE (what the next start takes up again) and section BIN (the recycle bin).
#pragma once

#include <string>

#include "model/settings.h"

namespace kw {

inline constexpr const char* kSettingsFileName = "Kelvor_W.ini";

Defaults ReadDefaults(const std::string& settings_file);
void WriteDefaults(const std::string& settings_file, const Defaults& d);
void WriteAoGe(const std::string& settings_file, const Defaults& d);
// Section ABOUT with LastQuit := now.
void WriteAbout(const std::string& settings_file, const std::string& program_folder);

void WriteFont(const std::string& settings_file, const FontDescription& font);

// The folder of the print relay program the user picked last ("" when none).
std::string ReadRelayFolder(const std::string& settings_file);
void WriteRelayFolder(const std::string& settings_file, const std::string& folder);

// The act-order open at the last close: its folder under Acts, levels joined
// by "\" ("" when none was open). Section STATE.
std::string ReadOpenAct(const std::string& settings_file);
void WriteOpenAct(const std::string& settings_file, const std::string& folder);
// How many days a deleted act-order stays in the bin (section BIN); the
// default for a missing or unusable value.
int ReadBinDays(const std::string& settings_file);
void WriteBinDays(const std::string& settings_file, int days);

// Drive letters name the folders of the file's section DRIVES from now on,
// read afresh at each use (the user may edit the file). POSIX only: on
// Windows drives are the system's.
void UseDriveSection(const std::string& settings_file);

}  // namespace kw
