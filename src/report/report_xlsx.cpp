/*
 * Builds a workbook from report sheets with libxlsxwriter and puts the finished bytes at the
 * requested path. WriteXlsxFile drives it: it opens a temporary workbook, makes the formats, then
 * gives each sheet its own SheetWriter, which moves a row cursor down through titles, tables and
 * closing lines. A failed cell write does not stop the work; the first error is kept and thrown
 * after the workbook is closed. The destination is touched last, once the temporary file has been
 * read back. Without KW_HAVE_XLSX the same functions exist, but saving throws.
 */
#include "report/report_xlsx.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "util/cp1251.h"
#include "util/cp1251_table.h"
#include "util/files.h"
#include "util/strings.h"

#ifdef KW_HAVE_XLSX
#include <xlsxwriter.h>
#ifndef _WIN32
#include <locale.h>

#include <clocale>
#endif
#endif

namespace kw {

using namespace kw::literals;

// The order is trim, replace, cut, then number. `taken` holds upper-cased names and grows by one
// per call, so the sheets of one workbook must share the same vector.
std::string XlsxSheetName(std::string_view wanted, std::vector<std::string>& taken) {
  constexpr std::size_t kLongest = 31;
  std::string name = TrimCopy(wanted);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr(":\\/?*[]", c)) c = '_';
  // A quote may not open or close the name.
  if (!name.empty() && name.front() == '\'') name.front() = '_';
  // One byte is one character in Windows-1251, so this cuts at 31 characters. The closing quote is
  // tested after the cut, since the cut can leave a quote from inside a longer name at the end.
  if (name.size() > kLongest) name.resize(kLongest);
  if (!name.empty() && name.back() == '\'') name.back() = '_';
  if (name.empty()) name = "_";
  std::string candidate = name;
  // The suffix takes its room from the name: a taken name of 31 characters becomes its first 27
  // and " (2)", still 31; from n = 10 it keeps 26.
  for (int n = 2; std::find(taken.begin(), taken.end(), UpperCopy(candidate)) != taken.end(); ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    candidate = name.substr(0, kLongest - suffix.size()) + suffix;
  }
  taken.push_back(UpperCopy(candidate));
  return candidate;
}

std::string XlsxUnavailableText() {
  return std::string(
      "Эта сборка программы не сохраняет .xlsx (собрана без библиотеки libxlsxwriter)"_w);
}

#ifndef KW_HAVE_XLSX

bool XlsxAvailable() {
  return false;
}

void WriteXlsxFile(std::string_view path, const std::vector<ReportSheet>&) {
  throw IoError(XlsxUnavailableText() + ": " + std::string(path));
}

#else

bool XlsxAvailable() {
  return true;
}

namespace {

std::string ColumnName(std::size_t col) {
  std::string name;
  // Letters count from 1, with no zero digit, hence the n - 1: col 25 gives n = 26 and "Z"; col 26
  // gives n = 27, an "A", then n = 1 and another "A", so "AA".
  for (std::size_t n = col + 1; n > 0; n = (n - 1) / 26)
    name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  return name;
}

// "E3:E9" of rows first..last (0-based) of one column.
std::string Range(std::size_t col, std::size_t first, std::size_t last) {
  return ColumnName(col) + std::to_string(first + 1) + ":" + ColumnName(col) +
         std::to_string(last + 1);
}

// The figure as a sum of shown two-decimal figures is, without the binary noise.
double Cents(double value) {
  return std::round(value * 100) / 100;
}

// The workbook owns these formats and frees them in workbook_close, so the pointers hold until
// then. One set serves all sheets.
struct Formats {
  lxw_format* bold = nullptr;
  lxw_format* number = nullptr;  // two decimals
  lxw_format* count = nullptr;
  lxw_format* date = nullptr;
  lxw_format* bold_number = nullptr;
  lxw_format* bold_count = nullptr;
  lxw_format* caption = nullptr;
  lxw_format* caption_right = nullptr;
};

lxw_format* NewFormat(lxw_workbook* book, bool bold, const char* num_format) {
  lxw_format* f = workbook_add_format(book);
  if (bold) format_set_bold(f);
  if (num_format) format_set_num_format(f, num_format);
  return f;
}

Formats MakeFormats(lxw_workbook* book) {
  Formats f;
  f.bold = NewFormat(book, true, nullptr);
  f.number = NewFormat(book, false, "0.00");
  f.count = NewFormat(book, false, "0");
  f.date = NewFormat(book, false, "dd.mm.yyyy");
  f.bold_number = NewFormat(book, true, "0.00");
  f.bold_count = NewFormat(book, true, "0");
  f.caption = NewFormat(book, true, nullptr);
  format_set_bottom(f.caption, LXW_BORDER_THIN);
  f.caption_right = NewFormat(book, true, nullptr);
  format_set_bottom(f.caption_right, LXW_BORDER_THIN);
  format_set_align(f.caption_right, LXW_ALIGN_RIGHT);
  return f;
}

bool Numeric(CellKind kind) {
  return kind == CellKind::kNumber || kind == CellKind::kCount;
}

// Column widths in characters, as wide as the widest cell (one byte, one
// character in Windows-1251), within reason.
class Widths {
 public:
  void Fit(std::size_t col, std::size_t chars) {
    if (col >= chars_.size()) chars_.resize(col + 1, 0);
    chars_[col] = std::max(chars_[col], chars);
  }
  void Apply(lxw_worksheet* sheet) const {
    // Two characters are added as a margin, up to 60: a widest cell of 10 gives 12, one of 80
    // gives 60.
    for (std::size_t c = 0; c < chars_.size(); ++c)
      worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                           static_cast<double>(std::min<std::size_t>(chars_[c] + 2, 60)), nullptr);
  }

