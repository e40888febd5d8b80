// The crew roster filled from the act-orders in Acts: everyone a crew table
// names and the roster does not, appended; no line is ever changed, moved or
// removed (a crew row picked from the roster names its line by position).
#pragma once

#include <string>
#include <vector>

#include "report/register_records.h"

namespace kw {

// The roster lines (model/roster) for the people of the act-orders' crews
// that `roster` lacks, ordered by name. A person is one personnel number, or
// one name (letter case and blank runs aside) where no number was typed; a
// name the roster or a numbered person already carries is no one new. Of
// the ways one number's name was typed the fullest (the most written out,
// blanks and points aside; the first of equals) is taken, and the position
// of the latest act-order that gives one.
std::vector<std::string> RosterAdditions(const std::vector<std::string>& roster,
                                         const std::vector<const ActRecord*>& records);

struct RosterFill {
  int added = 0;
  std::vector<std::string> lines;  // the roster file's lines afterwards
};
// Reads every act folder under `acts_folder` and appends the people the
// roster file lacks, through the merging list write (MergeList); nothing is
// written when no one is new. Throws IoError.
RosterFill FillRoster(const std::string& acts_folder, const std::string& roster_file);

}  // namespace kw
