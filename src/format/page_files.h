// The page files: the act folder's pages, the combined text file in
// Windows-1251 (saved or opened in the viewer), and the print relay's pages in
// DOS code page 866.
#pragma once

#include <string>
#include <vector>

namespace kw {

inline constexpr const char* kRelayProgram = "Tyvrel.exe";
inline constexpr const char* kViewerTempFile = "~Tmp.txt";

// Page 1, two empty lines, page 2, one empty line.
std::vector<std::string> CombinedPages(const std::vector<std::string>& page1,
                                       const std::vector<std::string>& page2);

// The combined pages in Windows-1251 with CR LF; throws IoError.
void WriteCombinedPages(const std::string& path, const std::vector<std::string>& page1,
                        const std::vector<std::string>& page2);

// The combined pages for the desktop's text viewer: on Windows as the saved
// file (Notepad reads Windows-1251); elsewhere in UTF-8 with LF, which a Linux
// desktop's viewer reads, where Windows-1251 would show as Latin-1 garbage.
void WriteViewerPages(const std::string& path, const std::vector<std::string>& page1,
                      const std::vector<std::string>& page2);

// Act-1.txt and Act-2.txt in `relay_folder`, converted to code page 866; throws IoError.
void WriteRelayPages(const std::string& relay_folder, const std::vector<std::string>& page1,
                     const std::vector<std::string>& page2);

}  // namespace kw
