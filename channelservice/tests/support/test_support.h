#pragma once
// Helpers of the channel service's tests: scratch folders, records with chosen keys, a server on a
// free loopback port, and running the real wget and busybox.

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "http_server.h"
#include "record_layout.h"

namespace cstest {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct Keys {
  std::uint32_t type = 0;
  std::uint16_t position = 192;
  std::uint16_t oldSid = 100, oldPmt = 101, oldPcr = 102;
  std::uint16_t newSid = 200, newPmt = 201, newPcr = 202;
  std::uint16_t oldTsid = 1, oldOnid = 1, newTsid = 1, newOnid = 1;
  std::uint32_t newFrequency = 11494;
  std::uint8_t newPolarisation = 1, newSystem = 0;
};
// Every key is written; the other bytes are `filler`.
channelservice::RecordBytes make_record(const Keys& keys, std::uint8_t filler = 0);

// The upload body the plug-in sends for this record.
std::string upload_body(const channelservice::RecordBytes& record);

// A channel service on 127.0.0.1 with a free port, serving on a thread until destroyed.
class RunningServer {
 public:
  explicit RunningServer(const std::filesystem::path& db);
  ~RunningServer();
  int port() const { return port_; }
  std::string url(const std::string& path) const;

 private:
  std::unique_ptr<channelservice::ChannelServer> server_;
  int port_ = 0;
  std::thread thread_;
};

// Runs a keeper's command line (the words after the program name); gives its exit status and, in
// `out`, what it wrote on standard output and standard error.
int admin(const std::vector<std::string>& words, std::string* out = nullptr);

// Runs a shell command line; gives its exit status (-1 when it could not run).
int run_shell(const std::string& command);
std::string read_file(const std::filesystem::path& path);
std::string quoted(const std::filesystem::path& path);

}  // namespace cstest
