// Act folders whose files hold anything: LoadAct must give a well-formed
// act-order, and saving it must give files that load back the same.
// Parts: ThisAct.ini, SG6_0.txt, SG6_5.txt, SG1_1.txt, SG7_0.txt, SG3_2.txt,
// Act-1.txt, then control bytes (bit 0: make the folder an act folder).
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "format/act_folder.h"
#include "fuzz_target.h"
#include "session/dialogs.h"
#include "session/save.h"
#include "util/files.h"
#include "util/ini.h"
#include "util/strings.h"

namespace {

using Silent = kw::CancellingDialogs;

// One folder for the whole run, in memory when the system has /dev/shm.
// Never freed: the exit handler that removes the folder runs after static
// objects are gone.
const std::string& Folder() {
  static const std::string* folder = [] {
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/kw-fuzz-table-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return new std::string(pattern + "/");
  }();
  return *folder;
}

const kw::Lists& TestLists() {
  static const kw::Lists lists = [] {
    kw::Lists l;
    l.gis = kw::RefList({"101=Gamma|m", "102=Neutron|m", "a12=Caliper|m"});
    l.pvr = kw::RefList({"501=PKS-80|pcs"});
    l.zak = kw::RefList({"ONE", "TWO"});
    l.task = kw::RefList({"1=TASK"});
    return l;
  }();
  return lists;
}

void ExpectSameFixedPart(const kw::ActContent& a, const kw::ActContent& b) {
  KW_FUZZ_CHECK(a.num_act == b.num_act && a.date_act == b.date_act);
  KW_FUZZ_CHECK(a.num_party == b.num_party && a.name_party == b.name_party);
  KW_FUZZ_CHECK(a.num_skv == b.num_skv && a.prostoi == b.prostoi);
  KW_FUZZ_CHECK(a.brak == b.brak && a.ost_in_skv == b.ost_in_skv);
  KW_FUZZ_CHECK(a.zak == b.zak && a.task == b.task && a.mesto == b.mesto && a.sp == b.sp);
  for (int t = kw::kStages; t <= kw::kInstruments; ++t) KW_FUZZ_CHECK(a.table(t) == b.table(t));
  KW_FUZZ_CHECK(a.page1 == b.page1 && a.page2 == b.page2);
}

}  // namespace

KW_FUZZ_TARGET(table) {
  const auto parts = kw::fuzz::Parts(data, size, 8);
  const std::string& folder = Folder();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    std::filesystem::remove(e.path(), ec);

  // Lines written and split again come back the same.
  const auto lines = kw::SplitLines(parts[1]);
  KW_FUZZ_CHECK(kw::SplitLines(kw::JoinLinesCrLf(lines)) == lines);

  std::string ini = parts[0];
  if (kw::fuzz::Control(parts[7], 0) & 1) {
    kw::IniDocument doc(ini);
    doc.Set("COMMON", "ItsAct", "1");
    ini = doc.text();
  }
  const struct {
    const char* name;
    const std::string& bytes;
  } files[] = {{"ThisAct.ini", ini},    {"SG6_0.txt", parts[1]}, {"SG6_5.txt", parts[2]},
               {"SG1_1.txt", parts[3]}, {"SG7_0.txt", parts[4]}, {"SG3_2.txt", parts[5]},
               {"Act-1.txt", parts[6]}};
  for (const auto& f : files) kw::WriteFileAtomic(folder + f.name, f.bytes);

  const kw::Lists& lists = TestLists();
  kw::ActContent act;
  const bool marker = kw::LoadAct(act, lists, folder);
  KW_FUZZ_CHECK(marker == kw::HasActMarker(folder));

  // The fixed tables keep their shape; the two open tables take their row
  // count from column 0 and never drop below a caption and one data row.
  for (int t = kw::kStages; t <= kw::kInstruments; ++t)
    KW_FUZZ_CHECK(act.table(t).rows() == kw::TableFixedRows(t));
  KW_FUZZ_CHECK(act.table(kw::kGis).rows() == std::max<int>(2, static_cast<int>(lines.size())));
  KW_FUZZ_CHECK(act.table(kw::kPvr).rows() ==
                std::max<int>(2, static_cast<int>(kw::SplitLines(parts[4]).size())));
  for (int r = 0; r < static_cast<int>(lines.size()); ++r)
    KW_FUZZ_CHECK(act.table(kw::kGis).Cell(0, r) == (lines[r].empty() ? " " : lines[r]));
  for (const auto& grid : act.tables)
    for (int r = 0; r < grid.rows(); ++r)
      for (int c = 0; c < grid.cols(); ++c)
        KW_FUZZ_CHECK(grid.Cell(c, r).find_first_of("\r\n") == std::string::npos);

  if (!marker) return;
  // One save brings the act-order to its saved form; from there a save and
  // a load change nothing. Codes the list lacks are marked again at every
  // save, so the GIS and PVR tables are left out of the comparison.
  Silent silent;
  KW_FUZZ_CHECK(kw::SaveAct(act, lists, silent, false, folder));
  kw::ActContent first;
  KW_FUZZ_CHECK(kw::LoadAct(first, lists, folder));
  kw::ActContent again = first;
  KW_FUZZ_CHECK(kw::SaveAct(again, lists, silent, false, folder));
  kw::ActContent second;
  KW_FUZZ_CHECK(kw::LoadAct(second, lists, folder));
  ExpectSameFixedPart(first, second);
}
