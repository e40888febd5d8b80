#include "session/save.h"

#include "entry/checks.h"
#include "format/act_folder.h"
#include "util/files.h"

namespace kw {

bool SaveAct(ActContent& act, const Lists& lists, Dialogs& dialogs, bool compact,
             const std::string& folder_in) {
  auto save = ActSave::Begin(folder_in);
  if (!save) return false;
  save->Header(act, lists);
  for (int table = kStages; table <= kPvr; ++table) {
    const CheckReport report = CheckTable(act, lists, table, compact);
    if (report.errors > 0 && !report.message.empty()) dialogs.Message(std::string(report.message));
    save->Table(act, table);
  }
  save->Pages(act);
  save->Commit();
  return true;
}

}  // namespace kw
