// The program folder and the paths of the program's files in it.
#pragma once

#include <string>

namespace kw {

class ProgramFolder {
 public:
  // Ends in the separator (one is added when missing).
  explicit ProgramFolder(std::string folder);

  const std::string& path() const { return folder_; }
  std::string ActsFolder() const;
  std::string SysFolder() const;
  std::string SettingsFile() const;
  std::string TemplateFile() const;
  // The recycle bin, outside Acts so the companion program never lists it.
  std::string BinFolder() const;
  // The user's guide (HTML, its pictures beside it).
  std::string GuideFile() const;
  // Where "Открыть в NotePad" writes the pages for the viewer.
  std::string ViewerFile() const;
  // The register index, a cache of what the register read of each act folder.
  std::string RegisterIndexFile() const;

 private:
  std::string folder_;
};

}  // namespace kw
