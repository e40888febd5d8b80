// The desktop's usual shortcuts, the same on Windows and Linux. None takes a
// key the tables and lists use (F5, F8, Ins, Esc, Enter).
#pragma once

#include <QKeySequence>
#include <vector>

namespace kw::app {

enum class ShortcutCommand { kSave, kNewAct, kPrint, kFind, kHelp };

struct Shortcut {
  QKeySequence keys;
  ShortcutCommand command;
  const char* button;  // object name of the button it presses; nullptr when none
};

// The one list: the window binds it, the hints show it.
const std::vector<Shortcut>& Shortcuts();

}  // namespace kw::app
