#pragma once
// The channel service over HTTP: GET /channels/channels.tar.gz serves the update archive, POST
// /channels.php takes an upload. Both also answer the absolute form of the request target
// (GET http://host/channels/channels.tar.gz), which a client sends when it uses the service as its
// HTTP proxy; the host named there is not looked at.

#include <httplib.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "archive_cache.h"
#include "record_store.h"

namespace channelservice {

struct ServerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ChannelServer {
 public:
  using Log = std::function<void(const std::string&)>;
  ChannelServer(const std::filesystem::path& db, Log log);

  // Binds host:port (port 0 picks a free one) and gives the bound port; throws ServerError.
  int bind(const std::string& host, int port);
  // Serves until stop(); gives false when the server could not run.
  bool run();
  void stop();

 private:
  void serve_archive(const httplib::Request& req, httplib::Response& res);
  void take_upload(const httplib::Request& req, httplib::Response& res);

  Log log_;
  RecordStore uploads_;
  std::mutex uploadsMutex_;
  ArchiveCache archive_;
  httplib::Server http_;
};

}  // namespace channelservice
