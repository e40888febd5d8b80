// actorder register, timesheet and works over the hand-made register.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/run_actorder.h"
#include "report/register_reader.h"
#include "support/register_data.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace kw::test {
namespace {

// Runs the register, timesheet, works and roster commands through the actorder executable and
// compares what they print or save in JSON, CSV, text and workbook form. Report() puts the program
// folder in front of the arguments. By default that is the shared hand-made register, whose
// figures the expected texts spell out, so a change to that data changes many expectations here.
// Tests that need other data, or that write into the program folder, build a temporary one and
// pass it instead.
RunResult Report(std::vector<std::string> args, const std::string& folder = RegisterDataFolder()) {
  args.insert(args.begin(), {"--program-folder", folder});
  return Actorder(args);
}

// The two ends are written differently on purpose: a year of four digits and one of two must both
// be understood.
const std::vector<std::string> kDecember = {"--from", "01.12.2015", "--to", "31.12.15"};

// Takes the first list by value, so the shared period is joined to a copy and kDecember stays as
// it is for the next test.
std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The whole output is compared, so order and number format count as well. People come by name, not
// by number: 1002 stands last. The two lines for Петров П.П. stay apart because one has the number
// 1003 and the other has none; an equal name alone does not merge them. Hours are written without
// trailing zeros, and act-orders without a usable date are only counted, in "undated".
TEST(ReportsCli, TimesheetJson) {
  const RunResult r = Report(With({"timesheet", "--json"}, kDecember));
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(
      r.out,
      "{\"people\": [\n"
      "  {\"number\": \"1001\", \"name\": \"Иванов Иван\", \"position\": \"Начальник\", "
      "\"acts\": 3, \"well\": 10, \"travel\": 5.5, \"base\": 5, \"night\": 2.5, \"rk\": 3.6},\n"
      "  {\"number\": \"\", \"name\": \"Петров П.П.\", \"position\": \"Геофизик\", "
      "\"acts\": 2, \"well\": 10, \"travel\": 4.5, \"base\": 3.5, \"night\": 2, \"rk\": 1.8},\n"
      "  {\"number\": \"1003\", \"name\": \"Петров П.П.\", \"position\": \"Рабочий\", "
      "\"acts\": 1, \"well\": 2, \"travel\": 0, \"base\": 0, \"night\": 0, \"rk\": 0},\n"
      "  {\"number\": \"1002\", \"name\": \"Сидоров С.С.\", \"position\": \"Каротажник\", "
      "\"acts\": 2, \"well\": 6, \"travel\": 5.5, \"base\": 4.5, \"night\": 2, \"rk\": 2}\n"
      "], \"undated\": 2}\n");
}

// The customers' sums add up to the totals above them: A12 has 100 in 1 row and 200 in 2 rows,
// together 300 in 3, and P1 has 4 and 10, together 14. Роснефть's code is typed p1 and shown so in
// its own section, yet it joins P1 in the total, so codes are matched without regard to case.
// Codes outside the form appear in the unknown lists only and not under a customer.
TEST(ReportsCli, WorksJson) {
  const RunResult r = Report(With({"works", "--json"}, kDecember));
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(
      r.out,
      "{\"gis\": [\n"

      "  {\"code\": \"A12\", \"name\": \"Гамма каротаж\", \"unit\": \"м\", \"rows\": 3, "
      "\"total\": 300},\n"
      "  {\"code\": \"C3\", \"name\": \"Акустика\", \"unit\": \"м\", \"rows\": 1, \"total\": 0}\n"
      "], \"pvr\": [\n"

      "  {\"code\": \"P1\", \"name\": \"ПКС-80\", \"unit\": \"шт\", \"rows\": 3, "
      "\"quantity\": 14}\n"
      // Apart, in no sum: what the printed forms leave out.
      "], \"unknown_gis\": [\n"
      "  {\"code\": \"? B7\", \"name\": \"\", \"unit\": \"\", \"rows\": 2, \"total\": 25}\n"
      "], \"unknown_pvr\": [\n"
      "  {\"code\": \"? x9\", \"name\": \"\", \"unit\": \"\", \"rows\": 1, \"quantity\": 2.5}\n"
      // The same sums per customer.
      "], \"customers\": [\n"
      "  {\"customer\": \"Роснефть\", \"acts\": 1, \"gis\": [\n"
      "    {\"code\": \"A12\", \"name\": \"Гамма каротаж\", \"unit\": \"м\", \"rows\": 1, "
      "\"total\": 100}\n"
      "  ], \"pvr\": [\n"
      "    {\"code\": \"p1\", \"name\": \"ПКС-80\", \"unit\": \"шт\", \"rows\": 1, \"quantity\": "
      "4}\n"
      "  ]},\n"
      "  {\"customer\": \"ТНГ\", \"acts\": 2, \"gis\": [\n"
      "    {\"code\": \"A12\", \"name\": \"Гамма каротаж\", \"unit\": \"м\", \"rows\": 2, "
      "\"total\": 200},\n"
      "    {\"code\": \"C3\", \"name\": \"Акустика\", \"unit\": \"м\", \"rows\": 1, \"total\": 0}\n"
      "  ], \"pvr\": [\n"
      "    {\"code\": \"P1\", \"name\": \"ПКС-80\", \"unit\": \"шт\", \"rows\": 2, \"quantity\": "
      "10}\n"
      "  ]}\n"
      "], \"undated\": 2}\n");
}

// The first comparison cuts the output after its second line: the search for a line end starts at
// position 2, past the one that follows the opening bracket.
TEST(ReportsCli, RegisterJsonWithAndWithoutAPeriod) {
  RunResult r = Report({"register", "--json", "--from", "01.12.2015", "--to", "14.12.2015"});
  ASSERT_EQ(r.code, 0) << r.out;
  // A1 alone is dated inside; the folders no period can place follow, not valid.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n', 2) + 1),
            "[\n  {\"folder\": \"A1\", \"number\": \"A-1\", \"date\": \"01.12.2015\", "
            "\"party\": \"7\", \"customer\": \"ТНГ\", \"well\": \"1234\", \"oilfield\": \"Южное\", "
            "\"task\": \"Каротаж\", \"hours\": 10, \"gis\": 200, \"charges\": 10, "
            "\"state\": \"Не в форме, не учтены: ? B7, ? x9; Не числа, не учтены: 1\", "
            "\"valid\": true},\n");
  for (const char* folder : {"B1", "B2", "C1", "C2", "E1"})
    EXPECT_NE(r.out.find(std::string("{\"folder\": \"") + folder + "\""), std::string::npos);
  // A2 has a date that can be placed, and it lies outside the period, so it is left out. Only
  // folders that cannot be placed are listed regardless of the period.
  EXPECT_EQ(r.out.find("\"A2\""), std::string::npos);
  // The first and the last match being the same place means the text occurs once, so none of the
  // unplaced folders is marked valid.
  EXPECT_EQ(r.out.find("\"valid\": true"), r.out.rfind("\"valid\": true"));

