// Conversion between the program's Windows-1251 text and Unicode (UTF-8),
// used only where text meets the window, the terminal or the file system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kw {

// Every byte has a Unicode value (the unassigned 0x98 maps to U+0098), so this never fails.
std::string Cp1251ToUtf8(std::string_view text);

// nullopt when the text is not valid UTF-8 or holds a character Windows-1251 cannot hold.
std::optional<std::string> Utf8ToCp1251(std::string_view text);

// The Windows-1251 byte of a Unicode code point, or nullopt when there is none.
std::optional<char> CodePointToCp1251(char32_t cp);

}  // namespace kw
