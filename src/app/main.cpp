/*
 * Starts the program: checks for a display, sets up Qt, settles the program folder, builds the
 * main window and runs the event loop.
 */
#include <QApplication>
#include <cstdio>

#include "app/font_chooser.h"
#include "app/main_window.h"
#include "app/page_printer.h"
#include "app/qt_dialogs.h"
#include "app/qt_translations.h"
#include "app/startup.h"
#include "util/platform.h"

int main(int argc, char** argv) {
  // Without a display Qt would abort with a message about plugins; say what is missing instead.
  if (const std::string missing = kw::app::MissingDisplayMessage(); !missing.empty()) {
    std::fprintf(stderr, "%s\n", missing.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  kw::app::ApplyProgramLook();
  kw::app::InstallQtTranslations();
  kw::app::QtDialogs dialogs;
  const std::optional<std::string> folder = kw::app::ProgramFolder(dialogs);
  if (!folder) return 1;
  kw::app::KeepQtSettingsInFolder(*folder);

  // The window's constructor takes these by reference, so they are declared before it and
  // destroyed after it.
  kw::app::QtPagePrinter printer;
  kw::app::QtFontChooser fonts;
  std::unique_ptr<TForm1> form =
      kw::app::StartMainWindow(kw::ExecutableFileName(), *folder, dialogs, printer, fonts);
  // No window ends the run with code 0, unlike a missing folder.
  if (!form) return 0;
  return app.exec();
}