  r = Report({"register", "--json"});
  ASSERT_EQ(r.code, 0);
  // Two layers of escaping: the four backslashes are two in the JSON, which stand for one in the
  // number 2016\1. The folder of that number is nested, and its path is printed with a forward
  // slash.
  EXPECT_NE(
      r.out.find("{\"folder\": \"2016/1\", \"number\": \"2016\\\\1\", \"date\": \"01.01.16\""),
      std::string::npos)
      << r.out;
}

TEST(ReportsCli, CsvOpensInARussianSpreadsheet) {
  const RunResult r = Report(With({"timesheet", "--csv"}, kDecember));
  ASSERT_EQ(r.code, 0) << r.out;
  // The UTF-8 byte order mark, by which a spreadsheet knows the encoding of the Cyrillic text.
  EXPECT_EQ(r.out.substr(0, 3), "\xEF\xBB\xBF");
  // Semicolons separate the cells because the comma is the decimal sign. Hours have two decimals,
  // so the 5.5 of the JSON is 5,50 here, while the count of act-orders stays a whole number.
  EXPECT_NE(r.out.find("\nТаб.N;Ф.И.О.;Должность;Актов;на Скв.;Проезд;База;Ночные;РК(1.8)\n"
                       "1001;Иванов Иван;Начальник;3;10,00;5,50;5,00;2,50;3,60\n"),
            std::string::npos)
      << r.out;

  const RunResult works = Report(With({"works", "--csv"}, kDecember));
  EXPECT_NE(works.out.find("A12;Гамма каротаж;м;3;300,00\n"), std::string::npos) << works.out;
  const RunResult reg = Report({"register", "--csv"});
  // The last cell contains semicolons of its own and is therefore quoted; unquoted, it would fall
  // apart into several cells.
  EXPECT_NE(reg.out.find("A1;A-1;01.12.2015;7;ТНГ;1234;Южное;Каротаж;10,00;200,00;10,00;"
                         "\"Не в форме, не учтены: ? B7, ? x9; Не числа, не учтены: 1\"\n"),
            std::string::npos)
      << reg.out;
}

