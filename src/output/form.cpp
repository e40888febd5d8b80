/*
 * Builds the two printed pages as lines of text. The "@" runs of the page 1 template carry no
 * names, so the order of TemplateFieldValues alone decides where a value lands; BuildPage1 hands
 * the values to FillTemplateField one by one with a cursor that moves forward. Page 2 is laid out
 * here, its tables through TableLine and FitCell, followed by the signature lines. Widths count
 * bytes, which equal letters in Windows-1251 text.
 */
#include "output/form.h"

#include <algorithm>
#include <string_view>

#include "util/cp1251_table.h"
#include "util/dates.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

namespace {

// Both page 2 tables fill this width, counting one bar after each column: PVR 4+48+8+10 plus 4
// bars, GIS 4+29+6+3+3+7+7+7 plus 8 bars, 74 each. A changed column width must be made up in
// another column.
constexpr int kPageWidth = 74;
constexpr int kLeft = 0;
constexpr int kCentre = 1;

// Crew rows and instrument rows that page 1 has room for.
constexpr int kCrewRowsOnPage = 9;
constexpr int kInstrumentRowsOnPage = 11;

// One column of a page-2 table: which grid column, how wide, how aligned.
struct Column {
  int col;
  int width;
  int alignment;
};

// Page 2 columns in print order; the grid order differs (code, name, unit, ...).
constexpr Column kPvrColumns[] = {{kPvrCode, 4, kCentre},
                                  {kPvrName, 48, kLeft},
                                  {kPvrUnit, 8, kCentre},
                                  {kPvrCount, 10, kCentre}};
constexpr Column kGisColumns[] = {{kGisCode, 4, kCentre}, {kGisName, 29, kLeft},
                                  {kGisUnit, 6, kCentre}, {kGisNsp, 3, kCentre},
                                  {kGisZam, 3, kCentre},  {kGisFrom, 7, kCentre},
                                  {kGisTo, 7, kCentre},   {kGisTotal, 7, kCentre}};

// Pads to the width, then cuts, so a long value never shifts what follows it.
std::string FitCell(std::string_view text, int width, int alignment) {
  std::string cell = PadAlignCopy(text, width, alignment);
  if (static_cast<int>(cell.size()) > width) cell.resize(static_cast<std::size_t>(width));
  return cell;
}

// Asks cell_text for the text of each grid column in print order, not grid order. The last cell
// gets a bar too. Captions are centred whatever the column's own alignment.
template <typename CellText, std::size_t N>
std::string TableLine(const Column (&columns)[N], CellText&& cell_text, bool all_centred) {
  std::string line;
  for (const Column& c : columns) {
    line += FitCell(cell_text(c.col), c.width, all_centred ? kCentre : c.alignment);
    line += '|';
  }
  return line;
}

// Row 0 of the grid holds the captions, which is why the data loops start at row 1.
template <std::size_t N>
std::string CaptionLine(const Grid& g, const Column (&columns)[N]) {
  return TableLine(
      columns, [&](int col) { return g.Cell(col, 0); }, true);
}

template <std::size_t N>
std::string EmptyLine(const Column (&columns)[N]) {
  return TableLine(
      columns, [](int) { return std::string(); }, false);
}

bool HasName(const Grid& g, int row, int name_col) {
  return !TrimCopy(g.Cell(name_col, row)).empty();
}

}  // namespace

