#ifndef RCVEMU_SCENARIO_SERVICE_PROCESS_H
#define RCVEMU_SCENARIO_SERVICE_PROCESS_H

// The channel service of a scenario: the channelservice binary of the build, started on a free
// loopback port and stopped when the object goes; its keeper's commands; the stand-ins for a
// service that is down or that hands out a damaged archive.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rcvemu::scenario {

// Runs a program with these arguments (no shell) and waits for it; its stdout and stderr are
// appended to output. Gives the exit status, -1 when it could not be started.
int run_program(const std::vector<std::string>& arguments, std::string& output);

class ServiceProcess {
 public:
  ServiceProcess() = default;
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  // Starts "channelservice serve" with the database (seeded from seedFolder when it is empty) and
  // waits for its address. False with a message when it does not come up.
  bool start(const std::filesystem::path& binary, const std::filesystem::path& db,
             const std::filesystem::path& seedFolder, const std::filesystem::path& logFile, std::string& error);
  void stop();
  const std::string& url() const { return url_; }  // http://127.0.0.1:PORT

 private:
  pid_t pid_ = -1;
  std::string url_;
};

// An address on loopback where nothing listens (a port that was free a moment ago).
std::string unused_loopback_url();

// A server on a free loopback port that answers every request for the archive with the given
// bytes; it stops when the object goes.
class StaticArchiveServer {
 public:
  explicit StaticArchiveServer(std::string archive);
  ~StaticArchiveServer();
  StaticArchiveServer(const StaticArchiveServer&) = delete;
  StaticArchiveServer& operator=(const StaticArchiveServer&) = delete;
  bool ok() const;
  std::string url() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The archive the service at url publishes now; empty when it cannot be fetched.
std::string fetch_archive(const std::string& url);

}  // namespace rcvemu::scenario

#endif