TEST(ReportsCli, TextHasAlignedColumnsAndATotal) {
  const RunResult r = Report(With({"timesheet"}, kDecember));
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(
      r.out.find(
          "1001   Иванов Иван   Начальник       3    10.00    5.50   5.00    2.50     3.60\n"),
      std::string::npos)
      << r.out;
  // The hours are column sums, for example 10 + 10 + 2 + 6 = 28 at the well. The act-orders are
  // not: the four people have 3, 2, 1 and 2, which would give 8, but they worked on the same 3,
  // and each is counted once.
  EXPECT_NE(
      r.out.find(
          "Итого  человек: 4                    3    28.00   15.50  13.00    6.50     7.40\n"),
      std::string::npos);
}

// Twice 0.333 is 0.666, shown as 0.67. Rounding each act-order first would give 0.33 + 0.33 =
// 0.66. The name has no number in either act-order, yet both fall to one person.
TEST(ReportsCli, FiguresAreSummedThenRoundedToTwoDecimals) {
  TempDir dir;
  for (const char* act : {"1", "2"}) {
    const std::string folder = dir.path("Acts/") + act + "/";
    std::filesystem::create_directories(FsPath(folder));
    WriteAll(folder + "ThisAct.ini", "[COMMON]\r\nItsAct=1\r\nDateAct=03.02.2024\r\n");
    WriteAll(folder + "SG3_2.txt", "Name\r\nOrlov\r\n");
    WriteAll(folder + "SG3_3.txt", "Well\r\n0.333\r\n");
  }
  const RunResult r =
      Report({"timesheet", "--json", "--from", "01.02.2024", "--to", "29.02.2024"}, dir.path());
  EXPECT_NE(r.out.find("\"acts\": 2, \"well\": 0.67,"), std::string::npos) << r.out;
}

// `roster` fills the crew roster from Acts (the register of December 2026),
// and the timesheet names people by it.
TEST(ReportsCli, RosterFillsFromTheActsAndTheTimesheetNamesByIt) {
  namespace fs = std::filesystem;
  TempDir dir;
  fs::copy(FsPath(RegisterDataFolder() + "Acts2026"), FsPath(dir.path("Acts")),
           fs::copy_options::recursive);
  fs::create_directories(FsPath(dir.path("!SYS")));
  RunResult r = Report({"roster"}, dir.path());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "Добавлено в список работников из Актов-Нарядов: 5\n");
  // Lines read number=name|position in the order of names, and someone without a number starts
  // with the bare equals sign. The two called Смирнов А.А. have different numbers and so keep a
  // line each.
  EXPECT_EQ(ReadAll(dir.path("!SYS/LSostav.txt")), W("=Волков Виктор|Машинист\r\n"
                                                     "2001=Кузнецов Олег|Каротажник\r\n"
                                                     "3001=Орлов|Рабочий\r\n"
                                                     "2003=Смирнов А.А.|Геофизик\r\n"
                                                     "2004=Смирнов А.А.|Геофизик\r\n"));
  // A second run finds nobody new, which is a success with its own message, not an error.
  r = Report({"roster"}, dir.path());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "В списке работников уже есть все, кто записан в Актах-Нарядах\n");

  // The register's own roster: 2005 is Волков, typed without a number.
  fs::copy_file(FsPath(RegisterDataFolder() + Sep("SYS2026/LSostav.txt")),
                FsPath(dir.path("!SYS/LSostav.txt")), fs::copy_options::overwrite_existing);
  r = Report({"timesheet", "--json", "--from", "01.12.2026", "--to", "31.12.2026"}, dir.path());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("{\"number\": \"2005\", \"name\": \"Волков Виктор\", "
                       "\"position\": \"Машинист\", \"acts\": 1,"),
            std::string::npos)
      << r.out;
  // The roster has the last word on names too: the act-orders say Кузнецов Олег, and the timesheet
  // prints the fuller name from the roster.
  EXPECT_NE(r.out.find("\"name\": \"Кузнецов Олег Петрович\""), std::string::npos) << r.out;
}

