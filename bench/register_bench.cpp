/*
 * Generates a large set of act-orders on disk and times how the register reads, refreshes, indexes
 * and filters them. MakeRegisterActs writes the folders; RegisterOps then sets their times a day
 * back, writes a new index and prepares two readers, one filled by a full reading and one from the
 * index. The timed methods either make a fresh reader for each call or reuse one of these two.
 * IndexedStartAfterChanges is the one that saves act-orders and the index, and later calls work on
 * what it left behind.
 */
#include "register_bench.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "bench_world.h"
#include "report/register_reader.h"
#include "report/reports.h"
#include "util/cp1251.h"
#include "util/strings.h"

namespace kw::bench {

namespace {

// Converts a UTF-8 literal to the CP1251 bytes the act files hold; text that does not convert is
// passed on as it is.
std::string W(const char* utf8) {
  return Utf8ToCp1251(utf8).value_or(utf8);
}

void Put(const std::string& path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
    throw std::runtime_error("cannot write " + path);
  std::fclose(f);
}

std::string Two(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// One act-order as a save leaves it; `i` varies date, customer, crew and works.
void WriteAct(const std::string& folder, int i) {
  // File names are appended straight to the folder, so it must end with a slash.
  std::filesystem::create_directories(folder);
  // Days stop at 28, so that each month has them: i = 125 gives day 14, month 6, that is
  // 14.06.2026.
  const int month = i % 12 + 1, day = i % 28 + 1;
  // Undated act-orders are 7, 257, 507 and so on, 40 among 10,000.
  const std::string date = i % 250 == 7 ? std::string() : Two(day) + "." + Two(month) + ".2026";
  const std::string customer = W("НГДУ-") + std::to_string(i % 20);
  std::vector<std::string> ini;
  // Both sections carry the same keys, except that DateCreate stands only in COMMON.
  for (const char* section : {"COMMON", "KELVOR"}) {
    ini.push_back(std::string("[") + section + "]");
    ini.push_back("ItsAct=1");
    ini.push_back("NumAct=" + std::to_string(i));
    ini.push_back("DateAct=" + date);
    if (section[0] == 'C') ini.push_back("DateCreate=" + date + " 08:00:00");
    ini.push_back("DateUpdate=" + date + " 18:30:00");
    ini.push_back("NumParty=7");
    ini.push_back("NameParty=" + W("Кузнецов А.В."));
    ini.push_back("NumSkv=" + std::to_string(1000 + i % 700));
    ini.push_back("Prostoi=");
    ini.push_back("Brak=");
    ini.push_back("OstInSkv=");
    ini.push_back("CodeZak=" + std::to_string(i % 20));
    ini.push_back("NameZak=" + customer);
    ini.push_back("CodeTask=2");
    ini.push_back("NameTask=2=" + W("Каротаж открытого ствола"));
    ini.push_back("CodeMesto=5");
    ini.push_back("NameMesto=" + W("ЮЖНО-ЯГУНСКОЕ"));
    ini.push_back("CodeSP=1");
    ini.push_back("NameSP=1=" + W("Один"));
    ini.push_back("");
  }
  Put(folder + "ThisAct.ini", ini);

  const std::string d = date.empty() ? "01.03.2026" : date;
  Put(folder + "SG1_0.txt",
      {W("Этапы работ"), W("Заказ принят"), W("Выезд на Скв."), W("Приезд"), W("Начало работ"),
       W("Окончание"), W("Выезд со Скв."), W("Приезд на Базу"), W("Всего часов"),
       W("Работа на Скв."), W("Отдых"), W("Простой"), W("Ночные")});
  Put(folder + "SG1_1.txt", {W("Время"), "08:00", "10:30", "12:00", "13:00", "17:00", "18:00",
                             "20:00", "10", "4", "", "", "0"});
  Put(folder + "SG1_2.txt", {W("Дата"), d, d, d, d, d, d, d, "", "", "", "", ""});
  Put(folder + "SG2_0.txt",
      {W("Условие"), W("Глубина забоя"), W("Угол наклона"), W("Температура"),
       W("Давление на устье"), W("Нефть"), W("Плотность бур.р-ра"), W("Вязкость бур.р-ра"),
       W("Нефтерайон"), W("Коэфф.срочности"), W("Кол-во методов")});
  Put(folder + "SG2_1.txt",
      {W("Значение"), "2850", "12", "85", "40", "", "1.18", "45", "3", "1", "4"});
  const char* positions[] = {
      "Состав",   "Начальник", "Геофизик", "Техник-оператор", "Каротажник-перфор.",
      "Машинист", "Моторист",  "Рабочий"};
  // Tables are built column by column, crew[column][row], since each column becomes a file of its
  // own; row 0 is the caption.
  std::vector<std::vector<std::string>> crew(8, std::vector<std::string>(15));
  const char* captions[] = {"Состав", "Таб.N", "Ф.И.О.", "на Скв.",
                            "Проезд", "База",  "Ночные", "РК(1.8)"};
  for (int c = 0; c < 8; ++c) crew[c][0] = W(captions[c]);
  for (int r = 1; r < 15; ++r) {
    crew[0][r] = r < 8 ? W(positions[r]) : "";
    if (r > 6) continue;  // six named crew members
    // The crew is six numbers in a row out of 60 people: i = 1 gives 8 to 13, and i = 61 the same
    // again. A number goes with one name, so a person turns up in many act-orders for the
    // timesheet to add up.
    const int person = (i * 7 + r) % 60;
    crew[1][r] = std::to_string(1000 + person);
    crew[2][r] = W("Работник ") + std::to_string(person) + W(" И.О.");
    crew[3][r] = "4";
    crew[4][r] = "3.5";
    crew[5][r] = "2.5";
    crew[6][r] = "0";
    crew[7][r] = "1.8";
  }
  for (int c = 0; c < 8; ++c) Put(folder + "SG3_" + std::to_string(c) + ".txt", crew[c]);
  Put(folder + "SG4_0.txt",
      {W("Марка и зав.N подъемника"), W("Марка и зав.N лаборатории"), W("Марка и зав.N станции")});
  Put(folder + "SG4_1.txt", {W("ПКС-5 N 112"), W("ЛКС-7 N 48"), W("Карат N 3")});
  std::vector<std::vector<std::string>> instruments(3, std::vector<std::string>(15));
  instruments[0][0] = W("Наименование");
  instruments[1][0] = W("Тип");
  instruments[2][0] = W("Кол-воПараметров");
  for (int r = 1; r < 5; ++r) {
    instruments[0][r] = W("Прибор ") + std::to_string(r);
    instruments[1][r] = "K" + std::to_string(r);
    instruments[2][r] = std::to_string(r + 2);
  }
  for (int c = 0; c < 3; ++c) Put(folder + "SG5_" + std::to_string(c) + ".txt", instruments[c]);

  constexpr int kGis = 12, kPvr = 4;
  std::vector<std::vector<std::string>> gis(8);
  const char* gis_captions[] = {"Код", "Nсп",   "Зам",           "От",
                                "До",  "Всего", "ГИС (Соп.Раб)", "Ед.Изм"};
  for (int c = 0; c < 8; ++c) gis[c].push_back(W(gis_captions[c]));
  for (int r = 1; r <= kGis; ++r) {
    // r * 3 runs from 3 to 36, below 50, so no code repeats within one act-order, while all
    // act-orders share the same 50 codes.
    const int code = 1000 + (i + r * 3) % 50;
    const int from = 1200 + r * 10;
    gis[0].push_back(std::to_string(code));
    gis[1].push_back(std::to_string(r));
    gis[2].push_back("1");
    gis[3].push_back(std::to_string(from));
    gis[4].push_back(std::to_string(from + 50));
    gis[5].push_back("50.00");
    gis[6].push_back(W("Работа ГИС ") + std::to_string(code));
    gis[7].push_back(W("м"));
  }
  for (int c = 0; c < 8; ++c) Put(folder + "SG6_" + std::to_string(c) + ".txt", gis[c]);
  std::vector<std::vector<std::string>> pvr(4);
  const char* pvr_captions[] = {"Код", "Кол-во", "Наименование зарядов", "Ед.Изм"};
  for (int c = 0; c < 4; ++c) pvr[c].push_back(W(pvr_captions[c]));
  for (int r = 1; r <= kPvr; ++r) {
    const int code = 50000 + (i + r) % 20;
    pvr[0].push_back(std::to_string(code));
    pvr[1].push_back(std::to_string(r * 5));
    pvr[2].push_back(W("Заряд ") + std::to_string(code));
    pvr[3].push_back(W("шт"));
  }
  for (int c = 0; c < 4; ++c) Put(folder + "SG7_" + std::to_string(c) + ".txt", pvr[c]);

  // Pages of about the size the form gives.
  std::vector<std::string> page(60, std::string(78, '-'));
  Put(folder + "Act-1.txt", page);
  Put(folder + "Act-2.txt", page);
  page.resize(123, std::string(78, '-'));
  Put(folder + "Act.txt", page);
}

}  // namespace

void MakeRegisterActs(const std::string& acts_folder, int count) {
  for (int i = 0; i < count; ++i) {
    // Adding 100000 keeps the names at six digits for counts up to 900,000. i = 300 lands in
    // S3/R100300/, i = 301 directly in R100301/.
    const std::string name = "R" + std::to_string(100000 + i) + "/";
    // One in a hundred numbered "S<n>\R<i>", nested below a plain folder.
    WriteAct(acts_folder + (i % 100 == 0 ? "S" + std::to_string(i / 100) + "/" : "") + name, i);
  }
}

struct RegisterOps::Impl {
  // Has to stay first: members are initialised in the order of declaration, and index, warm and
  // indexed are all built from it.
  std::string acts;
  std::string index;               // the register index beside Acts
  std::vector<std::string> paths;  // every file the reader reads, for the plain reference
  RegisterReader warm;             // read once, for the unchanged refresh
  RegisterReader indexed;          // started from the index, for its refresh
  std::vector<std::string> filter_keys;
  int keystroke = 0;
  int changes = 0;  // act-orders saved so far by IndexedStartAfterChanges
  // The path must end with a slash. For "x/Acts/" the first parent_path only drops that slash and
  // the second drops Acts, which puts the index in x.
  explicit Impl(std::string a)
      : acts(std::move(a)),
        index(std::filesystem::path(acts).parent_path().parent_path().string() + "/" +
              std::string(kRegisterIndexFile)),
        warm(acts),
        indexed(acts) {}
};

namespace {

double ThreadCpuNs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Takes a copy because it sorts. With an even count the upper middle value is returned, the third
// of four, and an empty list gives 0.
double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// A folder's or file's time set to a past second of its own, as a save long
// ago left it: a stamp taken now is not "just changed", and differs from
// every earlier one.
void SetPastTime(const std::string& path, long long seconds_ago) {
  timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= static_cast<time_t>(seconds_ago);
  times[1] = times[0];
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace

RegisterOps::RegisterOps(std::string acts_folder) : impl_(std::make_unique<Impl>(acts_folder)) {
  // Nothing counts as just changed: every act folder and file a day old.
  for (const auto& e : std::filesystem::recursive_directory_iterator(impl_->acts))
    SetPastTime(e.path().string(), 86400);
  // The recursive iterator does not yield the folder it starts from, so Acts is set separately.
  SetPastTime(impl_->acts, 86400);
  {
    // An index left by an earlier run is removed first, so that this one is filled from a full
    // reading. The times above must be set before that reading, because later refreshes go by the
    // stamps.
    std::filesystem::remove(impl_->index);
    RegisterIndex index(impl_->index, RegisterIndex::Mode::kWrite);
    RegisterReader reader(impl_->acts);
    reader.Refresh();
    if (!index.usable() || !reader.SaveIndex(index))
      throw std::runtime_error("cannot write the register index " + impl_->index);
    if (!impl_->indexed.LoadIndex(index)) throw std::runtime_error("cannot read the index");
    impl_->indexed.Refresh(RegisterCheck::kFolders);
  }
  impl_->warm.Refresh();
  for (const ActRecord* r : impl_->warm.records()) {
    const std::string folder = impl_->warm.PathOf(*r);
    for (const std::string& name : RegisterReader::FilesRead())
      if (std::filesystem::exists(folder + name)) impl_->paths.push_back(folder + name);
    // Key i belongs to record i of warm. FilterKeystroke relies on this, so the keys must be
    // rebuilt whenever the records change.
    impl_->filter_keys.push_back(FilterKey(*r));
  }
}

RegisterOps::~RegisterOps() = default;

int RegisterOps::records() const {
  return static_cast<int>(impl_->warm.records().size());
}
int RegisterOps::files() const {
  return static_cast<int>(impl_->paths.size());
}
const std::string& RegisterOps::acts_folder() const {
  return impl_->acts;
}

void RegisterOps::ReadRegister() {
  RegisterReader reader(impl_->acts);
  reader.Refresh();
  benchmark::DoNotOptimize(reader.records().size());
}

void RegisterOps::MonthReports() {
  RegisterReader reader(impl_->acts);
  reader.Refresh();
  // The key is year, month and day in digits, 1 March 2026. Of 10,000 act-orders 834 fall in
  // March.
  const Period march = MonthPeriod(20260301);
  const Timesheet t = MakeTimesheet(reader.records(), march);
  const WorksReport w = MakeWorks(reader.records(), march);
  benchmark::DoNotOptimize(t.people.size() + w.overall.gis.size());
}

void RegisterOps::PlainReadSameFiles() {
  // The sum of entries and bytes has no meaning of its own; it only keeps the reads from being
  // optimised away.
  std::size_t total = static_cast<std::size_t>(PlainCountEntries(impl_->acts));
  for (const std::string& p : impl_->paths) total += PlainRead(p).size();
  benchmark::DoNotOptimize(total);
}

void RegisterOps::RefreshUnchanged() {
  benchmark::DoNotOptimize(impl_->warm.Refresh());
}

void RegisterOps::IndexedStart() {
  RegisterReader reader(impl_->acts);
  // When the index cannot be used, the reader starts empty and Refresh reads every folder. Nothing
  // is saved back, so each call starts from the same index.
  RegisterIndex index(impl_->index, RegisterIndex::Mode::kWrite);
  if (index.usable()) reader.LoadIndex(index);
  reader.Refresh(RegisterCheck::kFolders);
  benchmark::DoNotOptimize(reader.records().size());
}

double RegisterOps::IndexedStartAfterChanges(int changed, int rounds, double& save_ns, int& read) {
  const auto& records = impl_->warm.records();
  std::vector<double> starts, saves;
  for (int round = 0; round < rounds; ++round) {
    // Saved as a save does it: ThisAct.ini written beside and renamed in.
    for (int k = 0; k < changed; ++k) {
      // Steps of 97 spread the saved act-orders over the register: 0, 97, 194. As 97 and 10,000
      // share no factor, none comes twice within 10,000 saves. The counter runs on between rounds
      // and calls. At least one record is needed for the modulo.
      const ActRecord& r =
          *records[static_cast<std::size_t>(impl_->changes++ * 97) % records.size()];
      const std::string folder = impl_->warm.PathOf(r);
      const std::string ini = folder + "ThisAct.ini";
      // The whole file passes as one line, so Put adds one more CR LF and each save makes it two
      // bytes longer.
      Put(folder + "ThisAct.ini.new", {PlainRead(ini)});
      std::filesystem::rename(folder + "ThisAct.ini.new", ini);
      // The counter has already been raised, so the first save is stamped 3,599 seconds ago and
      // each later one a second nearer to now. The folder's time is set after the rename, which
      // would change it again. Stamps stay in the past for fewer than 3,600 saves.
      SetPastTime(ini, 3600 - impl_->changes);
      SetPastTime(folder, 3600 - impl_->changes);
    }
    const auto start = std::chrono::steady_clock::now();
    RegisterReader reader(impl_->acts);
    RegisterIndex index(impl_->index, RegisterIndex::Mode::kWrite);
    if (index.usable()) reader.LoadIndex(index);
    reader.Refresh(RegisterCheck::kFolders);
    const auto shown = std::chrono::steady_clock::now();
    // Saved after the clock for the start has stopped; the next round then finds only its own
    // changes.
    reader.SaveIndex(index);
    const auto saved = std::chrono::steady_clock::now();
    // Overwritten in each round, so the caller gets the count of the last one.
    read = reader.folders_read();
    starts.push_back(std::chrono::duration<double, std::nano>(shown - start).count());
    saves.push_back(std::chrono::duration<double, std::nano>(saved - shown).count());
  }
  save_ns = MedianOf(saves);
  return MedianOf(starts);
}

double RegisterOps::RefreshCpu(RegisterCheck check, int rounds) {
  // Works on the reader kept from the constructor. Act-orders saved since its last refresh may
  // make the first round dearer, and the median over several rounds leaves that out.
  std::vector<double> v;
  for (int i = 0; i < rounds; ++i) {
    const double start = ThreadCpuNs();
    impl_->indexed.Refresh(check);
    v.push_back(ThreadCpuNs() - start);
  }
  return MedianOf(v);
}

void RegisterOps::FilterKeystroke() {
  // Typing a customer name letter by letter and taking it back.
  static const char* typed[] = {"Н",       "НГ",     "НГД",   "НГДУ", "НГДУ-", "НГДУ-1",
                                "НГДУ-17", "НГДУ-1", "НГДУ-", "НГДУ", "НГД",   "НГ"};
  // The position is kept between calls, so twelve calls type and delete the name once. The longest
  // text names one customer of twenty.
  const std::string needle = UpperCopy(W(typed[impl_->keystroke++ % 12]));
  const Period march = MonthPeriod(20260301);
  const auto& records = impl_->warm.records();
  int shown = 0;
  for (std::size_t i = 0; i < records.size(); ++i)
    if ((!records[i]->dated() || march.Contains(records[i]->date_key)) &&
        MatchesFilter(impl_->filter_keys[i], needle))
      ++shown;
  benchmark::DoNotOptimize(shown);
}

}  // namespace kw::bench
