// The template and reference lists shipped in !SYS: their form, and that the
// template's runs sit where the form's values belong.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/ref_list.h"
#include "output/form.h"
#include "support/temp_dir.h"
#include "util/strings.h"

namespace kw {
namespace {

using test::W;
using Lines = std::vector<std::string>;

const std::string kSys = std::string(KW_SAMPLES_DIR) + "/SYS/";

// A stretch of "@" in the template: the line's index, where the stretch starts and how long it is.
struct FieldRun {
  std::size_t line;
  std::size_t pos;  // from 0
  std::size_t width;
};

// Collects the runs in reading order, the order in which page 1 is filled, so the run at index i
// belongs to field i + 1. "a@@ b@" gives a run at 1 of width 2 and one at 5 of width 1.
std::vector<FieldRun> RunsOf(const Lines& lines) {
  std::vector<FieldRun> runs;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    for (std::size_t p = 0; p < l.size();) {
      if (l[p] != '@') {
        ++p;
        continue;
      }
      std::size_t e = p;
      while (e < l.size() && l[e] == '@') ++e;
      runs.push_back({i, p, e - p});
      // Goes on behind the whole run, so neighbouring "@" signs never count as separate fields.
      p = e;
    }
  }
  return runs;
}

// Checks the file is Windows-1251 text with CR LF after every line, and returns its lines.
Lines LoadSample(const std::string& name) {
  const std::string bytes = test::ReadAll(kSys + name);
  // These checks are EXPECT because googletest's ASSERT macros return without a value and can't be
  // used in a function that returns one.
  EXPECT_FALSE(bytes.empty()) << name;
  EXPECT_TRUE(bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n") << name;
  // Looks both ways: an LF needs a CR before it and a CR needs an LF after it, so a stray one of
  // either kind is reported with its offset.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << " at " << i;
    }
    if (bytes[i] == '\r') {
      EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << name << " at " << i;
    }
  }
  return SplitLines(bytes);
}

// Returns the first line holding the label, or lines.size() after recording a failure, so callers
// must check the result before indexing with it.
std::size_t LineWith(const Lines& lines, const std::string& label) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(label) != std::string::npos) return i;
  ADD_FAILURE() << "no line with " << test::U(label);
  return lines.size();
}

TEST(SampleTemplate, HasTheFieldsOfTheFormOnFixedWidthLines) {
  const Lines tmpl = LoadSample("Blank1.txt");
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    EXPECT_GE(tmpl[i].size(), 74u) << "line " << i + 1;
    EXPECT_LE(tmpl[i].size(), 80u) << "line " << i + 1;
  }
  const std::vector<FieldRun> runs = RunsOf(tmpl);
  // Asserted, because everything below picks runs by field number without a bounds check.
  ASSERT_EQ(runs.size(), 152u);

  // Field numbers as the form counts them, from 1.
  auto run = [&](int field) { return runs[static_cast<std::size_t>(field) - 1]; };
  auto on_line_after = [&](int field, const char* label) {
    SCOPED_TRACE("field " + std::to_string(field));
    const std::string l = W(label);
    const std::size_t line = LineWith(tmpl, l);
    // Leaves only this lambda; the test goes on with the next field.
    ASSERT_LT(line, tmpl.size());
    EXPECT_EQ(run(field).line, line);
    // Shows that the run starts to the right of the label's start, not that it follows directly.
    EXPECT_GT(run(field).pos, tmpl[line].find(l));
  };
  on_line_after(1, "АКТ-НАРЯД N");
  on_line_after(2, " от ");
  on_line_after(3, "Скважина N");
  on_line_after(4, "Месторождение");
  on_line_after(5, "Заказчик");
  on_line_after(6, "Партия N");
  on_line_after(7, "Начальник партии");
  on_line_after(8, "Задача");
  on_line_after(9, "Заказ принят");
  // Fields 9 to 38 go three to a stage row, so 9 and 11 belong to row 1, 33 is the first field of
  // row 9 and 38 the last of row 10.
  on_line_after(11, "Глубина забоя");
  on_line_after(33, "Работа на Скв.");
  on_line_after(38, "Кол-во методов");
  on_line_after(39, "| Простой");
  on_line_after(41, "Спуско-подъем");
  on_line_after(42, "Причина простоя");
  on_line_after(43, "Оставлено");
  on_line_after(44, "Брак");
  on_line_after(117, "Подъемник");
  on_line_after(118, "Лаборатория");
  on_line_after(119, "Станция");

  // Eight runs to a crew line, nine lines; three to an instrument line, eleven lines.
  for (int r = 0; r < 9; ++r)
    for (int c = 1; c < 8; ++c) EXPECT_EQ(run(45 + 8 * r + c).line, run(45 + 8 * r).line);
  // Crew lines must follow each other with nothing in between: the first run of each row is one
  // line below the previous row's.
  for (int r = 1; r < 9; ++r) EXPECT_EQ(run(45 + 8 * r).line, run(45 + 8 * (r - 1)).line + 1);
  for (int r = 0; r < 11; ++r)
    for (int c = 1; c < 3; ++c) EXPECT_EQ(run(120 + 3 * r + c).line, run(120 + 3 * r).line);
  for (int r = 1; r < 11; ++r) EXPECT_EQ(run(120 + 3 * r).line, run(120 + 3 * (r - 1)).line + 1);

  // Widths the values need: dates dd.mm.yyyy, times hh:mm, the longest crew position.
  EXPECT_GE(run(2).width, 10u);
  for (int r = 1; r <= 7; ++r) {
    // The first field of a stage row takes the time, at least 5 wide, and the second the date, at
    // least 10. A narrower run would cut the value.
    EXPECT_GE(run(9 + 3 * (r - 1)).width, 5u);
    EXPECT_GE(run(10 + 3 * (r - 1)).width, 10u);
  }
  // Fields 45 and 47 are the position and the name in crew row 1.
  EXPECT_GE(run(45).width, W("Каротажник-перфор.").size());
  EXPECT_GE(run(47).width, 20u);
}

