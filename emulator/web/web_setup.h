#ifndef RCVEMU_WEB_WEB_SETUP_H
#define RCVEMU_WEB_WEB_SETUP_H

// What rcvemu --web prepares so that one command is enough: a disk (with the log switched on) when
// the disk folder does not exist yet, and, when no channel service is named, the bundled one with
// its records on a free loopback port, stopped again at the end.

#include <filesystem>
#include <string>

#include "scenario/service_process.h"
#include "web/web_server.h"

namespace rcvemu::web {

class WebSetup {
 public:
  WebSetup() = default;
  ~WebSetup();
  WebSetup(const WebSetup&) = delete;
  WebSetup& operator=(const WebSetup&) = delete;

  // Fills in the disk and the channel service; false with a message when one cannot be prepared.
  bool prepare(WebOptions& options, std::string& error);

 private:
  bool prepare_disk(const WebOptions& options, std::string& error);
  bool start_service(WebOptions& options, std::string& error);

  std::filesystem::path scratch_;  // the bundled service's database and log
  scenario::ServiceProcess service_;
};

}  // namespace rcvemu::web

#endif
