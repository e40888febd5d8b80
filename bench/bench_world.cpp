/*
 * Builds the disk world that the benchmarks run in, under a temporary folder that the destructor
 * removes. The constructor drives a real session through creating the program folder, writing
 * generated lists, starting, then filling, saving and composing one act-order, and keeps copies of
 * each stage for the loops to start from. A second program folder, crowded with act folders,
 * serves the start-up figures. The Plain functions do the same kind of file work with bare POSIX
 * calls, and bench_main.cpp divides the timed operations by them.
 */
#include "bench_world.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "format/list_files.h"
#include "util/cp1251.h"
#include "util/files.h"

namespace kw::bench {

namespace {

// Literals here are UTF-8 while the lists and act-orders hold Windows-1251 bytes. A character
// outside that code page throws, so altered text never gets into the measured data.
std::string W(const std::string& utf8) {
  auto r = Utf8ToCp1251(utf8);
  if (!r) throw std::runtime_error("bench text not representable in Windows-1251");
  return *r;
}

std::string MakeTempRoot() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the six X's inside the string itself, so
  // pattern holds the real name afterwards.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kw-bench-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create " + pattern);
  // The slash is needed because callers append names directly, as in root_ + "prog/".
  return pattern + "/";
}

void WriteList(const std::string& path, const RefList& list) {
  SaveList(list, path);
}

}  // namespace

RefList MakeCompanionList(int n, int first_code, const char* unit_utf8) {
  const std::string unit = W(unit_utf8);
  const std::string names[] = {
      W("Стандартный каротаж"), W("Гамма-каротаж"), W("Нейтронный гамма-каротаж"),
      W("Кавернометрия"),       W("Инклинометрия"), W("Термометрия")};
  std::vector<std::string> entries;
  entries.reserve(n);
  // Entries read code=name number|unit. With first_code 1000, i = 7 gives code 1007, the second
  // name (7 % 6 = 1), the number 7 and then the unit.
  for (int i = 0; i < n; ++i)
    entries.push_back(std::to_string(first_code + i) + "=" + names[i % 6] + " " +
                      std::to_string(i) + "|" + unit);
  return RefList(std::move(entries));
}

RefList MakePlainList(int n, const char* stem_utf8) {
  const std::string stem = W(stem_utf8);
  std::vector<std::string> entries;
  entries.reserve(n);
  for (int i = 0; i < n; ++i) {
    std::string e = stem + " " + std::to_string(i);
    // Every third entry carries a code, so the list mixes both line forms: i = 3 becomes "4=" plus
    // the stem and " 3", while i = 4 has no code.
    if (i % 3 == 0) e = std::to_string(i + 1) + "=" + e;
    entries.push_back(std::move(e));
  }
  return RefList(std::move(entries));
}

