/*
 * Writes finished pages to disk with CR LF line ends, either as one combined file or as two
 * recoded files for the relay program.
 */
#include "output/handoff.h"

#include "output/form.h"
#include "util/files.h"
#include "util/strings.h"

namespace kw {

void WriteCombinedPages(const std::string& path, const std::vector<std::string>& page1,
                        const std::vector<std::string>& page2) {
  WriteFileAtomic(path, JoinLinesCrLf(CombinedPages(page1, page2)));
}

void WriteRelayPages(const std::string& relay_folder, const std::vector<std::string>& page1,
                     const std::vector<std::string>& page2) {
  // The relay program reads DOS text; the caller's pages stay in Windows-1251.
  std::vector<std::string> dos1 = page1;
  // Copies, because RecodeStrings changes the strings it is given.
  std::vector<std::string> dos2 = page2;
  RecodeStrings(0, &dos1);
  RecodeStrings(0, &dos2);
  // The name is joined on directly, so relay_folder must end with a separator. The files are
  // written one after the other: if the second write throws, the first file is already in place.
  WriteFileAtomic(relay_folder + "Act-1.txt", JoinLinesCrLf(dos1));
  WriteFileAtomic(relay_folder + "Act-2.txt", JoinLinesCrLf(dos2));
}

std::vector<std::string> MarginedLines(const std::vector<std::string>& page, int margin) {
  if (margin < 0) margin = 0;
  const std::string blanks = RepeatChar(' ', margin);
  std::vector<std::string> out;
  out.reserve(page.size());
  for (const std::string& line : page) out.push_back(blanks + line);
  return out;
}

}  // namespace kw