// These cover a period with one end or none where both are needed, a date not in the calendar or
// not in day.month.year form, an option without its value, a period that ends before it starts,
// two output forms at once, and a stray argument. Each must end with 2 and show the usage text.
TEST(ReportsCli, BadArgumentsAreUsageErrors) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"timesheet", "--from", "01.12.2015"},
           {"works"},
           {"register", "--from", "31.11.2015"},
           {"register", "--from", "2015-12-01"},
           {"register", "--to"},
           {"register", "--from", "02.12.2015", "--to", "01.12.2015"},
           {"register", "--json", "--csv"},
           {"register", "--xlsx"},
           {"register", "--csv", "--xlsx", "r.xlsx"},
           {"register", "extra"}}) {
    const RunResult r = Report(args);
    EXPECT_EQ(r.code, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_NE(r.out.find("Использование:"), std::string::npos);
  }
  // No Acts folder: an empty register, not a failure.
  TempDir empty;
  const RunResult r = Report({"register", "--json"}, empty.path());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "[]\n");
}

// Folders the register could not read are lines in each form, saying why.
TEST(ReportsCli, RegisterShowsFoldersItCouldNotRead) {
  TempDir dir;
  std::string rel = "Acts/n1";
  // Together with n1 this makes 25 nested folders under Acts, one more than the 24 levels that are
  // read.
  for (int level = 2; level <= 25; ++level) rel += "/n" + std::to_string(level);
  WriteAll(dir.path(rel + "/ThisAct.ini"), "[COMMON]\r\nItsAct=1\r\n");
  // Drops the five characters of "Acts/", since the register names folders relative to Acts.
  const std::string folder = rel.substr(5);
  const std::string why = "Не прочитана: вложена глубже 24 уровней";
  RunResult r = Report({"register"}, dir.path());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find(folder), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(why), std::string::npos) << r.out;
  r = Report({"register", "--csv"}, dir.path());
  // In the CSV the folder is the first cell and the reason the last one, so each is searched for
  // together with the semicolon beside it.
  EXPECT_NE(r.out.find(folder + ";"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(";" + why), std::string::npos) << r.out;
  r = Report({"register", "--json"}, dir.path());
  EXPECT_NE(r.out.find("{\"folder\": \"" + folder + "\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"state\": \"" + why + "\", \"valid\": false}"), std::string::npos)
      << r.out;
}

