#include "session/add_list_entry.h"

#include "entry/list_entry.h"
#include "format/list_files.h"

namespace kw {

bool AddListEntry(Lists& lists, ListKind kind, const std::string& sys_folder, Dialogs& dialogs) {
  const ListEntryTexts texts = ListEntryTextsOf(kind);
  auto input = dialogs.Input(std::string(texts.caption), std::string(ListEntryPrompt()), {});
  if (!input) return false;
  std::optional<std::string> entry = ListEntryOf(std::move(*input));
  if (!entry) return false;
  // Added to the file as it is now: another program's lines keep their places.
  if (!AppendToList(ListOf(lists, kind), sys_folder + ListFileName(kind), std::move(*entry))) {
    dialogs.Message(std::string(texts.duplicate));
    return false;
  }
  return true;
}

}  // namespace kw
