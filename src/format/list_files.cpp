#include "format/list_files.h"

#include "util/files.h"
#include "util/folder_lock.h"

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

std::vector<std::string> AppendToListFile(
    std::string_view path,
    const std::function<std::vector<std::string>(const std::vector<std::string>& lines)>&
        additions) {
  const FolderLock lock(path);
  std::optional<std::vector<std::string>> read = ReadListLines(path);
  // One that exists but cannot be read is never written over with less.
  if (!read && FileExists(path)) throw IoError(UnreadableFileText(path));
  std::vector<std::string> lines = read ? std::move(*read) : std::vector<std::string>{};
  std::vector<std::string> added = additions(lines);
  if (added.empty()) return lines;
  lines.insert(lines.end(), std::make_move_iterator(added.begin()),
               std::make_move_iterator(added.end()));
  WriteLinesFile(path, lines);
  return lines;
}

void LoadLists(Lists& lists, const std::string& sys_folder) {
  const std::vector<std::string> files = ListFilesInOrder(sys_folder);
  const std::vector<RefList*> targets = ListsInOrder(lists);
  for (std::size_t i = 0; i < files.size(); ++i) LoadList(*targets[i], files[i]);
}

void SaveEditableLists(const Lists& lists, const std::string& sys_folder) {
  SaveList(lists.zak, sys_folder + ListFileName(ListKind::kZak));
  SaveList(lists.mesto, sys_folder + ListFileName(ListKind::kMesto));
  SaveList(lists.task, sys_folder + ListFileName(ListKind::kTask));
  SaveList(lists.sp, sys_folder + ListFileName(ListKind::kSp));
}

}  // namespace kw
