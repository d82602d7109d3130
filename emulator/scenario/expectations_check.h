#ifndef RCVEMU_SCENARIO_EXPECTATIONS_CHECK_H
#define RCVEMU_SCENARIO_EXPECTATIONS_CHECK_H

// Checks what a run left behind against the run's expectations.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "channel_list_check.h"
#include "scenario.h"

namespace rcvemu::scenario {

struct RunResult {
  std::string log;      // the log file's bytes (ISO 8859-1)
  std::string console;  // the emulator's console
  std::vector<std::string> screens;  // names of the screens shown, in order
  std::string stop;
  bool poweredDown = false;
  std::map<std::string, std::string> settings;
  int importFiles = 0;
  std::optional<int> openSubmissions;  // unknown without a running channel service
  nlohmann::json before, after;        // receiver images
};

std::vector<Outcome> check_run(const Expectations& expect, const RunResult& result);

}  // namespace rcvemu::scenario

#endif
