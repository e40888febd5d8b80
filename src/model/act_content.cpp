/*
 * Builds and resets the act-order held in memory: the header fields and seven text grids with
 * their captions. kShapes decides the size of each grid, the ActContent constructor allocates from
 * it, and SetupGrids then writes the fixed texts. That order matters because SetCell drops writes
 * outside the grid. SetupGrids can run again later to empty an act-order, as it leaves the grid
 * sizes alone.
 */
#include "model/act_content.h"

#include "util/cp1251_table.h"

namespace kw {

using namespace kw::literals;

namespace {

// Cell returns a reference, so its answer for an out-of-range cell needs a string that outlives
// the call.
const std::string kEmpty;

struct TableShape {
  int cols;
  int rows;  // 0: variable
  bool fixed_row;
  bool fixed_col;
  int default_width;
};

// In the order of TableId, since Shape indexes by id minus 1: kStages = 1 reads entry 0. Swapping
// two entries would give each table the other's size.
constexpr TableShape kShapes[kTableCount] = {
    {3, 13, true, true, 64},   // stages
    {2, 11, true, true, 64},   // conditions
    {8, 15, true, true, 64},   // crew
    {2, 3, false, true, 64},   // equipment
    {3, 15, true, false, 64},  // instruments
    {8, 0, true, false, 48},   // GIS
    {4, 0, true, false, 48},   // PVR
};

// `table` must be 1 to kTableCount; it is not checked.
const TableShape& Shape(int table) {
  return kShapes[table - 1];
}

void WriteColumn(Grid& g, int col, std::initializer_list<std::string_view> texts) {
  int row = 0;
  for (auto t : texts) g.SetCell(col, row++, std::string(t));
}

void WriteRow(Grid& g, int row, std::initializer_list<std::string_view> texts) {
  int col = 0;
  for (auto t : texts) g.SetCell(col++, row, std::string(t));
}

}  // namespace

Grid::Grid(int cols, int rows)
    : cols_(cols), rows_(rows), cells_(static_cast<size_t>(cols) * rows) {}

const std::string& Grid::Cell(int col, int row) const {
  if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return kEmpty;
  // In a table of 3 columns, column 2 of row 4 is cell 4 * 3 + 2 = 14.
  return cells_[static_cast<size_t>(row) * cols_ + col];
}

std::string& Grid::At(int col, int row) {
  return cells_[static_cast<size_t>(row) * cols_ + col];
}

void Grid::SetCell(int col, int row, std::string text) {
  if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return;
  At(col, row) = std::move(text);
}

void Grid::SetRowCount(int rows) {
  if (rows < 0) rows = 0;
  // Cells lie row by row, so growing or cutting at the end leaves the kept ones in place: 8
  // columns going from 5 to 6 rows means 40 to 48 cells. This holds only while the column count
  // stays the same.
  cells_.resize(static_cast<size_t>(rows) * cols_);
  rows_ = rows;
}

void Grid::ClearAll() {
  for (auto& c : cells_) c.clear();
}

void Grid::ClearRow(int row) {
  for (int c = 0; c < cols_; ++c) SetCell(c, row, {});
}

int TableColumns(int table) {
  return Shape(table).cols;
}
int TableFixedRows(int table) {
  return Shape(table).rows;
}
bool HasFixedRow(int table) {
  return Shape(table).fixed_row;
}
bool HasFixedColumn(int table) {
  return Shape(table).fixed_col;
}

int ColumnWidth(int table, int col) {
  struct W {
    int table, col, width;
  };
  // Lists just the columns with a width of their own: crew column 2 gives 120, while crew column 1
  // is absent and gets the table's default of 64.
  static constexpr W kWidths[] = {
      {kStages, 0, 100},      {kConditions, 0, 120}, {kCrew, 0, 120},        {kCrew, 2, 120},
      {kEquipment, 0, 170},   {kEquipment, 1, 250},  {kInstruments, 0, 170}, {kInstruments, 1, 108},
      {kInstruments, 2, 108}, {kGis, 0, 36},         {kGis, 1, 24},          {kGis, 2, 24},
      {kGis, 6, 250},         {kPvr, 0, 36},         {kPvr, 1, 48},          {kPvr, 2, 350},
  };
  for (const auto& w : kWidths)
    if (w.table == table && w.col == col) return w.width;
  return Shape(table).default_width;
}

ActContent::ActContent() {
  for (int t = 1; t <= kTableCount; ++t) {
    // A row count of 0 marks a variable table, which starts with 5 rows, the caption row among
    // them.
    int rows = Shape(t).rows ? Shape(t).rows : kInitialVariableRows;
    tables[t - 1] = Grid(Shape(t).cols, rows);
  }
  SetupGrids(*this);
}

void SetupGrids(ActContent& act) {
  // crew_row and the three selections are not reset here and keep their values.
  act.page1.clear();
  act.page2.clear();
  act.num_act = std::string("???");
  act.date_act.clear();
  act.num_party.clear();
  act.name_party.clear();
  act.num_skv.clear();
  act.zak = act.task = act.mesto = act.sp = -1;

  Grid& sg1 = act.table(kStages);
  sg1.ClearAll();
  // A text's place in the list is its row, and StageRow counts on that: "Начало работ" is the
  // fifth text and lands in row 4, kWorkStartRow.
  WriteColumn(sg1, 0,
              {"Этапы работ"_w, "Заказ принят"_w, "Выезд на Скв."_w, "Приезд"_w, "Начало работ"_w,
               "Окончание"_w, "Выезд со Скв."_w, "Приезд на Базу"_w, "Всего часов"_w,
               "Работа на Скв."_w, "Отдых"_w, "Простой"_w, "Ночные"_w});
  sg1.SetCell(1, 0, std::string("Время"_w));
  sg1.SetCell(2, 0, std::string("Дата"_w));

  Grid& sg2 = act.table(kConditions);
  sg2.ClearAll();
  WriteColumn(sg2, 0,
              {"Условие"_w, "Глубина забоя"_w, "Угол наклона"_w, "Температура"_w,
               "Давление на устье"_w, "Нефть"_w, "Плотность бур.р-ра"_w, "Вязкость бур.р-ра"_w,
               "Нефтерайон"_w, "Коэфф.срочности"_w, "Кол-во методов"_w});
  sg2.SetCell(1, 0, std::string("Значение"_w));

  Grid& sg3 = act.table(kCrew);
  sg3.ClearAll();
  WriteRow(sg3, 0,
           {"Состав"_w, "Таб.N"_w, "Ф.И.О."_w, "на Скв."_w, "Проезд"_w, "База"_w, "Ночные"_w,
            "РК(1.8)"_w});
  // Eight texts for 15 rows: rows 8 to 14 keep the empty first cell that ClearAll left. Both calls
  // write cell (0, 0), with the same text.
  WriteColumn(sg3, 0,
              {"Состав"_w, "Начальник"_w, "Геофизик"_w, "Техник-оператор"_w, "Каротажник-перфор."_w,
               "Машинист"_w, "Моторист"_w, "Рабочий"_w});

  Grid& sg4 = act.table(kEquipment);
  sg4.ClearAll();
  // This table has no caption row, so its texts start at row 0 with the first piece of equipment.
  WriteColumn(
      sg4, 0,
      {"Марка и зав.N подъемника"_w, "Марка и зав.N лаборатории"_w, "Марка и зав.N станции"_w});

  Grid& sg5 = act.table(kInstruments);
  sg5.ClearAll();
  WriteRow(sg5, 0, {"Наименование"_w, "Тип"_w, "Кол-воПараметров"_w});

  Grid& sg6 = act.table(kGis);
  sg6.ClearAll();
  // The captions must keep the order of GisColumn: "Всего" is the sixth text and so heads column
  // 5, kGisTotal.
  WriteRow(sg6, 0,
           {"Код"_w, "Nсп"_w, "Зам"_w, "От"_w, "До"_w, "Всего"_w, "ГИС (Соп.Раб)"_w, "Ед.Изм"_w});

  Grid& sg7 = act.table(kPvr);
  sg7.ClearAll();
  WriteRow(sg7, 0, {"Код"_w, "Кол-во"_w, "Наименование зарядов"_w, "Ед.Изм"_w});
}

}  // namespace kw