ActContent MakeFullAct(const Lists& lists) {
  ActContent a;
  SetupGrids(a);
  // One row more than the data, because the loops below fill rows 1 to kGisRows and leave row 0
  // alone; the PVR table is sized the same way.
  a.table(kGis).SetRowCount(kGisRows + 1);
  a.table(kPvr).SetRowCount(kPvrRows + 1);
  a.num_act = "1234";
  a.date_act = "17.12.2026";
  a.num_party = "12";
  a.name_party = W("Иванов И.И.");
  a.num_skv = "4512";
  a.prostoi = W("Ожидание подготовки скважины");
  a.ost_in_skv = W("Ничего не оставлено");
  a.brak = W("Нет");
  a.zak = 1;
  a.task = 3;
  a.mesto = 2;
  a.sp = 1;

  Grid& st = a.table(kStages);
  const char* times[] = {"06:30", "07:15", "09:40", "10:05", "18:20", "19:00", "22:45"};
  for (int r = 1; r <= 7; ++r) {
    st.SetCell(1, r, times[r - 1]);
    st.SetCell(2, r, "17.12.2026");
  }
  Grid& cond = a.table(kConditions);
  for (int r = 1; r < cond.rows(); ++r) cond.SetCell(1, r, std::to_string(100 + 17 * r));

  Grid& crew = a.table(kCrew);
  const char* names[] = {"Иванов И.И.",  "Петров П.П.", "Сидоров С.С.",  "Кузнецов К.К.",
                         "Смирнов А.А.", "Попов Б.Б.",  "Васильев В.В.", "Новиков Н.Н.",
                         "Морозов М.М.", "Волков Г.Г.", "Лебедев Л.Л.",  "Козлов Д.Д.",
                         "Соколов Е.Е.", "Павлов Ж.Ж."};
  for (int r = 1; r < crew.rows(); ++r) {
    crew.SetCell(1, r, std::to_string(1000 + r));
    // The 14 names repeat when the crew table has more rows: row 15 gets the first name again.
    crew.SetCell(2, r, W(names[(r - 1) % 14]));
    crew.SetCell(7, r, "1.8");
  }
  Grid& eq = a.table(kEquipment);
  eq.SetCell(1, 0, W("ПК-2 N 17"));
  eq.SetCell(1, 1, W("ЛКС-7 N 204"));
  eq.SetCell(1, 2, W("Гектор N 3"));
  Grid& ins = a.table(kInstruments);
  for (int r = 1; r < ins.rows(); ++r) {
    ins.SetCell(0, r, W("Прибор ") + std::to_string(r));
    ins.SetCell(1, r, W("КСП-") + std::to_string(30 + r));
    ins.SetCell(2, r, std::to_string(r % 5 + 1));
  }

  Grid& gis = a.table(kGis);
  for (int r = 1; r <= kGisRows; ++r) {
    // Steps of 7 spread the codes over the list instead of taking its first lines: row 1 uses
    // index 7, row 2 index 14. The modulo keeps the index in range but needs a list that is not
    // empty; the PVR loop does the same with steps of 3.
    const std::string& line = lists.gis.at((r * 7) % lists.gis.size());
    gis.SetCell(0, r, ListLineField(line, 1));
    gis.SetCell(1, r, std::to_string(r % 4 + 1));
    gis.SetCell(2, r, std::to_string(r % 3 + 1));
    // Each interval is 50.5 long: row 1 runs from 1005 to 1055.5, row 2 from 1010 to 1060.5.
    gis.SetCell(3, r, std::to_string(1000 + r * 5));
    gis.SetCell(4, r, std::to_string(1050 + r * 5) + ".5");
    gis.SetCell(5, r, "0");
  }
  Grid& pvr = a.table(kPvr);
  for (int r = 1; r <= kPvrRows; ++r) {
    const std::string& line = lists.pvr.at((r * 3) % lists.pvr.size());
    pvr.SetCell(0, r, ListLineField(line, 1));
    pvr.SetCell(1, r, std::to_string(r * 2));
  }
  return a;
}

// The folder must end with a slash, since names are appended to it. Subfolders and names starting
// with a dot are left out, so a plain rewrite of the set touches only the visible files.
FileSet ReadFolderFiles(const std::string& folder) {
  FileSet files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.front() == '.') continue;
    files[name] = PlainRead(folder + name);
  }
  return files;
}

namespace {

// The reference writes: a temporary file beside the target, flushed when durable, renamed over it.
void PlainWrite(const std::string& path, const std::string& bytes, bool durable) {
  const std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw std::runtime_error("open " + temp);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  // write may accept only part of the bytes, so the loop goes on from where it stopped.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) throw std::runtime_error("write " + temp);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The flush comes before the rename; otherwise a crash could leave the final name on a file
  // whose bytes never reached the disk.
  if (durable && ::fsync(fd) != 0) throw std::runtime_error("fsync " + temp);
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) throw std::runtime_error("rename " + temp);
  if (!durable) return;
  // The rename is an entry in the folder, so the folder needs its own fsync. "/a/b.txt" gives
  // "/a/"; a path without a slash gives an empty folder name, and the open below then throws.
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) throw std::runtime_error("open " + folder);
  ::fsync(dfd);
  ::close(dfd);
}

}  // namespace

void PlainAtomicWrite(const std::string& path, const std::string& bytes) {
  PlainWrite(path, bytes, false);
}

