/*
 * Saves an act-order through one ActSave: BeginSeen opens it and compares the folder with the
 * caller's stamp, Gather fills it, and Commit puts the result in place. The four public functions
 * share two routines, one gathering once and one gathering twice around a reload, and a null stamp
 * turns the comparison off.
 */
#include "session/save.h"

#include <optional>

#include "entry/checks.h"
#include "format/act_folder.h"
#include "util/files.h"

namespace kw {

namespace {

// The checks and the files of one save, gathered into `save`.
void Gather(ActSave& save, ActContent& act, const Lists& lists, Dialogs& dialogs, bool compact,
            CellProblems* problems) {
  save.Header(act, lists);
  // Cleared on each pass, so after a double save only the second pass's findings remain.
  if (problems) problems->clear();
  // Errors are shown and recorded but never stop the save: the table is written either way.
  for (int table = kStages; table <= kPvr; ++table) {
    CheckReport report = CheckTable(act, lists, table, compact);
    if (report.errors > 0 && !report.message.empty()) dialogs.Message(std::string(report.message));
    if (problems)
      problems->insert(problems->end(), std::make_move_iterator(report.cells.begin()),
                       std::make_move_iterator(report.cells.end()));
    save.Table(act, table);
  }
  save.Pages(act);
}

// Begins the save when the folder is the one `seen` describes (any folder
// without `seen`); else says why not.
std::optional<ActSave> BeginSeen(const std::string& folder, const ActFolderStamp* seen,
                                 SaveOutcome& outcome) {
  auto save = ActSave::Begin(folder);
  if (!save) {
    // A folder last seen as an act-order has gone; without a stamp, or with one that never was an
    // act-order, it is simply no act folder.
    outcome = seen && seen->act ? SaveOutcome::kGone : SaveOutcome::kNoActFolder;
    return std::nullopt;
  }
  // Compared only after Begin succeeded, thus under the lock, so the answer still holds when the
  // files are written.
  if (seen && !SameActFolder(*seen, folder)) {
    outcome = SaveOutcome::kChanged;
    return std::nullopt;
  }
  outcome = SaveOutcome::kSaved;
  return save;
}

SaveOutcome SaveOnce(ActContent& act, const Lists& lists, Dialogs& dialogs, bool compact,
                     const std::string& folder, ActFolderStamp* seen, CellProblems* problems) {
  SaveOutcome outcome;
  auto save = BeginSeen(folder, seen, outcome);
  if (!save) return outcome;
  Gather(*save, act, lists, dialogs, compact, problems);
  save->Commit();
  if (seen) {
    *seen = StampActFolder(folder);  // still under the lock
    // The next save reads this flag to tell kGone from kNoActFolder.
    seen->act = true;
  }
  return outcome;
}

SaveOutcome SaveTwice(ActContent& act, const Lists& lists, Dialogs& dialogs,
                      const std::string& folder, const std::function<void(ActContent&)>& between,
                      ActFolderStamp* seen, CellProblems* problems) {
  SaveOutcome outcome;
  auto save = BeginSeen(folder, seen, outcome);
  if (!save) return outcome;
  Gather(*save, act, lists, dialogs, true, problems);
  // Reads back what the first pass gathered, before any Commit, so `between` works on the
  // act-order as a later load would give it.
  save->LoadInto(act, lists);
  between(act);
  Gather(*save, act, lists, dialogs, true, problems);
  save->Commit();
  if (seen) {
    *seen = StampActFolder(folder);
    seen->act = true;
  }
  return outcome;
}

}  // namespace

// With no stamp, kChanged and kGone cannot arise, so false means only that there is no act folder.
bool SaveAct(ActContent& act, const Lists& lists, Dialogs& dialogs, bool compact,
             const std::string& folder, CellProblems* problems) {
  return SaveOnce(act, lists, dialogs, compact, folder, nullptr, problems) == SaveOutcome::kSaved;
}

bool SaveActTwice(ActContent& act, const Lists& lists, Dialogs& dialogs, const std::string& folder,
                  const std::function<void(ActContent&)>& between, CellProblems* problems) {
  return SaveTwice(act, lists, dialogs, folder, between, nullptr, problems) == SaveOutcome::kSaved;
}

// `seen` is renewed only after Commit; on any other outcome it keeps the old state, and the next
// save meets the same difference again.
SaveOutcome SaveActSeen(ActContent& act, const Lists& lists, Dialogs& dialogs, bool compact,
                        const std::string& folder, ActFolderStamp& seen, CellProblems* problems) {
  return SaveOnce(act, lists, dialogs, compact, folder, &seen, problems);
}

SaveOutcome SaveActTwiceSeen(ActContent& act, const Lists& lists, Dialogs& dialogs,
                             const std::string& folder,
                             const std::function<void(ActContent&)>& between, ActFolderStamp& seen,
                             CellProblems* problems) {
  return SaveTwice(act, lists, dialogs, folder, between, &seen, problems);
}

}  // namespace kw