bool FillTemplateField(std::vector<std::string>& page1, const std::string& value, int alignment,
                       TemplateCursor* cursor) {
  TemplateCursor start;
  if (cursor) start = *cursor;
  for (std::size_t i = start.line; i < page1.size(); ++i) {
    std::string& line = page1[i];
    // The cursor's position applies to its own line; the lines after it are searched from their
    // start.
    const std::size_t at = line.find('@', i == start.line ? start.pos : 0);
    if (at == std::string::npos) continue;
    const int w = CharRunLength(line, static_cast<int>(at) + 1, '@');
    // The replacement is as long as the run, so the rest of the line stays in place: "N @@@@ m"
    // becomes "N 12   m" with a left-aligned "12" and "N 1234 m" with "123456". Touching "@" signs
    // are one run, so two fields need another character between them.
    line.replace(at, static_cast<std::size_t>(w), FitCell(value, w, alignment));
    if (cursor) *cursor = {i, at + static_cast<std::size_t>(w)};
    return true;
  }
  // Parks the cursor behind the last line, so further calls with it fail at once without a search.
  if (cursor) *cursor = {page1.size(), 0};
  return false;
}

// A row counts if it has text in any column, while BuildPage2 prints just the rows with a name. A
// row holding a code alone therefore brings up the PVR section but no line of its own.
int CountPvrRows(const ActContent& act) {
  const Grid& g = act.table(kPvr);
  int count = 0;
  for (int r = 1; r <= g.last_row(); ++r) {
    std::string joined;
    for (int c = 0; c < g.cols(); ++c) joined += TrimCopy(g.Cell(c, r));
    if (!joined.empty()) ++count;
  }
  return count;
}

// Adding, removing or moving a value here shifts all values after it into other runs, so the
// template has to change along with it. An empty value must still be added, as it uses up its run.
std::vector<FieldValue> TemplateFieldValues(const ActContent& act, const Lists& lists) {
  std::vector<FieldValue> v;
  v.reserve(152);
  auto add = [&v](std::string text, int alignment = kLeft) {
    v.push_back(FieldValue{std::move(text), alignment});
  };

  add(act.num_act);
  add(act.date_act);
  add(act.num_skv);
  // A position outside the list gives "", which blanks the run. The customer below is printed as
  // its whole entry, without NamePart.
  add(NamePart(lists.mesto.TextAt(act.mesto)));
  add(lists.zak.TextAt(act.zak));
  add(act.num_party);
  add(act.name_party);
  add(NamePart(lists.task.TextAt(act.task)));

  const Grid& stages = act.table(kStages);
  const Grid& conditions = act.table(kConditions);
  // Each of the first ten stages is followed by the condition of the same row; the eleventh has
  // none and is added after the loop. That makes 10*3+2 = 32 values.
  for (int r = 1; r <= 10; ++r) {
    add(stages.Cell(kStageTime, r));
    add(stages.Cell(kStageDate, r));
    add(conditions.Cell(kConditionValue, r));
  }
  add(stages.Cell(kStageTime, 11));
  add(stages.Cell(kStageDate, 11));

  add(NamePart(lists.sp.TextAt(act.sp)));
  add(act.prostoi);
  add(act.ost_in_skv);
  add(act.brak);

  const Grid& crew = act.table(kCrew);
  // Rows beyond the page's room are not printed. A table with fewer rows gives fewer values, and
  // those that follow then move up into the crew's runs; the same holds for the instruments.
  for (int r = 1; r <= std::min(crew.last_row(), kCrewRowsOnPage); ++r)
    for (int c = 0; c < crew.cols(); ++c)
      add(crew.Cell(c, r), c == kCrewPosition ? kLeft : kCentre);

  const Grid& equipment = act.table(kEquipment);
  // Starts at row 0, unlike the other tables: here that row holds a value.
  for (int r = 0; r <= 2; ++r) add(equipment.Cell(kEquipmentValue, r));

  const Grid& instruments = act.table(kInstruments);
  for (int r = 1; r <= std::min(instruments.last_row(), kInstrumentRowsOnPage); ++r)
    for (int c = 0; c < instruments.cols(); ++c)
      add(instruments.Cell(c, r), c == kInstrumentName ? kLeft : kCentre);

  return v;
}

std::vector<std::string> BuildPage1(std::vector<std::string> template_lines, const ActContent& act,
                                    const Lists& lists) {
  // A template short of runs simply drops the rest; the result is not looked
  // at. Each search starts after the run filled last, so an "@" in a value
  // stays text and every field lands in its own run.
  TemplateCursor cursor;
  for (const FieldValue& f : TemplateFieldValues(act, lists))
    FillTemplateField(template_lines, f.text, f.alignment, &cursor);
  return template_lines;
}