void PlainDurableWrite(const std::string& path, const std::string& bytes) {
  PlainWrite(path, bytes, true);
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string PlainRead(const std::string& path) {
  std::string out;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  struct stat st;
  // The reported size is only a first guess. Files under /proc report 0 yet have content, and
  // OwnPeakKiB reads one of them through here.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  for (;;) {
    // A full buffer grows so that read has room to report the end of the file by returning 0; with
    // no room, 0 would say nothing.
    if (got == out.size()) out.resize(out.size() + 4096);
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  ::close(fd);
  return out;
}

// The count includes "." and "..", so it is two above the real entries, which is why StartupChild
// compares it with >=.
int PlainCountEntries(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return 0;
  int n = 0;
  while (::readdir(d)) ++n;
  ::closedir(d);
  return n;
}

BenchWorld::BenchWorld() : root_(MakeTempRoot()), session(root_ + "prog/", dialogs) {
  session.Create();

  // The shipped template, and lists long enough that a slow lookup would show.
  const std::string sys = session.SysFolder();
  CopyOneFile(std::string(KW_SAMPLES_DIR) + "/SYS/Blank1.txt", sys + "Blank1.txt");
  WriteList(sys + "LGIS.txt", MakeCompanionList(kListEntries, 1000, "м"));
  WriteList(sys + "LPVR.txt", MakeCompanionList(kListEntries, 50000, "заряд"));
  WriteList(sys + "LZak.txt", MakePlainList(kListEntries, "НГДУ"));
  WriteList(sys + "LMesto.txt", MakePlainList(kListEntries, "МЕСТОРОЖДЕНИЕ"));
  WriteList(sys + "LTask.txt", MakePlainList(kListEntries, "ЗАДАЧА"));
  WriteList(sys + "LSP.txt", MakePlainList(kListEntries, "СПУСК"));
  session.Start();

  act_folder = session.CreateAct("1234");
  if (act_folder.empty()) throw std::runtime_error("the bench act-order was not created");
  // The loops append file names straight to act_folder, so it has to end with a slash.
  act_folder = NormalizeDirPathCopy(act_folder);
  session.act = MakeFullAct(session.lists);
  if (!session.Save(false)) throw std::runtime_error("the bench act-order was not saved");
  saved_act = session.act;
  // Taken before Compose, so the plain writes and reads cover the files of a saved act-order
  // without the composed pages.
  act_files = ReadFolderFiles(act_folder);

  session.Compose();
  composed_act = session.act;
  if (composed_act.page2.empty()) throw std::runtime_error("compose built no page 2");
  // Compose leaves the act-order as it was saved; later loops start from the same files.
  session.act = saved_act;
  session.Save(false);

  // The crowded program folder for the start-up figure.
  crowded_program_folder = root_ + "crowded/";
  const std::string acts = crowded_program_folder + "Acts/";
  const std::string crowded_sys = crowded_program_folder + "!SYS/";
  std::filesystem::create_directories(acts);
  std::filesystem::create_directories(crowded_sys);
  const std::string marker = "[COMMON]\r\nItsAct=1\r\n";
  for (int i = 0; i < kActFolders; ++i) {
    // Starting at 100000 keeps the names equally long, from A100000 upwards.
    const std::string folder = acts + "A" + std::to_string(100000 + i) + "/";
    ::mkdir(folder.c_str(), 0777);
    // Written without fsync: these files only have to exist for the run, and flushing each one
    // would slow the preparation.
    PlainAtomicWrite(folder + "ThisAct.ini", marker + "NumAct=" + std::to_string(i) + "\r\n");
  }
  for (const char* name :
       {"LGIS.txt", "LPVR.txt", "LZak.txt", "LMesto.txt", "LTask.txt", "LSP.txt"})
    CopyOneFile(sys + name, crowded_sys + name);
}

BenchWorld::~BenchWorld() {
  std::error_code ec;
  // The error_code form does not throw on a failed removal; an exception leaving a destructor
  // would end the program.
  std::filesystem::remove_all(root_, ec);
}

}  // namespace kw::bench
