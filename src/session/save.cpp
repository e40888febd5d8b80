#include "session/save.h"

#include "entry/checks.h"
#include "format/act_folder.h"
#include "util/files.h"

namespace kw {

bool SaveAct(ActContent& act, const Lists& lists, Dialogs& dialogs, bool compact,
             const std::string& folder_in) {
  const std::string folder = NormalizeDirPathCopy(folder_in);
  if (!WriteActHeader(act, lists, folder)) return false;
  for (int table = kStages; table <= kPvr; ++table) {
    const CheckReport report = CheckTable(act, lists, table, compact);
    if (report.errors > 0 && !report.message.empty()) dialogs.Message(std::string(report.message));
    WriteActTable(act, folder, table);
  }
  WriteActPages(act, folder);
  return true;
}

}  // namespace kw
