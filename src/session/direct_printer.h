// How the session prints a page directly: the window's printer with its font
// and left margin. The questions and messages around it are the session's,
// the same as the relay print's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/cp1251_table.h"

namespace kw {

// What every way of printing says when the system has no default printer
// (Windows-1251).
inline std::string_view NoPrinterText() {
  using namespace kw::literals;
  return "Принтер не найден: в системе не выбран принтер по умолчанию."_w;
}

class DirectPrinter {
 public:
  virtual ~DirectPrinter() = default;
  // The blanks put before every line, asked once the user has agreed to print.
  virtual int LeftMargin() = 0;
  // False when there is no printer to print on.
  virtual bool Available() = 0;
  // One print job of Windows-1251 lines; the error text, or "" when the page went out.
  virtual std::string Print(const std::vector<std::string>& lines) = 0;
};

}  // namespace kw
