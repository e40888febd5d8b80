/*
 * Measures a window's start-up in a process of its own, from before the QApplication is made until
 * the window is ready for use. WindowStartupChild picks the mode, BareWindow or ProgramWindow
 * stamps the end of each step into the Steps it is handed, and the differences are printed as one
 * line. The bare modes give the cost of Qt alone or of Qt with the session work, to set against
 * the program's own window. The figures count only with exit status 0, since a step not reached
 * keeps the clock's epoch.
 */
#include "window_startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTabWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench_world.h"
#include "session/session.h"
#include "util/files.h"

#ifdef KW_BENCH_HAVE_WINDOW
#include "app/font_chooser.h"
#include "app/main_window.h"
#include "app/page_printer.h"
#include "app/qt_translations.h"
#include "app/startup.h"
#endif

namespace kw::bench {

namespace {

// Offscreen chatter (no runtime folder, no size hints) is no part of a figure.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  // Qt ends the process itself after a fatal message, so its text has to go out here.
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

long OwnPeakKiB() {
  std::string status = PlainRead("/proc/self/status");
  auto at = status.find("VmHWM:");
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6);
}

// Shown means exposed and painted once, which is when the user sees it.
bool WaitShown(QWidget& w) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 5000) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    // The window handle is null until the native window exists, hence the test before isExposed.
    // The extra pass then lets queued paint events run.
    if (w.windowHandle() && w.windowHandle()->isExposed()) {
      QApplication::processEvents();
      return true;
    }
  }
  return false;
}

using Clock = std::chrono::steady_clock;

// When each step of a start-up ended; the window's teardown is no part of it.
struct Steps {
  Clock::time_point start, app, built, shown, ready;
};

bool BareWindow(bool with_core, const std::string& program_folder, Steps& steps) {
  QMainWindow w;
  auto* tabs = new QTabWidget;
  for (const char* title : {"Acts", "Entry", "Print", "Settings"}) tabs->addTab(new QWidget, title);
  w.setCentralWidget(tabs);
  steps.built = Clock::now();
  w.showMaximized();
  if (!WaitShown(w)) return false;
  steps.shown = Clock::now();
  bool ok = true;
  if (with_core) {
    QuietDialogs d;
    Session s(program_folder, d);
    s.Create();
    s.Start();
    ok = ListSubfolders(s.ActsFolder()).size() == static_cast<std::size_t>(kActFolders);
  }
  // In the plain bare mode no session work runs between shown and ready, so the last figure is
  // close to zero.
  steps.ready = Clock::now();
  return ok;
}

#ifdef KW_BENCH_HAVE_WINDOW
// Reports no printer and prints nothing, so that the figure does not depend on the machine's
// printers.
class NoPrinter : public app::PagePrinter {
 public:
  bool Available() override { return false; }
  QString PrintPage(const QStringList&, const QFont&) override { return {}; }
  QString Preview(const app::TextPages&, QWidget*) override { return {}; }
};

class NoFonts : public app::FontChooser {
 public:
  std::optional<app::ChosenFont> Choose(const QFont&, QWidget*) override { return std::nullopt; }
};

bool ProgramWindow(const std::string& program_folder, Steps& steps) {
  QuietDialogs d;
  NoPrinter printer;
  NoFonts fonts;
  kw::app::ApplyProgramLook();  // as the program's main does
  kw::app::InstallQtTranslations();
  // Declared last, so the form is destroyed before the dialogs, printer and fonts it was given.
  TForm1 form(std::make_unique<kw::Session>(program_folder, d), printer, fonts);
  steps.built = Clock::now();
  form.showMaximized();
  if (!WaitShown(form)) return false;
  steps.shown = Clock::now();
  form.Timer1Timer();  // the first tick finishes the start-up
  QApplication::processEvents();
  steps.ready = Clock::now();
  // A list of 5,000 GIS entries shows that the start-up really loaded the lists.
  return form.session().lists.gis.size() == kListEntries && d.errors == 0;
}
#endif

}  // namespace

bool WindowModeAvailable(const std::string& mode) {
#ifdef KW_BENCH_HAVE_WINDOW
  if (mode == "window") return true;
#endif
  return mode == "bare" || mode == "bare+core";
}

int WindowStartupChild(const std::string& mode, const std::string& program_folder) {
  if (!WindowModeAvailable(mode)) return 2;
  Steps steps;
  steps.start = Clock::now();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(QuietMessages);
  // QApplication keeps references to argc and argv, so they must live as long as it does.
  static int argc = 1;
  static char name[] = "kw_bench";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  steps.app = Clock::now();
  bool ok = false;
  if (mode == "bare" || mode == "bare+core")
    ok = BareWindow(mode == "bare+core", program_folder, steps);
#ifdef KW_BENCH_HAVE_WINDOW
  if (mode == "window") ok = ProgramWindow(program_folder, steps);
#endif
  auto ns = [&](Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::nano>(to - from).count();
  };
  // Whole start-up and peak memory, then the steps: application, window
  // built, shown, ready.
  std::printf("%.0f %ld %.0f %.0f %.0f %.0f\n", ns(steps.start, steps.ready), OwnPeakKiB(),
              ns(steps.start, steps.app), ns(steps.app, steps.built), ns(steps.built, steps.shown),
              ns(steps.shown, steps.ready));
  return ok ? 0 : 1;
}

}  // namespace kw::bench
