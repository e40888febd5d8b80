// The workbook writer's own rules: sheet names a spreadsheet accepts, and
// figures written with a decimal point whatever the locale (the window runs
// under the user's, a decimal comma in Russian). The cells themselves are
// read back against the JSON by tests/cli/xlsx_check.py.
#include "report/report_xlsx.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "support/temp_dir.h"
#include "util/files.h"

#ifdef KW_TEST_ZLIB
#include <zlib.h>
#endif

namespace kw::test {
namespace {

TEST(XlsxSheetNameTest, NamesASpreadsheetTakes) {
  struct Case {
    const char* wanted;
    const char* name;
  };
  const Case cases[] = {
      {"ТНГ", "ТНГ"},
      {"  Роснефть ", "Роснефть"},
      {"ООО \"Нефть\": цех 1/2 [север]?*", "ООО \"Нефть\"_ цех 1_2 _север___"},
      {"'кавычки'", "_кавычки_"},
      {"", "_"},
      {"Очень длинное имя заказчика, больше тридцати", "Очень длинное имя заказчика, бо"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> taken;
    const std::string name = XlsxSheetName(W(c.wanted), taken);
    EXPECT_EQ(U(name), c.name) << c.wanted;
    EXPECT_LE(name.size(), 31u);
  }
  // Unique without regard to case, still within 31 characters.
  std::vector<std::string> taken;
  EXPECT_EQ(U(XlsxSheetName(W("тнг"), taken)), "тнг");
  EXPECT_EQ(U(XlsxSheetName(W("ТНГ"), taken)), "ТНГ (2)");
  EXPECT_EQ(U(XlsxSheetName(W("Тнг"), taken)), "Тнг (3)");
  const std::string long_name(40, 'x');
  EXPECT_EQ(XlsxSheetName(long_name, taken), std::string(31, 'x'));
  EXPECT_EQ(XlsxSheetName(long_name, taken), std::string(27, 'x') + " (2)");
}

#ifdef KW_TEST_ZLIB
// The entry `name` of a zip, inflated; empty when it is not there.
std::string ZipEntry(const std::string& zip, const std::string& name) {
  const auto u16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(zip[at]) +
                                    256 * static_cast<unsigned char>(zip[at + 1]));
  };
  for (std::size_t at = zip.find("PK\x03\x04"); at != std::string::npos && at + 30 < zip.size();
       at = zip.find("PK\x03\x04", at + 4)) {
    const std::size_t name_size = u16(at + 26), extra = u16(at + 28);
    if (zip.compare(at + 30, name_size, name) != 0) continue;
    const std::size_t data = at + 30 + name_size + extra;
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
    z.avail_in = static_cast<uInt>(zip.size() - data);
    std::string out;
    char buf[16384];
    int status = Z_OK;
    while (status == Z_OK) {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      status = inflate(&z, Z_NO_FLUSH);
      out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    return status == Z_STREAM_END ? out : std::string();
  }
  return {};
}

// A locale whose decimal separator is a comma: an installed one, or Russian
// made by localedef into `folder` (LOCPATH); empty when neither can be had.
std::string CommaLocale(const std::string& folder) {
  const char* names[] = {"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8", "fr_FR.UTF-8"};
  for (const char* name : names)
    if (std::setlocale(LC_NUMERIC, name)) return name;
  const std::string made = folder + "ru_RU.UTF-8";
  const std::string command = "localedef -i ru_RU -f UTF-8 '" + made + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0 && !DirExists(made)) return {};
  ::setenv("LOCPATH", folder.c_str(), 1);
  return std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") ? "ru_RU.UTF-8" : "";
}

TEST(XlsxFileTest, FiguresKeepTheirPointUnderACommaLocale) {
  if (!XlsxAvailable()) GTEST_SKIP() << "this build has no libxlsxwriter";
  TempDir dir;
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  const std::string locale = CommaLocale(dir.path());
  if (locale.empty() || std::localeconv()->decimal_point != std::string(",")) {
    std::setlocale(LC_NUMERIC, saved.c_str());
    GTEST_SKIP() << "no locale with a decimal comma is installed, and localedef could not make one";
  }
  ReportTable t;
  t.columns = {{"a", CellKind::kText, "a", false}, {"b", CellKind::kNumber, "b", true}};
  t.rows = {{"x", NumberCell(1.5)}, {"y", NumberCell(2.25)}};
  t.total = {"total", NumberCell(3.75)};
  const std::string path = dir.path("comma.xlsx");
  WriteXlsxFile(path, {ReportSheet{"s", {}, {t}, {}}});
  std::setlocale(LC_NUMERIC, saved.c_str());

  const std::string xml = ZipEntry(ReadAll(path), "xl/worksheets/sheet1.xml");
  ASSERT_FALSE(xml.empty());
  EXPECT_NE(xml.find("<v>1.5</v>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<v>2.25</v>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<f>SUM(B2:B3)</f><v>3.75</v>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("1,5"), std::string::npos) << locale;
}
#endif

}  // namespace
}  // namespace kw::test
