// A save as the user makes it: the act folder's files written in order, each
// table checked just before its files, the checks' messages shown.
#pragma once

#include <functional>
#include <string>

#include "entry/checks.h"
#include "format/act_folder.h"
#include "model/act_content.h"
#include "model/ref_list.h"
#include "session/dialogs.h"

namespace kw {

// Runs the table checks (messages through `dialogs`) and writes the whole
// act-order. False, writing nothing, when the folder is no act folder.
// All or nothing: throws IoError when a write fails, and the folder then
// still holds the act-order as the last save left it.
// The cells the checks found wrong go to `problems` when given.
bool SaveAct(ActContent& act, const Lists& lists, Dialogs& dialogs, bool compact,
             const std::string& folder, CellProblems* problems = nullptr);

// Output generation's two compacting saves in one: the act-order saved,
// loaded back as saved, changed by `between` and saved again, put in place
// together, so the folder holds the act-order before both saves or after
// both. False, writing nothing, when the folder is no act folder.
bool SaveActTwice(ActContent& act, const Lists& lists, Dialogs& dialogs, const std::string& folder,
                  const std::function<void(ActContent&)>& between,
                  CellProblems* problems = nullptr);

// A save against what the program last saw of the folder.
enum class SaveOutcome {
  kSaved,
  kNoActFolder,  // no act folder, and none when it was seen either
  kChanged,      // another program saved it since it was seen
  kGone,         // it was an act folder when seen and is none now
};
// As SaveAct and SaveActTwice, but when the folder (under its lock) is not
// the one `seen` describes, nothing is checked, asked or written. After a
// save `seen` holds the folder as saved, taken under the same lock.
SaveOutcome SaveActSeen(ActContent& act, const Lists& lists, Dialogs& dialogs, bool compact,
                        const std::string& folder, ActFolderStamp& seen,
                        CellProblems* problems = nullptr);
SaveOutcome SaveActTwiceSeen(ActContent& act, const Lists& lists, Dialogs& dialogs,
                             const std::string& folder,
                             const std::function<void(ActContent&)>& between, ActFolderStamp& seen,
                             CellProblems* problems = nullptr);

}  // namespace kw
