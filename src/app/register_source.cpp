#include "app/register_source.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include "app/text.h"
#include "report/register_reader.h"
#include "report/reports.h"

namespace kw::app {

namespace {

// Files written in place change no folder time; a page showing the register
// looks for them this often.
constexpr int kPollMs = 3000;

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

RegisterSource::RegisterSource(std::string acts_folder, QObject* parent)
    : QObject(parent),
      acts_folder_(std::move(acts_folder)),
      reader_(std::make_unique<RegisterReader>(acts_folder_)),
      snapshot_(std::make_shared<RegisterSnapshot>()) {}

RegisterSource::~RegisterSource() {
  // A window that closes does not wait for a whole reading.
  reader_->Cancel();
  if (job_.valid()) job_.wait();
}

void RegisterSource::SetWatched(bool watched) {
  watched_ = watched;
  // Made when a page first shows the register: most runs never open one.
  if (watched && !poll_) {
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Refresh(); });
    poll_ = new QTimer(this);
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, [this] { Refresh(); });
  }
  if (!poll_) return;
  if (watched)
    poll_->start();
  else
    poll_->stop();
}

void RegisterSource::Refresh() {
  // Nobody looks: the page that shows the register next asks for a reading then.
  if (!watched_) return;
  if (running_) {
    pending_ = true;
    return;
  }
  Start();
}

void RegisterSource::Start() {
  running_ = true;
  pending_ = false;
  // Acts may have been made after the window: watch it once it is there.
  const QString acts = ToQt(acts_folder_);
  if (watcher_->directories().isEmpty() && QFileInfo(acts).isDir()) watcher_->addPath(acts);
  const bool first = generation_ == 0;
  RegisterReader* reader = reader_.get();
  job_ = std::async(std::launch::async, [this, reader, first] {
    std::shared_ptr<const RegisterSnapshot> result;
    if (reader->Refresh() || first) result = Snapshot(*reader);
    QMetaObject::invokeMethod(
        this, [this, result] { Done(result); }, Qt::QueuedConnection);
  });
}

void RegisterSource::Done(std::shared_ptr<const RegisterSnapshot> result) {
  running_ = false;
  ++generation_;
  if (result) {
    snapshot_ = std::move(result);
    emit Updated();
  }
  emit Finished();
  if (pending_) Start();
}

}  // namespace kw::app
