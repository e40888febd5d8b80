#include "session/save.h"

#include "entry/checks.h"
#include "format/act_folder.h"
#include "util/files.h"

namespace kw {

namespace {

// The checks and the files of one save, gathered into `save`.
void Gather(ActSave& save, ActContent& act, const Lists& lists, Dialogs& dialogs, bool compact) {
  save.Header(act, lists);
  for (int table = kStages; table <= kPvr; ++table) {
    const CheckReport report = CheckTable(act, lists, table, compact);
    if (report.errors > 0 && !report.message.empty()) dialogs.Message(std::string(report.message));
    save.Table(act, table);
  }
  save.Pages(act);
}

}  // namespace

bool SaveAct(ActContent& act, const Lists& lists, Dialogs& dialogs, bool compact,
             const std::string& folder) {
  auto save = ActSave::Begin(folder);
  if (!save) return false;
  Gather(*save, act, lists, dialogs, compact);
  save->Commit();
  return true;
}

bool SaveActTwice(ActContent& act, const Lists& lists, Dialogs& dialogs, const std::string& folder,
                  const std::function<void(ActContent&)>& between) {
  auto save = ActSave::Begin(folder);
  if (!save) return false;
  Gather(*save, act, lists, dialogs, true);
  save->LoadInto(act, lists);
  between(act);
  Gather(*save, act, lists, dialogs, true);
  save->Commit();
  return true;
}

}  // namespace kw
