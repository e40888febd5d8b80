// JSON texts for actorder's output: strings from Windows-1251 text as UTF-8.
#pragma once

#include <string>

namespace kw {

// A quoted, escaped JSON string of the Windows-1251 text, in UTF-8.
std::string JsonString(const std::string& cp1251);
// A number rounded to two decimals, without trailing zeros.
std::string JsonNumber(double value);

}  // namespace kw
