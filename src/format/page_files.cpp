/*
 * Lays out an act's two pages as one text or as two and hands the result to WriteFileAtomic,
 * changing just the encoding and the line ends on the way. CombinedPages fixes the layout that the
 * saved file and the viewer's file share; the relay gets each page in a file of its own.
 */
#include "format/page_files.h"

#include "util/cp1251.h"
#include "util/files.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw {

std::vector<std::string> CombinedPages(const std::vector<std::string>& page1,
                                       const std::vector<std::string>& page2) {
  std::vector<std::string> all;
  // The 3 counts the empty lines pushed below: pages of 60 and 40 lines give 103.
  all.reserve(page1.size() + page2.size() + 3);
  all.insert(all.end(), page1.begin(), page1.end());
  all.push_back("");
  all.push_back("");
  all.insert(all.end(), page2.begin(), page2.end());
  all.push_back("");
  return all;
}

void WriteCombinedPages(const std::string& path, const std::vector<std::string>& page1,
                        const std::vector<std::string>& page2) {
  WriteFileAtomic(path, JoinLinesCrLf(CombinedPages(page1, page2)));
}

void WriteViewerPages(const std::string& path, const std::vector<std::string>& page1,
                      const std::vector<std::string>& page2) {
  if (!kPosix) {
    WriteCombinedPages(path, page1, page2);
    return;
  }
  std::string text;
  for (const std::string& line : CombinedPages(page1, page2)) text += Cp1251ToUtf8(line) + '\n';
  WriteFileAtomic(path, text);
}

void WriteRelayPages(const std::string& relay_folder, const std::vector<std::string>& page1,
                     const std::vector<std::string>& page2) {
  // The relay program reads DOS text; the caller's pages stay in Windows-1251.
  std::vector<std::string> dos1 = page1;
  std::vector<std::string> dos2 = page2;
  RecodeStrings(0, &dos1);
  RecodeStrings(0, &dos2);
  // The file name is joined straight on, so relay_folder must already end in a separator.
  WriteFileAtomic(relay_folder + "Act-1.txt", JoinLinesCrLf(dos1));
  WriteFileAtomic(relay_folder + "Act-2.txt", JoinLinesCrLf(dos2));
}

}  // namespace kw
