// The program's start before its window: the program folder, the
// single-instance guard and the window itself.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "session/dialogs.h"

class TForm1;

namespace kw::app {

class FontChooser;
class PagePrinter;

// The program's look: the classic Windows style of the program it replaces,
// which is also the quickest to draw. A style the user asked for (-style,
// QT_STYLE_OVERRIDE) is kept. Call after the QApplication is made.
void ApplyProgramLook();

// Why a window cannot be had here: no display to show it on. Empty when there is one.
std::string MissingDisplayMessage();

// The executable's folder in Windows-1251 ending in the separator; nullopt
// (after telling the user) when Windows-1251 cannot name it.
std::optional<std::string> ProgramFolder(Dialogs& dialogs);

// Qt keeps its own settings (the file dialogs' history) in the folder "Qt" of
// the program folder rather than in the user's profile, so the program writes
// nothing outside its folder (on Windows Qt's native settings stay in the registry).
void KeepQtSettingsInFolder(const std::string& program_folder);

// Runs the single-instance guard named `guard_name` (the executable's file
// name) and, when this is the only copy, creates the main window shown
// maximised. Null when another copy runs or the guard could not be set up;
// the user has been told which, and no file has been touched.
std::unique_ptr<TForm1> StartMainWindow(const std::string& guard_name,
                                        const std::string& program_folder, Dialogs& dialogs,
                                        PagePrinter& printer, FontChooser& fonts);

}  // namespace kw::app
