// The data the benchmarks run on: a program folder in a temporary folder
// with long reference lists, one fully filled act-order, and a second program
// folder with 10,000 act folders for the start-up figure.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>

#include "model/act_content.h"
#include "model/ref_list.h"
#include "session/dialogs.h"
#include "session/session.h"

namespace kw::bench {

// Answers the new-act question from a queue and stays silent otherwise, so a
// check message cannot stop a timed loop.
class QuietDialogs : public CancellingDialogs {
 public:
  int messages = 0;
  int errors = 0;

  void Message(const std::string&) override { ++messages; }
  void ErrorMessage(const std::string&) override { ++errors; }
};

// Sizes the figures are stated for.
inline constexpr int kGisRows = 300;
inline constexpr int kPvrRows = 50;
inline constexpr int kListEntries = 5000;
inline constexpr int kActFolders = 10000;

// Name -> bytes of every file in a folder (hidden ones left out).
using FileSet = std::map<std::string, std::string>;

class BenchWorld {
  // First, so the session can be made in it.
  std::string root_;

 public:
  BenchWorld();
  ~BenchWorld();
  BenchWorld(const BenchWorld&) = delete;
  BenchWorld& operator=(const BenchWorld&) = delete;

  QuietDialogs dialogs;
  Session session;

  // The full act-order's folder and its content after one save (checks applied).
  std::string act_folder;
  ActContent saved_act;
  // The files that save wrote.
  FileSet act_files;

  // After one Compose: the act-order with both pages, and its files.
  ActContent composed_act;

  // Program folder with kActFolders act folders and six lists of kListEntries.
  std::string crowded_program_folder;

  const std::string& root() const { return root_; }
};

// A companion list of `n` entries "code=name|unit"; codes 1000, 1001, ...
RefList MakeCompanionList(int n, int first_code, const char* unit_utf8);
// A plain list of `n` upper-case entries, every third a numbered one.
RefList MakePlainList(int n, const char* stem_utf8);
// Every table filled, GIS and PVR rows coded from the lists.
ActContent MakeFullAct(const Lists& lists);

FileSet ReadFolderFiles(const std::string& folder);

// The reference points the figures are measured against: what the program
// must at least do, with nothing of its own on top.
void PlainAtomicWrite(const std::string& path, const std::string& bytes);
// The same, durable: the file flushed before the rename, the folder after it.
void PlainDurableWrite(const std::string& path, const std::string& bytes);
std::string PlainRead(const std::string& path);
// Entries of a folder, as readdir gives them.
int PlainCountEntries(const std::string& folder);

}  // namespace kw::bench
