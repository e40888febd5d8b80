// The reports as .xlsx workbooks (libxlsxwriter): the same tables as the text
// and CSV, with figures as numbers, dates as dates, a frozen caption row,
// columns as wide as their cells and the total lines as formulas.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/report_pages.h"

namespace kw {

// False in a build without libxlsxwriter (a Windows build made without its cache).
bool XlsxAvailable();
// What such a build says when asked for a workbook (Windows-1251).
std::string XlsxUnavailableText();

// Writes the sheets as a workbook at `path` (Windows-1251), whole or not at
// all: built in the system's temporary folder, then written over `path` as
// every file of the program is. Throws IoError (its message names the file).
void WriteXlsxFile(std::string_view path, const std::vector<ReportSheet>& sheets);

// What a workbook sheet may be named (at most 31 characters, none of
// : \ / ? * [ ], not blank), unique among `taken` without regard to case,
// which it joins. Windows-1251.
std::string XlsxSheetName(std::string_view wanted, std::vector<std::string>& taken);

}  // namespace kw
