// The act-order's header as ThisAct.ini keeps it, each key spelled once:
// load, save, the register reader, `actorder show` and the tests go through
// these tables. A new header field is one line of kHeaderFields (and its
// member of ActContent and its control).
#pragma once

#include <string>
#include <string_view>

#include "model/act_content.h"
#include "model/ref_list.h"

namespace kw {

// COMMON is this program's section; KELVOR is the companion's, written with
// the same keys but its own list codes.
inline constexpr std::string_view kActSection = "COMMON";
inline constexpr std::string_view kCompanionSection = "KELVOR";
// "1" marks the folder as an act-order.
inline constexpr std::string_view kActMarkerKey = "ItsAct";
inline constexpr std::string_view kCreatedKey = "DateCreate";  // by new and copy
inline constexpr std::string_view kUpdatedKey = "DateUpdate";  // by every save

struct HeaderField {
  std::string_view key;             // in ThisAct.ini
  std::string_view name;            // the member's name, as the tests' steps name it
  std::string ActContent::*member;  // the text as the window shows it
  std::string_view fallback;        // what a load gives for a missing key
  // The field's place among the keys a save writes after the marker (the
  // companion's order, which differs from the window's); kUpdatedPlace is the stamp's.
  int saved;
};
inline constexpr int kUpdatedPlace = 3;

// In the order the window shows them.
inline constexpr HeaderField kHeaderFields[] = {
    {"NumAct", "num_act", &ActContent::num_act, "???", 1},
    {"DateAct", "date_act", &ActContent::date_act, "", 2},
    {"NumParty", "num_party", &ActContent::num_party, "0", 4},
    {"NameParty", "name_party", &ActContent::name_party, "", 5},
    {"NumSkv", "num_skv", &ActContent::num_skv, "", 6},
    {"Prostoi", "prostoi", &ActContent::prostoi, "", 7},
    {"OstInSkv", "ost_in_skv", &ActContent::ost_in_skv, "", 9},
    {"Brak", "brak", &ActContent::brak, "", 8},
};

// The four list choices: the position in the list under the code key (the
// companion's own number for numbered entries in its section) and the
// entry's text under the name key, written after the text fields.
struct HeaderChoice {
  std::string_view code_key;
  std::string_view name_key;
  std::string_view name;    // the member's name
  int ActContent::*member;  // the position, -1 for none
  RefList Lists::*list;
  bool companion_code;  // numbered entries give the companion their number
};

inline constexpr HeaderChoice kHeaderChoices[] = {
    {"CodeZak", "NameZak", "zak", &ActContent::zak, &Lists::zak, false},
    {"CodeTask", "NameTask", "task", &ActContent::task, &Lists::task, true},
    {"CodeMesto", "NameMesto", "mesto", &ActContent::mesto, &Lists::mesto, true},
    {"CodeSP", "NameSP", "sp", &ActContent::sp, &Lists::sp, true},
};

// The row of a member; every member named here has one.
constexpr const HeaderField& HeaderFieldOf(std::string ActContent::*member) {
  for (const HeaderField& f : kHeaderFields)
    if (f.member == member) return f;
  throw "not a header field";
}
constexpr const HeaderChoice& HeaderChoiceOf(int ActContent::*member) {
  for (const HeaderChoice& c : kHeaderChoices)
    if (c.member == member) return c;
  throw "not a header choice";
}

}  // namespace kw
