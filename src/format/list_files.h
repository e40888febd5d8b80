// The reference list files of the !SYS folder: one entry a line, CR LF.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/ref_list.h"

namespace kw {

const char* ListFileName(ListKind kind);  // "LZak.txt" ...
// The crew roster, a list of this program's own beside the companion's.
inline constexpr const char* kRosterFileName = "LSostav.txt";
// The list files in the start-up order of ListsInOrder.
std::vector<std::string> ListFilesInOrder(const std::string& sys_folder);

// A list file's lines; nullopt when it is missing. Throws FileTooLarge for
// a file over kMaxFileBytes, and SaveList refuses to write over one.
std::optional<std::vector<std::string>> ReadListLines(std::string_view path);
// Replaces the entries with the file's lines; a missing file gives an empty list (false).
bool LoadList(RefList& list, std::string_view path);
// Every entry followed by CR LF; throws IoError.
void SaveList(const RefList& list, std::string_view path);

// Another program may add to a list file while this one runs, and act-orders
// point into a list by position: a list is never written whole from memory.
// The file's lines stay as they are and where they are; the entries of
// `list` it lacks (letter case aside, blank lines aside) follow them. Read and
// written under the file's lock (FolderLock), written only when a line is
// added, or when the file is missing. `list` then holds the merged lines.
// Throws IoError.
void MergeList(RefList& list, std::string_view path);
// `entry` added at the end of the list file as it is now (merged as above);
// false, writing nothing, when the list holds it already. Throws IoError.
bool AppendToList(RefList& list, std::string_view path, std::string entry);

// Loads the lists from `sys_folder` in the start-up order.
void LoadLists(Lists& lists, const std::string& sys_folder);
// Merges the four editable lists (Zak, Mesto, Task, SP) with their files
// (MergeList); throws IoError.
void SaveEditableLists(Lists& lists, const std::string& sys_folder);

}  // namespace kw
