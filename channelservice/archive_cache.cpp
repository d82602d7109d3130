#include "archive_cache.h"

#include <chrono>

#include "archive_builder.h"
#include "archive_file.h"

namespace channelservice {
namespace {

constexpr std::chrono::milliseconds kWatchInterval{200};

}  // namespace

ArchiveCache::ArchiveCache(const std::filesystem::path& db, Log log, std::filesystem::path publishFolder)
    : store_(db, Database::Mode::OpenExisting), log_(std::move(log)), publishFolder_(std::move(publishFolder)) {
  std::lock_guard lock(mutex_);
  version_ = store_.data_version();
  build("built");
  // At start a folder that cannot be written is an error of the set-up, not something to log.
  if (!publishFolder_.empty()) replace_file(publishFolder_ / kArchiveRelativePath, *archive_.load());
}

ArchiveCache::~ArchiveCache() {
  watcher_.request_stop();
  wake_.notify_all();
}

void ArchiveCache::start_watching() {
  watcher_ = std::jthread([this](std::stop_token stop) { watch(stop); });
}

void ArchiveCache::watch(std::stop_token stop) {
  while (!stop.stop_requested()) {
    rebuild_if_changed();
    std::unique_lock lock(waitMutex_);
    wake_.wait_for(lock, stop, kWatchInterval, [] { return false; });
  }
}

// Reads the state before the records, so a publish between the two is seen at the next look.
void ArchiveCache::build(const char* verb) {
  PublishedState state = store_.published_state();
  auto records = store_.records();
  archive_.store(std::make_shared<const std::string>(build_archive(records)));
  published_ = state;
  log_(std::string("update archive ") + verb + " with " + std::to_string(records.size()) + " records");
}

void ArchiveCache::write_file() {
  if (publishFolder_.empty()) return;
  try {
    replace_file(publishFolder_ / kArchiveRelativePath, *archive_.load());
  } catch (const ArchiveFileError& e) {
    log_(std::string("update archive not written for the web server: ") + e.what());
  }
}

void ArchiveCache::rebuild_if_changed() {
  std::lock_guard lock(mutex_);
  rebuild_locked();
}

void ArchiveCache::rebuild_locked() {
  try {
    std::int64_t version = store_.data_version();
    if (version == version_) return;
    version_ = version;
    if (store_.published_state() == published_) return;
    build("rebuilt");
    write_file();
  } catch (const std::runtime_error& e) {
    version_ = -1;  // looked at again next time
    log_(std::string("update archive not rebuilt, the previous one stays: ") + e.what());
  }
}

// One request at a time looks at the database; the others take the archive as it is, which is at
// most one look old. So a request never waits for another one's look, and one that comes alone
// after a publish gets the new archive.
std::shared_ptr<const std::string> ArchiveCache::current() {
  if (mutex_.try_lock()) {
    std::lock_guard lock(mutex_, std::adopt_lock);
    rebuild_locked();
  }
  return archive_.load();
}

}  // namespace channelservice
