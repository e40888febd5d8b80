// How the pages leave the program: a text file in Windows-1251, the text
// viewer, and the print relay program that reads DOS code page 866.
#pragma once

#include <string>
#include <vector>

namespace kw {

inline constexpr const char* kRelayProgram = "Tyvrel.exe";
inline constexpr const char* kViewerTempFile = "~Tmp.txt";

// The combined pages in Windows-1251 with CR LF; throws IoError.
void WriteCombinedPages(const std::string& path, const std::vector<std::string>& page1,
                        const std::vector<std::string>& page2);

// Act-1.txt and Act-2.txt in `relay_folder`, converted to code page 866; throws IoError.
void WriteRelayPages(const std::string& relay_folder, const std::vector<std::string>& page1,
                     const std::vector<std::string>& page2);

// Lines prefixed with `margin` blanks (clamped to 0..255), as direct printing sends them.
std::vector<std::string> MarginedLines(const std::vector<std::string>& page, int margin);

}  // namespace kw
