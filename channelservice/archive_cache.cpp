#include "archive_cache.h"

#include <chrono>

#include "archive_builder.h"

namespace channelservice {
namespace {

constexpr std::chrono::milliseconds kWatchInterval{200};

}  // namespace

ArchiveCache::ArchiveCache(const std::filesystem::path& db, Log log)
    : store_(db, Database::Mode::OpenExisting), log_(std::move(log)) {
  std::lock_guard lock(mutex_);
  version_ = store_.data_version();
  auto records = store_.records();
  archive_ = std::make_shared<const std::string>(build_archive(records));
  log_("update archive built with " + std::to_string(records.size()) + " records");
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

void ArchiveCache::rebuild_if_changed() {
  std::lock_guard lock(mutex_);
  try {
    std::int64_t version = store_.data_version();
    if (version == version_) return;
    auto records = store_.records();
    archive_ = std::make_shared<const std::string>(build_archive(records));
    version_ = version;
    log_("update archive rebuilt with " + std::to_string(records.size()) + " records");
  } catch (const std::runtime_error& e) {
    log_(std::string("update archive not rebuilt, the previous one stays: ") + e.what());
  }
}

std::shared_ptr<const std::string> ArchiveCache::current() {
  rebuild_if_changed();
  std::lock_guard lock(mutex_);
  return archive_;
}

}  // namespace channelservice
