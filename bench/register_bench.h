// The register figures: 10,000 act-orders read into the register, a month's
// reports over them, and a keystroke of the register's text filter.
#pragma once

#include <memory>
#include <string>

namespace kw::bench {

inline constexpr int kRegisterActs = 10000;

// Fills `acts_folder` with kRegisterActs act-orders spread over the twelve
// months of 2026 (one in a hundred nested by a "\" number, a few undated),
// each as a save leaves it: every table file, the pages and ThisAct.ini.
void MakeRegisterActs(const std::string& acts_folder);

class RegisterOps {
 public:
  explicit RegisterOps(std::string acts_folder);
  ~RegisterOps();

  void ReadRegister();        // a fresh reader: every folder read
  void MonthReports();        // a fresh reader, then March's timesheet and works
  void PlainReadSameFiles();  // readdir of Acts and the same files read plainly
  void RefreshUnchanged();    // a reader that has read once; nothing changed
  void FilterKeystroke();     // one keystroke of the text filter over the register

  // What the reading found, to show the figures read what they should.
  int records() const;
  int files() const;
  const std::string& acts_folder() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kw::bench
