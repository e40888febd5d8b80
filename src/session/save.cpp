#include "session/save.h"

#include "entry/checks.h"
#include "format/act_folder.h"
#include "util/files.h"

namespace kw {

namespace {

// The checks and the files of one save, gathered into `save`.
void Gather(ActSave& save, ActContent& act, const Lists& lists, Dialogs& dialogs, bool compact,
            CellProblems* problems) {
  save.Header(act, lists);
  if (problems) problems->clear();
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

}  // namespace

bool SaveAct(ActContent& act, const Lists& lists, Dialogs& dialogs, bool compact,
             const std::string& folder, CellProblems* problems) {
  auto save = ActSave::Begin(folder);
  if (!save) return false;
  Gather(*save, act, lists, dialogs, compact, problems);
  save->Commit();
  return true;
}

bool SaveActTwice(ActContent& act, const Lists& lists, Dialogs& dialogs, const std::string& folder,
                  const std::function<void(ActContent&)>& between, CellProblems* problems) {
  auto save = ActSave::Begin(folder);
  if (!save) return false;
  Gather(*save, act, lists, dialogs, true, problems);
  save->LoadInto(act, lists);
  between(act);
  Gather(*save, act, lists, dialogs, true, problems);
  save->Commit();
  return true;
}

}  // namespace kw
