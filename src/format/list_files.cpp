#include "format/list_files.h"

#include <unordered_set>

#include "util/files.h"
#include "util/folder_lock.h"
#include "util/strings.h"

namespace kw {

const char* ListFileName(ListKind kind) {
  switch (kind) {
    case ListKind::kZak:
      return "LZak.txt";
    case ListKind::kMesto:
      return "LMesto.txt";
    case ListKind::kTask:
      return "LTask.txt";
    case ListKind::kSp:
      break;
  }
  return "LSP.txt";
}

std::vector<std::string> ListFilesInOrder(const std::string& sys_folder) {
  std::vector<std::string> files = {sys_folder + "LGIS.txt", sys_folder + "LPVR.txt"};
  for (ListKind kind : {ListKind::kZak, ListKind::kMesto, ListKind::kTask, ListKind::kSp})
    files.push_back(sys_folder + ListFileName(kind));
  files.push_back(sys_folder + kRosterFileName);
  return files;
}

std::optional<std::vector<std::string>> ReadListLines(std::string_view path) {
  return ReadLinesLimited(path);
}

bool LoadList(RefList& list, std::string_view path) {
  return list.Assign(ReadListLines(path));
}

void SaveList(const RefList& list, std::string_view path) {
  // A list too large to have been read is never written over with what was not.
  RefuseOverLimit(path);
  WriteLinesFile(path, list.entries());
}

namespace {

// The file's lines, then those of `list` the file lacks; true when the file
// must be written (a line added, or no file yet).
bool Merge(RefList& list, std::string_view path) {
  auto disk = ReadListLines(path);
  if (!disk) {
    // One that is there but cannot be read (held by another program without
    // read sharing) is never written over with what this one holds.
    if (FileExists(path)) throw IoError(UnreadableFileText(path));
    return true;  // the list as it is makes the file
  }
  std::unordered_set<std::string> held;
  for (const std::string& line : *disk) held.insert(UpperCopy(line));
  std::vector<std::string> merged = std::move(*disk);
  const std::size_t on_disk = merged.size();
  for (const std::string& entry : list.entries())
    if (!TrimCopy(entry).empty() && held.insert(UpperCopy(entry)).second) merged.push_back(entry);
  const bool added = merged.size() > on_disk;
  if (merged != list.entries()) list.Assign(std::move(merged));
  return added;
}

}  // namespace

void MergeList(RefList& list, std::string_view path) {
  FolderLock lock(path);
  if (Merge(list, path)) SaveList(list, path);
}

bool AppendToList(RefList& list, std::string_view path, std::string entry) {
  FolderLock lock(path);
  Merge(list, path);
  if (list.Contains(entry)) return false;
  list.Append(std::move(entry));
  SaveList(list, path);
  return true;
}

void LoadLists(Lists& lists, const std::string& sys_folder) {
  const std::vector<std::string> files = ListFilesInOrder(sys_folder);
  const std::vector<RefList*> targets = ListsInOrder(lists);
  for (std::size_t i = 0; i < files.size(); ++i) LoadList(*targets[i], files[i]);
}

void SaveEditableLists(Lists& lists, const std::string& sys_folder) {
  for (ListKind kind : {ListKind::kZak, ListKind::kMesto, ListKind::kTask, ListKind::kSp})
    MergeList(ListOf(lists, kind), sys_folder + ListFileName(kind));
}

}  // namespace kw
