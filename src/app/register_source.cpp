#include "app/register_source.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <algorithm>

#include "app/text.h"
#include "report/register_reader.h"
#include "report/reports.h"

namespace kw::app {

namespace {

// A page showing the register looks at each folder's stamp this often, and
// at every act file's (files written in place change no folder's time) at
// every kFullEvery-th look.
constexpr int kPollMs = 3000;
constexpr int kFullEvery = 20;
constexpr int kProgressMs = 100;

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

void RegisterSource::SetWatched(bool watched) {
  watched_ = watched;
  // Made when a page first shows the register: most runs never open one.
  if (watched && !poll_) {
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Refresh(); });
    poll_ = new QTimer(this);
    poll_->setInterval(poll_ms_);
    connect(poll_, &QTimer::timeout, this, [this] {
      Refresh(++polls_ % full_every_ == 0 ? RegisterCheck::kFull : RegisterCheck::kFolders);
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

void RegisterSource::Refresh(RegisterCheck check) {
  // Nobody looks: the page that shows the register next asks for a reading then.
  if (!watched_) return;
  if (running_) {
    if (!pending_ || check == RegisterCheck::kFull) pending_check_ = check;
    pending_ = true;
    return;
  }
  Start(check);
}

void RegisterSource::Start(RegisterCheck check) {
  running_ = true;
  pending_ = false;
  progress_->start();
  // Acts may have been made after the window: watch it once it is there.
  const QString acts = ToQt(acts_folder_);
  if (watcher_->directories().isEmpty() && QFileInfo(acts).isDir()) watcher_->addPath(acts);
  const bool first = generation_ == 0;
  RegisterReader* reader = reader_.get();
  job_ = std::async(std::launch::async, [this, reader, first, check] {
    bool from_index = false;
    if (first && !index_file_.empty() && RegisterIndex::Available()) {
      index_ = std::make_unique<RegisterIndex>(index_file_, RegisterIndex::Mode::kWrite);
      from_index = index_->usable() && reader->LoadIndex(*index_);
    }
    std::shared_ptr<const RegisterSnapshot> result;
    if (reader->Refresh(check) || first) result = Snapshot(*reader);
    QMetaObject::invokeMethod(
        this, [this, result] { Show(result); }, Qt::QueuedConnection);
    // Shown first: the index is only a help for the next start.
    if (index_ && index_->usable() && !reader->cancelled()) reader->SaveIndex(*index_);
    QMetaObject::invokeMethod(
        this, [this, from_index] { Done(from_index); }, Qt::QueuedConnection);
  });
}

void RegisterSource::Show(std::shared_ptr<const RegisterSnapshot> result) {
  if (!result) return;
  snapshot_ = std::move(result);
  loaded_ = true;
  emit Updated();
}

void RegisterSource::Done(bool from_index) {
  running_ = false;
  progress_->stop();
  ++generation_;
  emit Progress(0, 0);
  emit Finished();
  // What the index said rests on the folders' stamps alone: every act file's
  // is looked at next, for files written in place while the program was closed.
  if (from_index) {
    pending_ = true;
    pending_check_ = RegisterCheck::kFull;
  }
  if (pending_) Start(pending_check_);
}

}  // namespace kw::app