TEST(SampleTemplate, FilledWithAnActOrderShowsItsValuesInPlace) {
  const Lines tmpl = LoadSample("Blank1.txt");
  Lists lists;
  lists.zak = RefList({W("НГДУ \"ЗАРВИННЕФТЬ\"")});
  lists.mesto = RefList({W("12=ЗАРВИНСКОЕ")});
  lists.task = RefList({W("2=КОНТРОЛЬ ТЕХСОСТОЯНИЯ")});
  lists.sp = RefList({W("1=НКТ")});

  ActContent act;
  act.num_act = "17-24";
  act.date_act = "05.03.2024";
  act.num_skv = "1234";
  act.num_party = "7";
  act.name_party = W("Петров Петр Петрович");
  // Each list above has one entry, so position 0 is the choice in all four.
  act.zak = act.mesto = act.task = act.sp = 0;
  act.table(kStages).SetCell(1, 1, "08:30");
  act.table(kStages).SetCell(2, 1, "05.03.2024");
  act.table(kStages).SetCell(1, 11, "1.5");
  act.table(kConditions).SetCell(1, 1, "1850");
  act.table(kCrew).SetCell(1, 1, "1021");
  act.table(kCrew).SetCell(2, 1, W("Петров П.П."));
  act.table(kCrew).SetCell(3, 1, "6.5");
  act.table(kCrew).SetCell(0, 4, W("Каротажник-перфор."));
  act.table(kEquipment).SetCell(1, 0, W("ПКС-5 N 341"));
  act.table(kInstruments).SetCell(0, 11, W("Инклинометр ИОН-1"));
  act.prostoi = W("ожидание подготовки скважины");

  const Lines page = BuildPage1(tmpl, act, lists);
  ASSERT_EQ(page.size(), tmpl.size());
  for (std::size_t i = 0; i < page.size(); ++i) {
    // A value is cut or padded to its run, so filling must not change any line's length.
    EXPECT_EQ(page[i].size(), tmpl[i].size()) << "line " << i + 1;
    // There are as many values as runs, and an empty value turns its run into blanks, so no "@"
    // may be left.
    EXPECT_EQ(page[i].find('@'), std::string::npos) << "line " << i + 1;
  }

  auto line_has = [&](const char* label, const std::string& value) {
    // The label is looked up in the template and the value on the same line of the filled page. A
    // value alone may stand anywhere on that line; with its label in the string, its place is
    // checked too.
    const std::size_t i = LineWith(tmpl, W(label));
    ASSERT_LT(i, page.size());
    EXPECT_NE(page[i].find(value), std::string::npos)
        << test::U(value) << " not in: " << test::U(page[i]);
  };
  line_has("АКТ-НАРЯД N", W("АКТ-НАРЯД N 17-24        от 05.03.2024"));
  line_has("Скважина N", "1234");
  // The name directly after the label shows that the "12=" was cut off.
  line_has("Месторождение", W("Месторождение ЗАРВИНСКОЕ "));
  line_has("Заказчик", W("НГДУ \"ЗАРВИННЕФТЬ\""));
  line_has("Начальник партии", W("Петров Петр Петрович"));
  line_has("Задача", W("КОНТРОЛЬ ТЕХСОСТОЯНИЯ"));
  line_has("Заказ принят", "08:30");
  line_has("Заказ принят", "05.03.2024");
  line_has("Заказ принят", "1850");
  line_has("| Простой", "1.5");
  line_has("Спуско-подъем", W("НКТ"));
  line_has("Причина простоя", W("ожидание подготовки скважины"));
  line_has("Подъемник", W("ПКС-5 N 341"));

  const std::vector<FieldRun> runs = RunsOf(tmpl);
  const FieldRun crew1 = runs[44];
  // The test never sets this cell: the position in crew row 1 is already there in a new
  // ActContent.
  EXPECT_EQ(page[crew1.line].substr(crew1.pos, W("Начальник").size()), W("Начальник"));
  EXPECT_NE(page[crew1.line].find(W("Петров П.П.")), std::string::npos);
  EXPECT_NE(page[crew1.line].find("1021"), std::string::npos);
  EXPECT_NE(page[crew1.line].find("6.5"), std::string::npos);
  // Crew row 4 starts at field 45 + 8 * 3 = 69, which is index 68.
  EXPECT_NE(page[runs[45 + 8 * 3 - 1].line].find(W("Каротажник-перфор.")), std::string::npos);
  // Instrument row 11 starts at field 120 + 3 * 10 = 150, index 149, on the last instrument line.
  EXPECT_NE(page[runs[149].line].find(W("Инклинометр ИОН-1")), std::string::npos);
}

