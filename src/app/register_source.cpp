#include "app/register_source.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>
#include <algorithm>

#include "app/text.h"
#include "report/register_reader.h"
#include "report/reports.h"

namespace kw::app {

namespace {

// A page showing the register looks at the folders the notifications named
// this often, at every folder's stamp every kFoldersEvery-th look, and at every
// act file's (files written in place change no folder's time) every
// kFullEvery-th look.
constexpr int kPollMs = 3000;
constexpr int kFoldersEvery = 5;
constexpr int kFullEvery = 20;
constexpr int kProgressMs = 100;
// Notifications for at most this many folders (Windows gives each 63 a thread
// of their own); the rest are found by the looks at every folder's stamp.
#ifdef _WIN32
constexpr int kMaxWatched = 2048;
#else
constexpr int kMaxWatched = 20000;
#endif

RegisterCheck Stronger(RegisterCheck a, RegisterCheck b) {
  return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}

std::shared_ptr<const RegisterSnapshot> Snapshot(const RegisterReader& reader) {
  auto s = std::make_shared<RegisterSnapshot>();
  s->records.reserve(reader.records().size());
  for (const ActRecord* r : reader.records()) s->records.push_back(*r);
  for (const ActRecord& r : s->records) {
    s->pointers.push_back(&r);
    s->paths.push_back(reader.PathOf(r));
    s->filter_keys.push_back(FilterKey(r));
  }
  return s;
}

}  // namespace

RegisterSource::RegisterSource(std::string acts_folder, std::string index_file, QObject* parent)
    : QObject(parent),
      acts_folder_(std::move(acts_folder)),
      index_file_(std::move(index_file)),
      reader_(std::make_unique<RegisterReader>(acts_folder_)),
      snapshot_(std::make_shared<RegisterSnapshot>()),
      poll_ms_(kPollMs),
      full_every_(kFullEvery) {}

void RegisterSource::SetPoll(int poll_ms, int full_every) {
  poll_ms_ = poll_ms;
  full_every_ = std::max(1, full_every);
  if (poll_) poll_->setInterval(poll_ms_);
}

RegisterSource::~RegisterSource() {
  // A window that closes does not wait for a whole reading.
  reader_->Cancel();
  if (job_.valid()) job_.wait();
}

int RegisterSource::progress_read() const {
  return running_ ? reader_->progress_read() : 0;
}
int RegisterSource::progress_total() const {
  return running_ ? reader_->progress_total() : 0;
}
int RegisterSource::watched_folders() const {
  return watcher_ ? static_cast<int>(watcher_->directories().size()) : 0;
}

void RegisterSource::SetWatched(bool watched) {
  watched_ = watched;
  // Made when a page first shows the register: most runs never open one.
  if (watched && !poll_) {
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &RegisterSource::Notified);
    poll_ = new QTimer(this);
    poll_->setInterval(poll_ms_);
    connect(poll_, &QTimer::timeout, this, [this] {
      ++polls_;
      Refresh(polls_ % full_every_ == 0     ? RegisterCheck::kFull
              : polls_ % kFoldersEvery == 0 ? RegisterCheck::kFolders
                                            : RegisterCheck::kNotified);
    });
    progress_ = new QTimer(this);
    progress_->setInterval(kProgressMs);
    connect(progress_, &QTimer::timeout, this,
            [this] { emit Progress(progress_read(), progress_total()); });
  }
  if (!poll_) return;
  if (watched)
    poll_->start();
  else
    poll_->stop();
}

void RegisterSource::Notified(const QString& folder) {
  if (const auto rel = reader_->RelativeOf(ToCp1251(QDir::toNativeSeparators(folder))))
    notified_.insert(*rel);
  Refresh(RegisterCheck::kNotified);
}

void RegisterSource::Refresh(RegisterCheck check) {
  // Nobody looks: the page that shows the register next asks for a reading then.
  if (!watched_) return;
  if (running_) {
    pending_check_ = pending_ ? Stronger(pending_check_, check) : check;
    pending_ = true;
    return;
  }
  Start(check);
}

void RegisterSource::Start(RegisterCheck check) {
  running_ = true;
  pending_ = false;
  progress_->start();
  const bool first = generation_ == 0;
  // The first reading has no folders to watch yet: it looks at them all.
  if (first) check = Stronger(check, RegisterCheck::kFolders);
  std::unordered_set<std::string> notified;
  notified.swap(notified_);
  RegisterReader* reader = reader_.get();
  job_ =
      std::async(std::launch::async, [this, reader, first, check, notified = std::move(notified)] {
        bool from_index = false;
        if (first && !index_file_.empty() && RegisterIndex::Available()) {
          index_ = std::make_unique<RegisterIndex>(index_file_, RegisterIndex::Mode::kWrite);
          from_index = index_->usable() && reader->LoadIndex(*index_);
        }
        std::shared_ptr<const RegisterSnapshot> result;
        std::shared_ptr<const std::vector<std::string>> folders;
        const bool changed = reader->Refresh(check, notified);
        if (changed || first) {
          result = Snapshot(*reader);
          folders = std::make_shared<const std::vector<std::string>>(reader->FolderPaths());
        }
        QMetaObject::invokeMethod(
            this, [this, result] { Show(result); }, Qt::QueuedConnection);
        const int read = reader->folders_read();
        // Shown first: the index is only a help for the next start.
        if (index_ && index_->usable() && !reader->cancelled()) reader->SaveIndex(*index_);
        QMetaObject::invokeMethod(
            this, [this, from_index, read, folders] { Done(from_index, read, folders); },
            Qt::QueuedConnection);
      });
}

void RegisterSource::Show(std::shared_ptr<const RegisterSnapshot> result) {
  if (!result) return;
  snapshot_ = std::move(result);
  loaded_ = true;
  emit Updated();
}

void RegisterSource::Watch(const std::vector<std::string>& folders) {
  QSet<QString> wanted;
  for (std::size_t i = 0; i < folders.size() && i < static_cast<std::size_t>(kMaxWatched); ++i)
    wanted.insert(ToQt(folders[i]));
  const QStringList current = watcher_->directories();
  QStringList gone, added;
  QSet<QString> have;
  for (const QString& path : current) {
    have.insert(path);
    if (!wanted.contains(path)) gone << path;
  }
  for (const QString& path : wanted)
    if (!have.contains(path) && QFileInfo(path).isDir()) added << path;
  if (!gone.isEmpty()) watcher_->removePaths(gone);
  // Those the system refuses (its limit reached) are found by the looks at every folder.
  if (!added.isEmpty()) watcher_->addPaths(added);
}

void RegisterSource::Done(bool from_index, int read,
                          std::shared_ptr<const std::vector<std::string>> folders) {
  running_ = false;
  folders_read_ = read;
  progress_->stop();
  ++generation_;
  if (folders && watcher_) Watch(*folders);
  emit Progress(0, 0);
  emit Finished();
  // What the index said rests on the folders' stamps alone: every act file's
  // is looked at next, for files written in place while the program was closed.
  if (from_index) {
    pending_check_ =
        pending_ ? Stronger(pending_check_, RegisterCheck::kFull) : RegisterCheck::kFull;
    pending_ = true;
  }
  if (pending_) Start(pending_check_);
}

}  // namespace kw::app