// The window's register index spares actorder the unchanged folders, but it
// checks every act file's stamp, so a change made while the index slept
// shows; it never writes the index, and one it cannot use leaves it to the folders.
TEST(ReportsCli, RegisterTrustsTheIndexNoFurtherThanTheStampsAndNeverWritesIt) {
  if (!RegisterIndex::Available()) GTEST_SKIP() << "this build has no SQLite";
  using namespace std::chrono_literals;
  TempDir dir;
  CopyRegisterData(dir.path("Acts"));
  const std::string index = dir.path(std::string(kRegisterIndexFile));
  // With no index there yet, a report must not create one.
  Report({"register", "--json"}, dir.path());
  EXPECT_FALSE(std::filesystem::exists(FsPath(index)));
  {
    // Stands in for the window, which is what writes the index. The braces close the index before
    // its bytes are read and before actorder opens it.
    RegisterIndex i(index, RegisterIndex::Mode::kWrite);
    RegisterReader reader(dir.path("Acts"));
    reader.Refresh();
    ASSERT_TRUE(reader.SaveIndex(i));
  }
  // A1 saved (renamed in), D1 written in place, its folder's time untouched.
  const auto change = [&](const std::string& folder, const std::string& from, const std::string& to,
                          bool in_place) {
    const std::string ini = dir.path("Acts/" + folder + "/ThisAct.ini");
    std::string text = ReadAll(ini);
    // The text to replace has to be in the file: if find() fails, replace() throws, so the test
    // cannot go on with an unchanged act-order.
    text.replace(text.find(from), from.size(), to);
    if (in_place) {
      WriteAll(ini, text);
    } else {
      // Renaming a new file into place alters the folder's time, so that time is set back as well.
      // Writing in place leaves it alone, and then only the file's own stamp can give the change
      // away.
      WriteFileAtomic(ini, text);
      SetAge(dir.path("Acts/" + folder), 10min);
    }
    SetAge(ini, 10min);
  };
  change("A1", "NumAct=A-1", "NumAct=A-1b", false);
  change("D1", "NumAct=D-1", "NumAct=D-1x", true);
  const std::string bytes = ReadAll(index);
  const RunResult with = Report({"register", "--json"}, dir.path());
  ASSERT_EQ(with.code, 0) << with.out;
  EXPECT_NE(with.out.find("\"number\": \"A-1b\""), std::string::npos) << with.out;
  EXPECT_NE(with.out.find("\"number\": \"D-1x\""), std::string::npos) << with.out;
  // Two act-orders differed from the index during this run, and still it was not brought up to
  // date: the bytes are the same as before.
  EXPECT_EQ(ReadAll(index), bytes);
  // An index it cannot use: the same lines, from the folders, the file left alone.
  WriteAll(index, "damaged");
  const RunResult damaged = Report({"register", "--json"}, dir.path());
  EXPECT_EQ(damaged.out, with.out);
  EXPECT_EQ(ReadAll(index), "damaged");
  // The third way to the same answer: with the index gone, everything is read from the folders and
  // the output must not differ.
  std::filesystem::remove(FsPath(index));
  EXPECT_EQ(Report({"register", "--json"}, dir.path()).out, with.out);
}

// The workbook's cells are compared with the JSON by xlsx_check.py (which
// windows-test.sh also runs against actorder.exe under Wine); here: the file
// lands whole where it is named, a Russian folder and a relative name
// included, over an older one, and a folder that is not there is an error.
TEST(ReportsCli, WorkbooksAreSavedWhereNamed) {
  TempDir dir;
  const std::string folder = dir.path("Отчёты за декабрь");
  std::filesystem::create_directories(FsPath(folder));
  WriteAll(folder + Sep("/Табель.xlsx"), "an older file");
  // The workbook is given by a bare name and expected in `folder`, which is passed as the last
  // argument, while the program folder is a different one. The name must not be taken relative to
  // the program folder.
  const RunResult r = Actorder({"--program-folder", RegisterDataFolder(), "timesheet", "--from",
                                "01.12.2015", "--to", "31.12.2015", "--xlsx", "Табель.xlsx"},
                               folder);
#ifdef KW_TEST_XLSX
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "");
  const std::string bytes = ReadAll(folder + Sep("/Табель.xlsx"));
  ASSERT_GT(bytes.size(), 22u);
  EXPECT_EQ(bytes.substr(0, 4), "PK\x03\x04");
  // An .xlsx file is a ZIP archive. Its closing record is 22 bytes long when it has no comment, so
  // finding the signature exactly there shows the file was written to its end and nothing of the
  // older file trails behind it.
  EXPECT_EQ(bytes.substr(bytes.size() - 22, 4), "PK\x05\x06");
  // The workbook must be the only entry, so no temporary file may stay beside it.
  for (const auto& e : std::filesystem::directory_iterator(FsPath(folder)))
    EXPECT_EQ(e.path().filename(), FsPath("Табель.xlsx"));
  const RunResult missing =
      Report(With({"works", "--xlsx", dir.path("нет такой папки/works.xlsx")}, kDecember));
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.out.find("Ошибка записи файла: "), std::string::npos) << missing.out;
  EXPECT_NE(missing.out.find("нет такой папки"), std::string::npos) << missing.out;
#else
  // A build without libxlsxwriter says so and writes nothing.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("не сохраняет .xlsx"), std::string::npos) << r.out;
  // The refusal must come before the target is opened, or the older file would be lost for
  // nothing.
  EXPECT_EQ(ReadAll(folder + Sep("/Табель.xlsx")), "an older file");
#endif
}

}  // namespace
}  // namespace kw::test