TEST(SampleLists, CompanionListsHoldCodeNameAndUnit) {
  for (const char* name : {"LGIS.txt", "LPVR.txt"}) {
    SCOPED_TRACE(name);
    const Lines lines = LoadSample(name);
    EXPECT_GE(lines.size(), 15u);
    std::set<std::string> codes;
    for (const std::string& line : lines) {
      SCOPED_TRACE(test::U(line));
      const std::string code = ListLineField(line, 1);
      EXPECT_GT(TextToInt(code, -1), 0);
      // The insert reports false for a code already in the set. Codes need to be unique within one
      // file only, as the set is new for each.
      EXPECT_TRUE(codes.insert(code).second) << "code repeated";
      EXPECT_FALSE(ListLineField(line, 2).empty());
      EXPECT_FALSE(ListLineField(line, 3).empty());
      // Nothing may follow the unit: a fourth field with text would show up here.
      EXPECT_EQ(ListLineField(line, 4), "");
    }
  }
}

TEST(SampleLists, EditableListsAreUpperCaseEntries) {
  struct Case {
    const char* file;
    bool all_numbered;
  };
  for (const Case c : {Case{"LZak.txt", false}, Case{"LMesto.txt", false}, Case{"LTask.txt", true},
                       Case{"LSP.txt", true}}) {
    SCOPED_TRACE(c.file);
    const Lines lines = LoadSample(c.file);
    EXPECT_GE(lines.size(), 4u);
    int numbered = 0;
    for (const std::string& line : lines) {
      SCOPED_TRACE(test::U(line));
      EXPECT_EQ(TrimCopy(line), line);
      EXPECT_FALSE(line.empty());
      EXPECT_EQ(UpperCopy(line), line);
      // NamePart gives back the whole line when there is no code to cut, so a difference marks a
      // numbered entry.
      if (NamePart(line) != line) {
        ++numbered;
        // A number with nothing behind it would print as an empty field.
        EXPECT_FALSE(NamePart(line).empty());
      }
    }
    if (c.all_numbered) {
      EXPECT_EQ(numbered, static_cast<int>(lines.size()));
    }
  }
  // The oilfields mix numbered and plain entries, so both print forms show up.
  const Lines mesto = LoadSample("LMesto.txt");
  int plain = 0;
  for (const std::string& line : mesto) plain += NamePart(line) == line ? 1 : 0;
  // Together the two bounds ask for at least one plain entry and at least one numbered one.
  EXPECT_GT(plain, 0);
  EXPECT_LT(plain, static_cast<int>(mesto.size()));
}

}  // namespace
}  // namespace kw
