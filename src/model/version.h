// The program's version and the texts that name the program and its
// authors, as the about box and section ABOUT of the settings file show
// them (Windows-1251); the build takes its version number from here too.
#pragma once

#include <string_view>

#include "util/cp1251_table.h"

namespace kw {

inline constexpr std::string_view kProgramVersion = "1.02  (31.07.2002)";
inline constexpr std::string_view kProductTitle = literals::operator""_w<
    "Акт-Наряды (заполнение и печать)">();
inline constexpr std::string_view kCopyright = literals::operator""_w<
    "(C) Разработчики Kelvor_W, 2002-2026">();
inline constexpr std::string_view kProgramName = "Kelvor_W";
// The program's terms and those of the libraries it ships with.
inline constexpr std::string_view kLicence = literals::operator""_w<
    "Свободно распространяемая программа. Qt 6 - по лицензии GNU LGPL v3 (папка LICENSES)">();
// Added to it in a window built with the reports' charts.
inline constexpr std::string_view kChartsLicence = literals::operator""_w<
    "Графики - Qt Charts, по лицензии GNU GPL v3">();
// The program has no address of its own to give: section ABOUT keeps its
// keys for the companion program, empty.
inline constexpr std::string_view kAuthorsEmail = "";
inline constexpr std::string_view kHomePage = "";

}  // namespace kw
