/*
 * Builds each path by appending to one stored folder string, which the constructor makes end in a
 * separator. Nothing here touches the disk, so a returned path need not exist yet.
 */
#include "session/program_folder.h"

#include "format/page_files.h"
#include "format/recycle_bin.h"
#include "format/settings_file.h"
#include "report/register_index.h"
#include "util/platform.h"

namespace kw {

ProgramFolder::ProgramFolder(std::string folder) : folder_(std::move(folder)) {
  // An empty folder stays empty: the paths built from it are then relative, where an added
  // separator would make them start at the root.
  if (!folder_.empty() && !IsDirSep(folder_.back())) folder_ += kDirSep;
}

std::string ProgramFolder::ActsFolder() const {
  return folder_ + "Acts" + kDirSep;
}
std::string ProgramFolder::SysFolder() const {
  return folder_ + "!SYS" + kDirSep;
}
std::string ProgramFolder::SettingsFile() const {
  return folder_ + kSettingsFileName;
}
std::string ProgramFolder::TemplateFile() const {
  return SysFolder() + "Blank1.txt";
}
std::string ProgramFolder::BinFolder() const {
  return folder_ + kBinFolderName + kDirSep;
}
std::string ProgramFolder::GuideFile() const {
  return folder_ + "Help" + kDirSep + "guide.html";
}
std::string ProgramFolder::ViewerFile() const {
  return folder_ + kViewerTempFile;
}
std::string ProgramFolder::RegisterIndexFile() const {
  return folder_ + std::string(kRegisterIndexFile);
}

}  // namespace kw
