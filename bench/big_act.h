// Big act-orders: one with 100,000 blank GIS rows among its works, for the
// compacting save, and one with a 10 MB table file, for the peak memory of
// load, save and compose in processes of their own.
#pragma once

#include <string>

#include "bench_world.h"

namespace kw::bench {

inline constexpr int kBlankRows = 100000;
inline constexpr std::size_t kBigTableBytes = std::size_t{10} << 20;

struct BigActs {
  std::string blank_folder;   // the act-order with the blank rows
  ActContent blank_act;       // as loaded, before any compaction
  FileSet blank_files;        // its files, as a save without compaction wrote them
  std::string memory_folder;  // the act-order with the 10 MB table file
};

// The size of every file in a folder.
long long FolderBytes(const std::string& folder);

// Both act-orders, made in the world's program folder.
BigActs MakeBigActs(BenchWorld& world);

// One operation on the 10 MB act-order in this fresh process, which then
// prints its time and peak memory: "none" (the session and lists only),
// "load", "save" or "compose". Returns the exit code.
int BigActChild(const std::string& mode, const std::string& program_folder,
                const std::string& act_folder);

}  // namespace kw::bench
