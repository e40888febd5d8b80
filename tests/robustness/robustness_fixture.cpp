/*
 * Builds fixed test data in memory and reads a folder's files back as a map. Both act-orders take
 * their GIS and PVR codes from the ranges CodeLists lays down, so those ranges and the code
 * formulas in the acts have to change together. Nothing here keeps state or reads a clock, so
 * repeated calls build the same content.
 */
#include "robustness_fixture.h"

#include <filesystem>

#include "model/ref_list.h"

namespace kw::test {

// The folder must end in a separator, because paths are joined as folder + name. Subfolders are
// not descended into, and a dot name goes to the hidden list whatever its type.
FileMap FolderFiles(const std::string& folder, std::vector<std::string>* hidden) {
  FileMap files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.front() == '.') {
      if (hidden) hidden->push_back(name);
      continue;
    }
    if (e.is_regular_file()) files[name] = ReadAll(folder + name);
  }
  return files;
}

Lists CodeLists() {
  Lists lists;
  std::vector<std::string> gis, pvr;
  // GIS codes run from 100 to 499 and PVR codes from 500 to 559, so the two lists share none.
  for (int i = 0; i < 400; ++i)
    gis.push_back(std::to_string(100 + i) + W("=Каротаж N ") + std::to_string(i) + W("|м"));
  for (int i = 0; i < 60; ++i)
    pvr.push_back(std::to_string(500 + i) + W("=ПКС-") + std::to_string(80 + i) + W("|шт"));
  lists.gis = RefList(std::move(gis));
  lists.pvr = RefList(std::move(pvr));
  lists.zak = RefList({W("НГДУ СЕВЕР"), W("НГДУ ЮГ")});
  lists.task = RefList({W("1=ГИС В ОТКРЫТОМ СТВОЛЕ"), W("2=ПЕРФОРАЦИЯ")});
  return lists;
}

ActContent BigAct() {
  ActContent a;
  // Has to come first: the loops below take their bounds from rows() of tables not sized here.
  SetupGrids(a);
  a.num_act = "A-1";
  a.date_act = "17.12.2026";
  a.num_party = "12";
  a.name_party = W("Иванов И.И.");
  a.num_skv = "4512";
  a.prostoi = W("Ожидание");
  a.zak = 0;
  a.task = 1;
  Grid& st = a.table(kStages);
  const char* times[] = {"06:30", "07:15", "09:40", "10:05", "18:20", "19:00", "22:45"};
  // Rows 1 to 7 match the seven times; a further row would read past the array.
  for (int r = 1; r <= 7; ++r) {
    st.SetCell(1, r, times[r - 1]);
    st.SetCell(2, r, "17.12.2026");
  }
  for (int r = 1; r < a.table(kConditions).rows(); ++r)
    a.table(kConditions).SetCell(1, r, std::to_string(10 * r));
  for (int r = 1; r < a.table(kCrew).rows(); ++r) {
    a.table(kCrew).SetCell(1, r, std::to_string(700 + r));
    a.table(kCrew).SetCell(2, r, W("Работник ") + std::to_string(r));
  }
  a.table(kCrew).SetCell(7, 1, "1.8");
  for (int r = 0; r < 3; ++r) a.table(kEquipment).SetCell(1, r, W("Марка ") + std::to_string(r));
  for (int r = 1; r < a.table(kInstruments).rows(); ++r) {
    a.table(kInstruments).SetCell(0, r, W("Прибор ") + std::to_string(r));
    a.table(kInstruments).SetCell(1, r, W("КСП-") + std::to_string(r));
    a.table(kInstruments).SetCell(2, r, "3");
  }
  Grid& gis = a.table(kGis);
  // The count includes row 0, which stays unfilled: 301 gives rows 1 to 300, with codes 101 to
  // 400.
  gis.SetRowCount(301);
  for (int r = 1; r <= 300; ++r) {
    gis.SetCell(0, r, std::to_string(100 + r));
    gis.SetCell(2, r, "2");
    gis.SetCell(3, r, std::to_string(1000 + r));
    gis.SetCell(4, r, std::to_string(1100 + r));
    gis.SetCell(5, r, "200.00");
  }
  Grid& pvr = a.table(kPvr);
  pvr.SetRowCount(51);
  for (int r = 1; r <= 50; ++r) {
    // Gives codes 501 to 550; the remainder keeps them below 560 if rows are added.
    pvr.SetCell(0, r, std::to_string(500 + r % 60));
    pvr.SetCell(1, r, std::to_string(r));
  }
  a.page1 = {W("Страница 1 большого акта"), "", "@@@"};
  a.page2 = std::vector<std::string>(40, W("строка второй страницы"));
  return a;
}

ActContent SmallAct() {
  ActContent a;
  SetupGrids(a);
  a.num_act = "B-2";
  a.date_act = "01.02.2025";
  a.num_party = "7";
  a.name_party = W("Петров П.П.");
  a.num_skv = "17";
  a.brak = W("Есть");
  a.zak = 1;
  a.task = 0;
  a.table(kStages).SetCell(1, 1, "23:00");
  a.table(kStages).SetCell(2, 1, "01.02.2025");
  a.table(kConditions).SetCell(1, 1, "1");
  a.table(kCrew).SetCell(2, 1, W("Один"));
  a.table(kEquipment).SetCell(1, 0, W("Другая"));
  a.table(kInstruments).SetCell(0, 1, W("Один прибор"));
  // Only row 1 is filled, so row 2 stays without a code.
  a.table(kGis).SetRowCount(3);
  a.table(kGis).SetCell(0, 1, "105");
  a.table(kPvr).SetRowCount(2);
  a.table(kPvr).SetCell(0, 1, "501");
  a.page1 = {"small"};
  a.page2 = {};
  return a;
}

}  // namespace kw::test