 private:
  std::vector<std::size_t> chars_;
};

// Fills one sheet from top to bottom. row_ is the next free row, and the widths gather over all
// tables of the sheet, so Finish comes after the last of them. The formats are held by reference
// and must outlive the writer.
class SheetWriter {
 public:
  SheetWriter(lxw_worksheet* sheet, const Formats& formats) : sheet_(sheet), f_(formats) {}

  void Line(const std::string& text, bool bold) {
    // Titles run across the columns: they do not widen the first one.
    if (!text.empty()) String(row_, 0, text, bold ? f_.bold : nullptr);
    ++row_;
  }
  void Skip() { ++row_; }

  void Table(const ReportTable& t, bool freeze) {
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
      String(row_, c, t.columns[c].caption,
             Numeric(t.columns[c].kind) ? f_.caption_right : f_.caption);
      widths_.Fit(c, t.columns[c].caption.size());
    }
    // The split goes below the caption row, so the title lines above it stay in view too.
    if (freeze) worksheet_freeze_panes(sheet_, static_cast<lxw_row_t>(row_ + 1), 0);
    ++row_;
    const std::size_t first = row_;
    for (const auto& cells : t.rows) {
      for (std::size_t c = 0; c < cells.size() && c < t.columns.size(); ++c)
        Cell(row_, c, t.columns[c].kind, cells[c], false);
      ++row_;
    }
    if (t.total.empty()) return;
    for (std::size_t c = 0; c < t.total.size() && c < t.columns.size(); ++c) {
      // A summed column is computed from the rows and its text in t.total is not used, though
      // t.total must reach that column for a sum to appear.
      if (t.columns[c].summed)
        Sum(t, c, first);
      else
        Cell(row_, c, t.columns[c].kind, t.total[c], true);
    }
    ++row_;
  }

  void Finish() { widths_.Apply(sheet_); }

 private:
  void String(std::size_t row, std::size_t col, const std::string& text, lxw_format* format) {
    Check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                 Cp1251ToUtf8(text).c_str(), format));
  }

  void Cell(std::size_t row, std::size_t col, CellKind kind, const ReportCell& cell, bool bold) {
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(col);
    // An empty text leaves the cell blank even when its value is set, so a figure with nothing to
    // show does not appear as 0.
    if (cell.text.empty()) return;
    widths_.Fit(col, cell.text.size());
    // A figure that is not finite cannot be stored as a number and falls through to the text
    // branch, as does a date whose key is 0.
    if (Numeric(kind) && std::isfinite(cell.value)) {
      lxw_format* format = kind == CellKind::kNumber ? (bold ? f_.bold_number : f_.number)
                                                     : (bold ? f_.bold_count : f_.count);
      Check(worksheet_write_number(sheet_, r, c, cell.value, format));
    } else if (kind == CellKind::kDate && cell.value > 0) {
      // The key splits by decimal places: 20240315 gives year 2024, month 3 and day 15.
      const int key = static_cast<int>(cell.value);
      lxw_datetime day{key / 10000,
                       static_cast<uint8_t>(key / 100 % 100),
                       static_cast<uint8_t>(key % 100),
                       0,
                       0,
                       0};
      widths_.Fit(col, 10);
      Check(worksheet_write_datetime(sheet_, r, c, &day, f_.date));
    } else {
      String(row, col, cell.text, bold ? f_.bold : nullptr);
    }
  }

  // The total of a summed column as a formula over the rows above it, with
  // its value for programs that show a file without computing it.
  void Sum(const ReportTable& t, std::size_t col, std::size_t first) {
    const auto r = static_cast<lxw_row_t>(row_);
    const auto c = static_cast<lxw_col_t>(col);
    lxw_format* format = t.columns[col].kind == CellKind::kNumber ? f_.bold_number : f_.bold_count;
    // The stored value repeats the condition of the formula below; change both together, or
    // programs that do not compute will show a different total.
    const bool dated_only = t.sums_dated_by >= 0;
    double sum = 0;
    for (const auto& cells : t.rows)
      if (col < cells.size() && std::isfinite(cells[col].value) &&
          (!dated_only || cells[static_cast<std::size_t>(t.sums_dated_by)].value > 0))
        sum += cells[col].value;
    sum = Cents(sum);
    widths_.Fit(col, ReportNumber(sum).size());
    // With no rows, first equals row_ and last would be row_ - 1, so the range would take in the
    // total cell itself and the formula would refer to its own result.
    if (t.rows.empty()) {
      Check(worksheet_write_number(sheet_, r, c, 0, format));
      return;
    }
    const std::size_t last = row_ - 1;
    const std::string range = Range(col, first, last);
    // The register counts only dated act-orders, whose date cells are dates (numbers).
    const std::string formula =
        dated_only ? "=SUMIF(" + Range(static_cast<std::size_t>(t.sums_dated_by), first, last) +
                         ",\">0\"," + range + ")"
                   : "=SUM(" + range + ")";
    Check(worksheet_write_formula_num(sheet_, r, c, formula.c_str(), format, sum));
  }

  void Check(lxw_error error) {
    if (error != LXW_NO_ERROR && !error_) error_ = error;
  }

 public:
  std::optional<lxw_error> error_;

 private:
  lxw_worksheet* sheet_;
  const Formats& f_;
  Widths widths_;
  std::size_t row_ = 0;
};

