#pragma once
// The update archive kept ready for requests, in memory and, when a folder is given, as a file for
// a static web server. It is rebuilt when the published records change, here or in another process
// (the keeper's command line): a watcher looks at the database's change counter a few times a
// second, and a request looks once more before it is served. Uploads change the counter too but
// not the published records, so they cost a look and no rebuild.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "record_store.h"

namespace channelservice {

class ArchiveCache {
 public:
  using Log = std::function<void(const std::string&)>;
  // Opens its own connection to the database and builds the first archive (throws on failure).
  // With `publishFolder`, the archive is also written as publishFolder/channels/channels.tar.gz.
  ArchiveCache(const std::filesystem::path& db, Log log, std::filesystem::path publishFolder = {});
  ~ArchiveCache();

  // The newest archive, rebuilt first if the database changed since the last look; the previous one
  // when a rebuild fails.
  std::shared_ptr<const std::string> current();
  void start_watching();

 private:
  void rebuild_if_changed();
  void rebuild_locked();
  void build(const char* verb);
  void write_file();
  void watch(std::stop_token stop);

  RecordStore store_;
  Log log_;
  std::mutex mutex_;
  std::filesystem::path publishFolder_;
  std::int64_t version_ = -1;
  PublishedState published_;
  std::atomic<std::shared_ptr<const std::string>> archive_;
  std::mutex waitMutex_;
  std::condition_variable_any wake_;
  std::jthread watcher_;
};

}  // namespace channelservice
