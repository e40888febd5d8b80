// The register figures: 10,000 act-orders read into the register, a month's
// reports over them, a keystroke of the register's text filter, and the
// register index: a start with nothing changed, a start after 100 act-orders
// were saved, and a refresh with nothing changed.
#pragma once

#include <memory>
#include <string>

#include "report/register_reader.h"

namespace kw::bench {

inline constexpr int kRegisterActs = 10000;

// Fills `acts_folder` with `count` act-orders spread over the twelve
// months of 2026 (one in a hundred nested by a "\" number, a few undated),
// each as a save leaves it: every table file, the pages and ThisAct.ini.
void MakeRegisterActs(const std::string& acts_folder, int count = kRegisterActs);

class RegisterOps {
 public:
  explicit RegisterOps(std::string acts_folder);
  ~RegisterOps();

  void ReadRegister();        // a fresh reader: every folder read
  void MonthReports();        // a fresh reader, then March's timesheet and works
  void PlainReadSameFiles();  // readdir of Acts and the same files read plainly
  void RefreshUnchanged();    // a reader that has read once; nothing changed
  void FilterKeystroke();     // one keystroke of the text filter over the register

  // The register index beside Acts, as the window keeps it.
  void IndexedStart();  // a start: the index read, every folder's stamp looked at
  // Nanoseconds of an indexed start after `changed` act-orders were saved (a
  // new ThisAct.ini renamed in), median of `rounds`; the window then writes
  // them into the index (not timed; `save_ns` gets its median).
  double IndexedStartAfterChanges(int changed, int rounds, double& save_ns, int& read);
  // CPU nanoseconds (this thread) of a refresh with nothing changed, median
  // of `rounds`: the window's look every few seconds (the notifications named
  // nothing), every folder's stamp, or every act file's.
  double RefreshCpu(RegisterCheck check, int rounds);

  // What the reading found, to show the figures read what they should.
  int records() const;
  int files() const;
  const std::string& acts_folder() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kw::bench
