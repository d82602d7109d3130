#pragma once
// The channel service over HTTP: GET /channels/channels.tar.gz serves the update archive, POST
// /channels.php takes an upload. Both also answer the absolute form of the request target
// (GET http://host/channels/channels.tar.gz), which a client sends when it uses the service as its
// HTTP proxy; the host named there is not looked at.

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "archive_cache.h"
#include "http_listener.h"
#include "record_store.h"
#include "upload_limits.h"

namespace channelservice {

struct ServerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ServerSettings {
  ListenerLimits listener;
  UploadLimits uploads;
  // Where the archive is also written for a static web server; empty: nowhere.
  std::filesystem::path publishFolder;
  // A reverse proxy in front of the service: requests from this address name their client in
  // X-Real-IP, and the upload limits count that address.
  std::string proxyAddress;
};

class ChannelServer {
 public:
  using Log = std::function<void(const std::string&)>;
  ChannelServer(const std::filesystem::path& db, Log log, ServerSettings settings = {});

  // Binds host:port (port 0 picks a free one) and gives the bound port; throws ServerError.
  int bind(const std::string& host, int port);
  // Serves until stop(); gives false when the server could not run.
  bool run();
  void stop();

 private:
  HttpAnswer answer(const HttpRequest& req);
  HttpAnswer serve_archive();
  HttpAnswer take_upload(const HttpRequest& req);
  std::string client_of(const HttpRequest& req) const;
  void count_archive_served();

  Log log_;
  ServerSettings settings_;
  RecordStore uploads_;
  std::mutex uploadsMutex_;
  AddressRateLimit uploadRate_;
  bool toldFull_ = false;
  std::atomic<std::uint64_t> archiveServed_{0};
  std::atomic<std::int64_t> lastArchiveSummary_{0};
  ArchiveCache archive_;
  HttpListener http_;
};

}  // namespace channelservice
