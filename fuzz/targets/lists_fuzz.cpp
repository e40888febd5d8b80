// Reference lists: reading any text as a list, and finding codes in it.
// Parts: the list file, codes to look up (one a line), entries to append.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "format/list_files.h"
#include "fuzz_target.h"
#include "model/roster.h"
#include "util/strings.h"

namespace {

// The first line whose text before its first "=" is the code, letter case
// ignored; the slow way, to hold the list's index against.
int FirstWithCode(const std::vector<std::string>& entries, const std::string& code) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto eq = entries[i].find('=');
    if (eq != std::string::npos && kw::UpperCopy(entries[i].substr(0, eq)) == kw::UpperCopy(code))
      return static_cast<int>(i);
  }
  return -1;
}

// Never freed, as the exit handler that removes its folder needs it.
const std::string& ListFile() {
  static const std::string* path = [] {
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/kw-fuzz-list-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    std::atexit(
        [] { std::filesystem::remove_all(std::filesystem::path(ListFile()).parent_path()); });
    return new std::string(pattern + "/LGIS.txt");
  }();
  return *path;
}

}  // namespace

KW_FUZZ_TARGET(lists) {
  const auto parts = kw::fuzz::Parts(data, size, 3);

  // A list file reads as its lines, and a list saved reads back the same.
  const std::string& path = ListFile();
  std::filesystem::remove(path);
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(parts[0].data(), 1, parts[0].size(), f);
    std::fclose(f);
  }
  kw::RefList list;
  KW_FUZZ_CHECK(kw::LoadList(list, path));
  std::vector<std::string> entries = kw::SplitLines(parts[0]);
  KW_FUZZ_CHECK(list.entries() == entries);
  kw::SaveList(list, path);
  kw::RefList reread;
  KW_FUZZ_CHECK(kw::LoadList(reread, path) && reread.entries() == entries);

  const auto codes = kw::SplitLines(parts[1]);
  auto check_codes = [&] {
    for (std::size_t i = 0; i < codes.size() && i < 32; ++i)
      KW_FUZZ_CHECK(list.FindCode(codes[i]) == FirstWithCode(entries, codes[i]));
    // Every entry finds the first line with its own code.
    for (std::size_t i = 0; i < entries.size() && i < 32; ++i) {
      const auto eq = entries[i].find('=');
      if (eq == std::string::npos) continue;
      const int found = list.FindCode(entries[i].substr(0, eq));
      KW_FUZZ_CHECK(found >= 0 && found <= static_cast<int>(i));
    }
  };
  check_codes();

  for (std::size_t i = 0; i < entries.size() && i < 32; ++i) {
    KW_FUZZ_CHECK(list.Contains(entries[i]));
    for (int n = 1; n <= 3; ++n) {
      // A field never holds a separator, nor blanks at its ends.
      const std::string f = kw::ListLineField(entries[i], n);
      KW_FUZZ_CHECK(f.find_first_of("=|") == std::string::npos);
      KW_FUZZ_CHECK(f == kw::TrimCopy(f));
    }
    (void)kw::CompanionCode(entries[i], static_cast<int>(i));
    (void)kw::NamePart(entries[i]);

    // Read as a roster line: written back, each field reads back as the
    // roster holds it, and a line written so reads back as itself.
    const kw::RosterPerson p = kw::RosterPersonOf(entries[i]);
    const std::string line = kw::RosterLine(p);
    const kw::RosterPerson back = kw::RosterPersonOf(line);
    KW_FUZZ_CHECK(back.number == kw::RosterText(p.number));
    KW_FUZZ_CHECK(back.name == kw::RosterText(p.name));
    KW_FUZZ_CHECK(back.position == kw::RosterText(p.position));
    KW_FUZZ_CHECK(kw::RosterLine(back) == line);
    for (const std::string* f : {&back.number, &back.name, &back.position}) {
      KW_FUZZ_CHECK(f->find_first_of("=|") == std::string::npos);
      KW_FUZZ_CHECK(*f == kw::TrimCopy(*f) && f->find("  ") == std::string::npos);
    }
  }
  // Every number of the roster finds a person of that number.
  const kw::RosterIndex roster(entries);
  for (std::size_t i = 0; i < entries.size() && i < 32; ++i) {
    const kw::RosterPerson p = kw::RosterPersonOf(entries[i]);
    if (p.number.empty() || kw::PersonKey(p.name).empty()) continue;
    const kw::RosterPerson* found = roster.OfNumber(p.number);
    KW_FUZZ_CHECK(found && found->number == p.number);
  }

  // Appended entries are found as if the file had held them.
  for (const std::string& e : kw::SplitLines(parts[2])) {
    list.Append(e);
    entries.push_back(e);
  }
  check_codes();
}
