/*
 * Asks for a folder and accepts it only when its normalised form exists.
 */
#include "session/dialogs.h"

#include "util/files.h"
#include "util/strings.h"

namespace kw {

bool ChooseDirectory(Dialogs& dialogs, std::string& folder, std::string* refused) {
  std::string start = TrimCopy(folder);
  if (!DirExists(start)) start.clear();
  auto chosen = dialogs.ChooseFolder(start);
  if (!chosen) return false;
  folder = *chosen;
  NormalizeDirPath(folder);
  // `folder` already holds the rejected path when this fails, so callers must heed the result.
  if (DirExists(folder)) return true;
  if (refused) *refused = *chosen;
  return false;
}

}  // namespace kw
