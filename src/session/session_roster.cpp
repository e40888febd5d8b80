// The crew roster: filled from the act-orders, extended by F5, picked from.
#include "format/list_files.h"
#include "model/roster.h"
#include "report/roster.h"
#include "session/session.h"
#include "session/session_texts.h"
#include "util/files.h"

namespace kw {

using namespace session_detail;

std::string Session::RosterFile() const {
  return SysFolder() + kRosterFileName;
}

int Session::FillRoster() {
  int added = -1;
  Guarded([&] {
    RosterFill fill = kw::FillRoster(ActsFolder(), RosterFile());
    lists.crew.Assign(std::move(fill.lines));
    added = fill.added;
  });
  if (added > 0) dialogs_.Message(S(kRosterFilled) + std::to_string(added));
  if (added == 0) dialogs_.Message(S(kRosterUpToDate));
  return added;
}

void Session::FillRosterIfMissing() {
  if (FileExists(RosterFile())) return;
  // Unasked, so a folder that cannot be written costs only the roster; the
  // command says why when the user asks for it.
  try {
    lists.crew.Assign(kw::FillRoster(ActsFolder(), RosterFile()).lines);
  } catch (const IoError&) {
  }
}

bool Session::AddCrewRowToRoster(int row) {
  if (!IsActOpen()) return false;
  const Grid& crew = act.table(kCrew);
  if (row < 1 || row > crew.last_row()) return false;
  RosterPerson person{RosterText(crew.Cell(kCrewTabNumber, row)),
                      RosterText(crew.Cell(kCrewName, row)),
                      RosterText(crew.Cell(kCrewPosition, row))};
  if (person.name.empty()) {
    dialogs_.Message(S(kRosterNoName));
    return false;
  }
  bool added = false;
  bool listed = false;
  Guarded([&] {
    // Whom the roster lists now, another program's lines included.
    MergeList(lists.crew, RosterFile());
    const RosterIndex index(lists.crew.entries());
    listed = person.number.empty() ? index.KnowsName(person.name)
                                   : index.OfNumber(person.number) != nullptr;
    if (!listed) added = AppendToList(lists.crew, RosterFile(), RosterLine(person));
  });
  if (listed) dialogs_.Message(S(kRosterHasPerson));
  return added;
}

}  // namespace kw
