// F5 on an editable list: what the question says and what a typed entry becomes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/ref_list.h"

namespace kw {

struct ListEntryTexts {
  std::string_view caption;    // of the question
  std::string_view duplicate;  // the refusal of an entry the list holds
};
ListEntryTexts ListEntryTextsOf(ListKind kind);
// The question's prompt, the same for every list.
std::string_view ListEntryPrompt();

// The entry a typed text gives: trimmed and upper-cased; nullopt for blanks.
std::optional<std::string> ListEntryOf(std::string typed);

}  // namespace kw