std::vector<std::string> BuildPage2(const ActContent& act) {
  std::vector<std::string> page;
  const std::string double_rule = RepeatChar('=', kPageWidth);
  const std::string single_rule = RepeatChar('-', kPageWidth);

  // Without any filled PVR row the whole section is left out, heading included, and the page
  // begins with the GIS table.
  if (CountPvrRows(act) > 0) {
    const Grid& g = act.table(kPvr);
    page.push_back(PadAlignCopy("П В Р"_w, kPageWidth, kCentre));
    page.push_back(double_rule);
    page.push_back(CaptionLine(g, kPvrColumns));
    page.push_back(single_rule);
    for (int r = 1; r <= g.last_row(); ++r) {
      if (!HasName(g, r, kPvrName)) continue;
      page.push_back(TableLine(
          kPvrColumns, [&](int col) { return g.Cell(col, r); }, false));
    }
    page.push_back(EmptyLine(kPvrColumns));
    page.push_back(EmptyLine(kPvrColumns));
    page.push_back(double_rule);
    page.push_back("");
  }

  const Grid& g = act.table(kGis);
  page.push_back(PadAlignCopy("ГИС и вспомогательные работы"_w, kPageWidth, kCentre));
  page.push_back(double_rule);
  page.push_back(CaptionLine(g, kGisColumns));
  page.push_back(single_rule);
  for (int r = 1; r <= g.last_row(); ++r) {
    if (!HasName(g, r, kGisName)) continue;
    page.push_back(TableLine(
        kGisColumns,
        [&](int col) {
          // The total is read as a number and formatted anew, while the other cells print as
          // typed. Text that gives no number prints as zero.
          if (col == kGisTotal)
            return RealToTextCompact(2, TypedNumber(g.Cell(col, r)).value_or(0));
          return g.Cell(col, r);
        },
        false));
  }
  page.push_back(EmptyLine(kGisColumns));
  page.push_back(EmptyLine(kGisColumns));
  page.push_back(double_rule);
  page.push_back("");
  page.push_back("");

  page.push_back(std::string(30, ' ') + std::string("Стоимость интерпретации"_w) + " " +
                 std::string(18, '_'));
  page.push_back("");
  page.push_back("");
  page.push_back("  " + std::string("Начальник партии"_w) + " " + std::string(15, '_') +
                 std::string(15, ' ') + std::string("Инженер КИП"_w) + " " + std::string(11, '_'));
  // The blanks centre each word under its line. Counted from 0, the first line covers columns 19
  // to 33 and its word 22 to 28; the second covers 61 to 71 and its word 64 to 70. A changed title
  // above needs these counts changed too.
  page.push_back(std::string(22, ' ') + std::string("подпись"_w) + std::string(35, ' ') +
                 std::string("подпись"_w));
  page.push_back("");
  page.push_back("");
  page.push_back(std::string("Представитель заказчика"_w) + " " + std::string(13, '_') +
                 std::string(10, ' ') + std::string("Начальник КИП"_w) + " " +
                 std::string(11, '_'));
  // The left line now covers columns 24 to 36, so its word moves to 27; the right one stays at 64,
  // under the same columns as above.
  page.push_back(std::string(27, ' ') + std::string("подпись"_w) + std::string(30, ' ') +
                 std::string("подпись"_w));
  page.push_back("");
  return page;
}

std::vector<std::string> MarginedLines(const std::vector<std::string>& page, int margin) {
  if (margin < 0) margin = 0;
  const std::string blanks = RepeatChar(' ', margin);
  std::vector<std::string> out;
  out.reserve(page.size());
  for (const std::string& line : page) out.push_back(blanks + line);
  return out;
}

}  // namespace kw
