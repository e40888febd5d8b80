/*
 * Times one keystroke in the register page's filter with the real widgets, or offers stubs when
 * the window is not built in. The child waits for the first reading, turns further readings off,
 * then sets each text, repaints and processes pending events before stopping the clock. The stub
 * returns 2, so a caller can tell it from a run over too small a register, which returns 1.
 */
#include "register_window.h"

#ifdef KW_BENCH_HAVE_WINDOW
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/register_page.h"
#include "app/register_source.h"
#include "app/text.h"
#include "bench_world.h"
#endif

namespace kw::bench {

#ifdef KW_BENCH_HAVE_WINDOW

bool RegisterWindowAvailable() {
  return true;
}

int RegisterFilterChild(const std::string& acts_folder) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int argc = 1;
  char name[] = "kw_bench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  app::RegisterSource source(acts_folder);
  app::RegisterPage page(source);
  page.resize(1280, 900);
  page.show();  // asks for the first reading
  while (source.generation() == 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  source.SetWatched(false);  // no reading during the keystrokes
  // Too few rows would give a flattering figure, so the child stops without printing one.
  if (page.model()->rowCount() < 1000) return 1;

  // A customer typed letter by letter and taken back, each keystroke filtered,
  // laid out and painted.
  const char* typed[] = {"Н",      "НГ",    "НГД",  "НГДУ", "НГДУ-", "НГДУ-1", "НГДУ-17",
                         "НГДУ-1", "НГДУ-", "НГДУ", "НГД",  "НГ",    "Н",      ""};
  std::vector<double> times;
  for (int round = 0; round < 5; ++round) {
    for (const char* text : typed) {
      const auto start = std::chrono::steady_clock::now();
      page.EditFind->setText(QString::fromUtf8(text));
      page.repaint();
      QApplication::processEvents();
      times.push_back(
          std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
              .count());
    }
  }
  // Five rounds of 14 texts give 70 times; index 35 of the sorted list is taken as the median.
  std::sort(times.begin(), times.end());
  const std::string status = PlainRead("/proc/self/status");
  const auto at = status.find("VmHWM:");
  std::printf("%.0f %ld\n", times[times.size() / 2],
              at == std::string::npos ? -1L : std::atol(status.c_str() + at + 6));
  return 0;
}

#else

bool RegisterWindowAvailable() {
  return false;
}
int RegisterFilterChild(const std::string&) {
  return 2;
}

#endif

}  // namespace kw::bench
