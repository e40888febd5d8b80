// An act-order on disk: a folder of ThisAct.ini, one file per table column
// and the page files, shared with the companion program. Reads and writes
// only: the checks a save runs are the session's (session/save.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/act_content.h"
#include "model/ref_list.h"
#include "model/settings.h"
#include "util/files.h"
#include "util/folder_commit.h"
#include "util/folder_lock.h"

namespace kw {

inline constexpr const char* kActIni = "ThisAct.ini";

// True when the folder's ThisAct.ini marks it as an act folder.
bool HasActMarker(const std::string& folder);

// Subfolders for the act list (ListSubfolders): a hidden one is listed when
// it is an act folder, as a number such as ".5" makes one on Linux.
std::vector<std::string> ListActsSubfolders(const std::string& folder);

// The most rows a GIS or PVR table file may give; a file with more lines is
// refused (FileTooLarge) as a file over kMaxFileBytes is.
inline constexpr int kMaxTableRows = 200000;

// Shows the folder's act-order in `act` (SetupGrids first); true when it is
// an act folder. Throws FileTooLarge for a file it refuses to read.
bool LoadAct(ActContent& act, const Lists& lists, const std::string& folder);

// New act folders are built whole under a scratch name beside their place
// and renamed into it (missing parents are made first), so they appear
// complete or not at all. Each throws IoError, leaving nothing behind. Each
// holds the lock of the new folder, and copy and export that of the source.
// A folder holding the six keys an act-order begins with.
void CreateActFolder(const std::string& folder, const std::string& number,
                     const Defaults& defaults);
// A copy of `source` without its pages, the six keys set anew in its ThisAct.ini.
void CopyActFolder(const std::string& source, const std::string& folder, const std::string& number,
                   const Defaults& defaults);
// Gives an act folder another act number (NumAct of both sections, the
// companion's only when it has one) in one commit of ThisAct.ini. Throws IoError.
void RenumberActFolder(const std::string& folder, const std::string& number);
// Every file of `source` as it is; returns the files that could not be
// read and were left out.
std::vector<std::string> ExportActFolder(const std::string& source, const std::string& folder);

// One save of an act folder: its files gathered in the order a save writes
// them, then put in place all together (util FolderCommit), so after a crash
// the folder holds the act-order of one save or the other, never a mix.
class ActSave {
 public:
  ActSave(ActSave&&) noexcept;
  ActSave& operator=(ActSave&&) noexcept;
  ~ActSave();
  // After finishing or discarding what an interrupted save left; nullopt,
  // writing nothing, when the folder is no act folder. Holds the folder's
  // lock until the save ends (FolderBusy when another program holds it).
  static std::optional<ActSave> Begin(const std::string& folder);

  // Both sections of ThisAct.ini.
  void Header(const ActContent& act, const Lists& lists);
  void Table(const ActContent& act, int table);
  // Act-1.txt, Act-2.txt and the combined Act.txt.
  void Pages(const ActContent& act);
  // The act-order as the folder would load once this save is in place.
  bool LoadInto(ActContent& act, const Lists& lists) const;
  // Throws IoError; the folder then holds the act-order as before.
  void Commit();

 private:
  ActSave();
  // Each file goes to its scratch file at once, so a save holds one file in memory.
  void Put(const std::string& name, const std::string& bytes);
  std::string folder_;
  std::string ini_;                   // ThisAct.ini as this save has it so far
  std::unique_ptr<FolderLock> lock_;  // held from Begin to the end of the save
  std::unique_ptr<FolderCommit> commit_;
};

// A whole save without the checks; false, writing nothing, when the folder
// is no act folder. Throws IoError.
bool WriteAct(const ActContent& act, const Lists& lists, const std::string& folder);

// What an act folder looked like to the program that last loaded or saved
// it, to tell at its next save whether another program saved the act-order
// since (every save writes ThisAct.ini, in place or by rename, and a copy or
// new folder under the number brings another) or the folder went. Taken and
// compared by one look at ThisAct.ini, cheap enough for every field exit; a
// stamp too recent to tell a change by its time also keeps the file's hash.
struct ActFolderStamp {
  FileStamp ini;
  bool hashed = false;
  std::uint64_t ini_hash = 0;
  // It was an act folder then (as its loading or saving found it): one that
  // is none now went.
  bool act = false;
};
ActFolderStamp StampActFolder(const std::string& folder);
// False when the folder's ThisAct.ini is not the one `seen` describes.
bool SameActFolder(const ActFolderStamp& seen, const std::string& folder);

// Table file name "SG<n>_<c>.txt".
std::string TableFileName(int table, int col);

}  // namespace kw