#ifndef _WIN32
// libxlsxwriter prints figures with printf, which follows the locale: the
// window runs under the user's (a decimal comma in Russian), so this thread
// takes the C locale while the workbook is written.
class ClassicNumbers {
 public:
  ClassicNumbers() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
    if (c_) old_ = uselocale(c_);
  }
  ~ClassicNumbers() {
    if (!c_) return;
    // The old locale goes back first: freeing one the thread still uses is undefined.
    uselocale(old_);
    freelocale(c_);
  }
  ClassicNumbers(const ClassicNumbers&) = delete;
  ClassicNumbers& operator=(const ClassicNumbers&) = delete;

 private:
  locale_t c_;
  locale_t old_ = nullptr;
};
#else
struct ClassicNumbers {};  // the Windows build prints figures without the locale (its DTOA)
#endif

// A name in the system's temporary folder no other save of this or another process takes.
std::filesystem::path TemporaryWorkbook() {
  // The counter keeps apart saves of this process that read the same clock value; the time tells
  // different runs apart.
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch().count();
  std::error_code ignored;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ignored);
  if (folder.empty()) folder = ".";
  return folder / ("kelvor-" + std::to_string(now) + "-" + std::to_string(counter++) + ".xlsx");
}

std::string ErrorText(std::string_view path, const char* why) {
  return std::string("Ошибка записи файла: "_w) + std::string(path) + " (" + why + ")";
}

}  // namespace

void WriteXlsxFile(std::string_view path, const std::vector<ReportSheet>& sheets) {
  const std::filesystem::path scratch = TemporaryWorkbook();
  std::optional<lxw_error> error;
  {
    // The C locale has to last until workbook_close returns, because the library prints the
    // figures into the file while closing.
    [[maybe_unused]] const ClassicNumbers classic;
    // libxlsxwriter takes UTF-8 names (on Windows too).
    const std::string u8 = reinterpret_cast<const char*>(scratch.u8string().c_str());
    lxw_workbook* book = workbook_new(u8.c_str());
    if (!book) throw IoError(ErrorText(path, "libxlsxwriter"));
    const Formats formats = MakeFormats(book);
    std::vector<std::string> taken;
    for (const ReportSheet& s : sheets) {
      lxw_worksheet* sheet =
          workbook_add_worksheet(book, Cp1251ToUtf8(XlsxSheetName(s.name, taken)).c_str());
      // The loop stops but workbook_close still runs, since it also frees the workbook.
      if (!sheet) {
        error = LXW_ERROR_MEMORY_MALLOC_FAILED;
        break;
      }
      SheetWriter w(sheet, formats);
      for (std::size_t i = 0; i < s.above.size(); ++i) w.Line(s.above[i], i == 0);
      if (!s.above.empty()) w.Skip();
      for (std::size_t i = 0; i < s.tables.size(); ++i) {
        if (i) w.Skip();
        w.Table(s.tables[i], i == 0);
      }
      if (!s.below.empty()) w.Skip();
      for (const std::string& line : s.below) w.Line(line, false);
      w.Finish();
      if (w.error_ && !error) error = w.error_;
    }
    // Closing assembles and writes the file, so a full disk may first show here. An earlier error
    // is kept over this one.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR && !error) error = closed;
  }
  std::error_code ignored;
  if (error) {
    std::filesystem::remove(scratch, ignored);
    throw IoError(ErrorText(path, lxw_strerror(*error)));
  }
  std::string bytes;
  {
    std::ifstream in(scratch, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A stream that could not be opened has failed without reaching the end; the empty string
    // carries that failure past the removal of the scratch file.
    if (!in.good() && !in.eof()) bytes.clear();
  }
  std::filesystem::remove(scratch, ignored);
  if (bytes.empty()) throw IoError(ErrorText(path, "temporary file"));
  // The complete workbook is in memory by now, so a failure before this point leaves an existing
  // file at `path` as it was.
  WriteFileAtomic(path, bytes);
}

#endif

}  // namespace kw
