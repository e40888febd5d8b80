// The register as the window's pages see it: read on a second thread, each
// time reading only the folders that changed. The register index (in the
// program folder) holds what the last reading found, so a start reads only
// the folders changed since: it looks at each folder's own stamp (a save
// renames into its folder), then a full check at every act file's (files
// written in place). While a page shows the register, the system's change
// notifications on Acts and every folder under it name the folders to look
// at; every few seconds those are looked at, now and then every folder's
// stamp (for what notifications miss, as on some network shares), and once a
// minute every act file's. A register command asks for a look at every folder.
#pragma once

#include <QObject>
#include <future>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "report/register_reader.h"
#include "report/register_records.h"

class QFileSystemWatcher;
class QTimer;

namespace kw::app {

// One reading of the register, shared read-only by the pages.
struct RegisterSnapshot {
  std::vector<ActRecord> records;          // in folder order
  std::vector<const ActRecord*> pointers;  // into records
  std::vector<std::string> paths;          // each folder as the act list names it
  std::vector<std::string> filter_keys;    // FilterKey of each
};

class RegisterSource : public QObject {
  Q_OBJECT
 public:
  // `index_file`: the register index; empty for none.
  explicit RegisterSource(std::string acts_folder, std::string index_file = {},
                          QObject* parent = nullptr);
  ~RegisterSource() override;

  // Reads again, when a page shows the register; a request during a reading
  // runs once that one ends.
  void Refresh(RegisterCheck check = RegisterCheck::kFolders);
  // A page shows the register: it is read on request and every few seconds.
  void SetWatched(bool watched);
  // The last reading (an empty register before the first).
  std::shared_ptr<const RegisterSnapshot> snapshot() const { return snapshot_; }
  bool busy() const { return running_; }
  // A reading has given the pages a register (before it they have nothing to show).
  bool loaded() const { return loaded_; }
  // Folders read so far of those the running reading must read (0 of 0 while it looks).
  int progress_read() const;
  int progress_total() const;
  // How often a watched register is looked at, and every how many looks every
  // act file is (files written in place): for tests that cannot wait a minute.
  void SetPoll(int poll_ms, int full_every);
  // Folders the last reading read (not taken as they were), for tests.
  int folders_read() const { return folders_read_; }
  // Folders the system's change notifications watch.
  int watched_folders() const;
  // Readings finished so far, for tests waiting on one.
  int generation() const { return generation_; }

 signals:
  // A reading found something new; snapshot() holds it.
  void Updated();
  // A reading ended, whether or not it found anything new.
  void Finished();
  // While a reading reads folders, a few times a second.
  void Progress(int read, int total);

 private:
  void Start(RegisterCheck check);
  void Show(std::shared_ptr<const RegisterSnapshot> result);
  void Done(bool from_index, int read, std::shared_ptr<const std::vector<std::string>> folders);
  void Notified(const QString& folder);
  void Watch(const std::vector<std::string>& folders);

  std::string acts_folder_;
  std::string index_file_;
  std::unique_ptr<RegisterReader> reader_;  // used by one reading at a time
  std::unique_ptr<RegisterIndex> index_;    // opened by the first reading
  std::shared_ptr<const RegisterSnapshot> snapshot_;
  bool watched_ = false;
  bool running_ = false;
  bool loaded_ = false;
  bool pending_ = false;
  RegisterCheck pending_check_ = RegisterCheck::kFolders;
  int generation_ = 0;
  int polls_ = 0;
  int folders_read_ = 0;
  std::unordered_set<std::string> notified_;  // folders the system said changed
  int poll_ms_;
  int full_every_;
  QFileSystemWatcher* watcher_ = nullptr;
  QTimer* poll_ = nullptr;
  QTimer* progress_ = nullptr;
  // Last: waited for before anything the reading uses goes away.
  std::future<void> job_;
};

}  // namespace kw::app
