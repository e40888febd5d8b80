// The keys the window reacts to, as Windows virtual-key codes, and the row
// commands of the GIS and PVR tables they stand for.
#pragma once

#include <optional>

#include "session/session.h"

namespace kw::app {

inline constexpr int kKeyF5 = 116;
inline constexpr int kKeyF8 = 119;
inline constexpr int kKeyInsert = 45;

// F5 appends a row, Insert inserts one, F8 deletes one; nullopt for other keys.
inline std::optional<Session::RowCommand> RowCommandOfKey(int key) {
  switch (key) {
    case kKeyF5:
      return Session::RowCommand::kAppend;
    case kKeyInsert:
      return Session::RowCommand::kInsert;
    case kKeyF8:
      return Session::RowCommand::kDelete;
    default:
      return std::nullopt;
  }
}

}  // namespace kw::app
