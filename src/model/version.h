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
inline constexpr std::string_view kAuthorsEmail = "kelvor-w@example.org";
inline constexpr std::string_view kHomePage = "https://kelvor-w.example.org";

}  // namespace kw
