// The register as the window's pages see it: read on a second thread,
// again after every register command and when the Acts folder changes (and,
// while a page shows it, every few seconds for files changed in place), each
// time reading only the folders that changed.
#pragma once

#include <QObject>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "report/register_records.h"

class QFileSystemWatcher;
class QTimer;

namespace kw {
class RegisterReader;
}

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
  explicit RegisterSource(std::string acts_folder, QObject* parent = nullptr);
  ~RegisterSource() override;

  // Reads again, when a page shows the register; a request during a reading
  // runs once that one ends.
  void Refresh();
  // A page shows the register: it is read on request and every few seconds.
  void SetWatched(bool watched);
  // The last reading (an empty register before the first).
  std::shared_ptr<const RegisterSnapshot> snapshot() const { return snapshot_; }
  bool busy() const { return running_; }
  // Readings finished so far, for tests waiting on one.
  int generation() const { return generation_; }

 signals:
  // A reading found something new; snapshot() holds it.
  void Updated();
  // A reading ended, whether or not it found anything new.
  void Finished();

 private:
  void Start();
  void Done(std::shared_ptr<const RegisterSnapshot> result);

  std::string acts_folder_;
  std::unique_ptr<RegisterReader> reader_;  // used by one reading at a time
  std::shared_ptr<const RegisterSnapshot> snapshot_;
  bool watched_ = false;
  bool running_ = false;
  bool pending_ = false;
  int generation_ = 0;
  QFileSystemWatcher* watcher_ = nullptr;
  QTimer* poll_ = nullptr;
  // Last: waited for before anything the reading uses goes away.
  std::future<void> job_;
};

}  // namespace kw::app
