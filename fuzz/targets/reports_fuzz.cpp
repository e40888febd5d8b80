// Act folders whose files hold anything, read into the register: the reading
// never fails, its sums are the sums of its rows, and the reports of any
// period add up to what the rows hold, and so do their charts.
// Parts: ThisAct.ini, SG1_1.txt, SG3_2.txt, SG3_3.txt, SG6_0.txt, SG6_5.txt,
// SG7_0.txt, SG7_1.txt, then control bytes (bit 0: make the folder an act folder).
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "format/act_folder.h"
#include "fuzz_target.h"
#include "report/register_reader.h"
#include "report/report_charts.h"
#include "report/reports.h"
#include "util/files.h"
#include "util/ini.h"
#include "util/strings.h"

namespace {

// Acts with one act folder, for the whole run; never freed (see table_fuzz).
const std::string& Acts() {
  static const std::string* acts = [] {
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/kw-fuzz-reports-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    std::atexit([] { std::filesystem::remove_all(Acts()); });
    std::filesystem::create_directories(pattern + "/Acts/7");
    return new std::string(pattern + "/Acts/");
  }();
  return *acts;
}

// Sums of the same figures taken in another order agree to rounding, the
// rounding measured on the figures' own size; absurd figures prove nothing.
bool Near(double a, double b, double scale) {
  return !std::isfinite(scale) || std::fabs(a - b) <= 1e-9 * scale;
}

}  // namespace

KW_FUZZ_TARGET(reports) {
  const auto parts = kw::fuzz::Parts(data, size, 9);
  const std::string folder = Acts() + "7/";
  std::string ini = parts[0];
  if (kw::fuzz::Control(parts[8], 0) & 1) {
    kw::IniDocument doc(ini);
    doc.Set("COMMON", "ItsAct", "1");
    ini = doc.text();
  }
  const struct {
    const char* name;
    const std::string& bytes;
  } files[] = {{"ThisAct.ini", ini},    {"SG1_1.txt", parts[1]}, {"SG3_2.txt", parts[2]},
               {"SG3_3.txt", parts[3]}, {"SG6_0.txt", parts[4]}, {"SG6_5.txt", parts[5]},
               {"SG7_0.txt", parts[6]}, {"SG7_1.txt", parts[7]}};
  for (const auto& f : files) kw::WriteFileAtomic(folder + f.name, f.bytes);

  kw::ActRecord alone;
  KW_FUZZ_CHECK(kw::ReadActRecord(folder, "7", alone));
  kw::RegisterReader reader(Acts());
  reader.Refresh();
  KW_FUZZ_CHECK(reader.records().size() == 1);
  const kw::ActRecord& r = *reader.records()[0];
  KW_FUZZ_CHECK(r.folder == "7" && r.state == alone.state && r.date_key == alone.date_key);
  KW_FUZZ_CHECK(r.marked() == kw::HasActMarker(folder));
  // A date key is a real day, written back and read again the same.
  if (r.dated()) KW_FUZZ_CHECK(kw::ActDateKey(kw::DateKeyText(r.date_key)) == r.date_key);
  if (!r.dated()) KW_FUZZ_CHECK(r.date_key == 0);

  double gis = 0, gis_scale = 0, charges = 0, charges_scale = 0;
  // The sums are those of the rows the printed form shows (those with a name).
  for (const kw::GisLine& g : r.gis_rows) {
    if (!g.printed()) continue;
    gis += g.total;
    gis_scale += std::fabs(g.total);
  }
  for (const kw::PvrLine& p : r.pvr_rows) {
    KW_FUZZ_CHECK(p.numeric || p.quantity == 0);
    if (!p.printed()) continue;
    charges += p.quantity;
    charges_scale += std::fabs(p.quantity);
  }
  KW_FUZZ_CHECK(Near(gis, r.gis, gis_scale) && Near(charges, r.charges, charges_scale));
  for (const kw::CrewLine& c : r.crew)
    KW_FUZZ_CHECK(!c.name.empty() && c.name == kw::TrimCopy(c.name));
  KW_FUZZ_CHECK(r.crew.size() <= 14);

  // Over all time the reports hold every row of a dated act-order, nothing of another.
  const kw::Timesheet t = kw::MakeTimesheet(reader.records(), kw::Period{});
  const kw::WorksReport w = kw::MakeWorks(reader.records(), kw::Period{});
  KW_FUZZ_CHECK(t.total.acts == (r.dated() ? 1 : 0));
  KW_FUZZ_CHECK(t.undated == (r.state == kw::ActState::kUndated ? 1 : 0));
  int gis_rows = 0;
  double works_gis = 0;
  for (const kw::GisWork& g : w.overall.gis) {
    gis_rows += g.rows;
    works_gis += g.total;
  }
  for (const kw::GisWork& g : w.unknown_gis) gis_rows += g.rows;
  KW_FUZZ_CHECK(gis_rows == (r.dated() ? static_cast<int>(r.gis_rows.size()) : 0));
  if (r.dated()) KW_FUZZ_CHECK(Near(works_gis, r.gis, gis_scale));
  double well = 0, well_scale = 0;
  for (const kw::CrewLine& c : r.crew) {
    well += c.well;
    well_scale += std::fabs(c.well);
  }
  if (r.dated()) KW_FUZZ_CHECK(Near(t.total.well, well, well_scale));

  // Every chart has a value per category in every series; the hours chart a
  // category per person; the year of act-orders ends with this one's month
  // and counts it once.
  for (const kw::ChartData& c : {kw::HoursChart(t), kw::GisMetresChart(w), kw::ChargesChart(w),
                                 kw::ActsPerMonthChart(reader.records(), kw::Period{})})
    for (const kw::ChartSeries& s : c.series) KW_FUZZ_CHECK(s.values.size() == c.categories.size());
  KW_FUZZ_CHECK(kw::HoursChart(t).categories.size() == t.people.size());
  const kw::ChartData year = kw::ActsPerMonthChart(reader.records(), kw::Period{});
  KW_FUZZ_CHECK(year.categories.size() == (r.dated() ? 12u : 0u));
  if (r.dated()) {
    KW_FUZZ_CHECK(year.series[0].values.back() == 1);
    KW_FUZZ_CHECK(year.categories.back() == kw::DateKeyText(r.date_key).substr(3));
  }
  KW_FUZZ_CHECK(kw::FilterRecords(reader.records(), "").size() == 1);
}
