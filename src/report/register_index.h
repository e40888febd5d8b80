// The register index: what the register knows of each folder under Acts (its
// record, its listing and the stamps they were read at), kept in the program
// folder so that a start need not read every act folder again. It is a cache:
// the folders stay the truth, every entry is checked against the stamps
// before it is used, and a missing, damaged or foreign index, or one of
// another version, is made anew (by a writer) or left alone (by a reader).
// SQLite keeps it, with its own locking, so two programs may share it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "report/register_records.h"
#include "util/files.h"

struct sqlite3;

namespace kw {

// The index's file in the program folder.
inline constexpr std::string_view kRegisterIndexFile = "Register.sqlite";

// One folder under Acts as the register last saw it ("" is Acts itself).
struct RegisterEntry {
  FileStamp stamp;                    // the folder's own
  std::vector<std::string> children;  // its subfolders, walked in this order
  std::vector<bool> present;          // act files its listing held
  std::vector<FileStamp> files;       // each act file as it was read; empty: never read
  bool is_act = false;
  ActRecord record;
};

// An entry as bytes and back; false for bytes that are no entry.
std::string EncodeRegisterEntry(const RegisterEntry& entry);
bool DecodeRegisterEntry(std::string_view bytes, RegisterEntry& entry);

class RegisterIndex {
 public:
  enum class Mode {
    kRead,   // never writes, never makes the file: a command that only reads
    kWrite,  // makes the index, or makes it anew when it is damaged, foreign or of another version
  };
  // Opens the index file `path` (Windows-1251). Nothing throws: an index
  // that cannot be used says why in problem().
  RegisterIndex(const std::string& path, Mode mode);
  ~RegisterIndex();
  RegisterIndex(const RegisterIndex&) = delete;
  RegisterIndex& operator=(const RegisterIndex&) = delete;

  bool usable() const { return db_ != nullptr; }
  const std::string& problem() const { return problem_; }

  // Every entry, by folder; false when it cannot be read whole (then the
  // register reads the folders; a writer makes the index anew at its next save).
  bool Load(std::vector<std::pair<std::string, RegisterEntry>>& entries);
  // Writes the changed entries and removes the gone ones in one transaction:
  // all of it or, when locked, read-only or failing, none (the next save tries again).
  bool Save(const std::vector<std::pair<std::string, const RegisterEntry*>>& changed,
            const std::vector<std::string>& removed);

  // False where the program is built without SQLite (the register then reads folders).
  static bool Available();
  // A kill or failure inside Save after `rows` rows, for the tests.
  static void SetSaveHookForTesting(void (*hook)(int rows));

 private:
  bool Open(const std::string& path, Mode mode);
  bool Fit();
  bool Reset();
  void Close();
  void Fail(const std::string& what);

  ::sqlite3* db_ = nullptr;
  Mode mode_;
  bool damaged_ = false;  // a read found it damaged: the next save makes it anew
  std::string problem_;
};

}  // namespace kw
