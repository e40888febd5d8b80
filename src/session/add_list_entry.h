// F5 on an editable list, asked and done.
#pragma once

#include <string>

#include "model/ref_list.h"
#include "session/dialogs.h"

namespace kw {

// Asks for the entry, trims, upper-cases, refuses a duplicate, appends and
// writes the list file at once. True when added; throws IoError.
bool AddListEntry(Lists& lists, ListKind kind, const std::string& sys_folder, Dialogs& dialogs);

}  // namespace kw
