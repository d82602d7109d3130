// A whole scenario run in-process: its report names each expectation met or not, the count of
// unmet ones comes back, and the run's files are left in the output folder.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "scenario/scenario.h"
#include "scenario/scenario_run.h"
#include "scratch_disk.h"

namespace {

using namespace rcvemu::scenario;

TEST(ScenarioRun, ReportsMetAndUnmetExpectations) {
  rcvemu::testing::ScratchFolder folder;
  // The plug-in, the source folder and the generated firmware file all come from the build's
  // definitions.
  const Environment environment{.plugin = LISTWARDEN_PLUGIN_PATH,
                                .sourceDir = RCVEMU_SOURCE_DIR,
                                .firmwareFile = std::filesystem::path(RCVEMU_BINARY_DIR) / "receivers" / "FirmwareQMX.dat"};
  const auto file = folder.path() / "down.json";
  // The raw string is split to put the absolute source folder into the receiver's path, because
  // the scenario itself lies in a scratch folder.
  std::ofstream(file) << R"({"receiver": ")" << RCVEMU_SOURCE_DIR << R"(/scenarios/receivers/small-b.json",
    "runs": [{"settings": {"Last": 7, "DBVer": 94}, "boot": "manual", "ticks": 400,
              "expect": {"log": ["Bootreason: Manually"], "settings": {"Last": "8"}, "stop": "time limit",
                         "channelList": {"unchanged": true}}}]})";
  Scenario scenario;
  std::string error;
  ASSERT_TRUE(load_scenario(file, environment, scenario, error)) << error;
  std::ostringstream report;
  // The result is the number of unmet expectations. Last is set to 7 and stays 7, so expecting 8
  // fails on purpose; the log text, the stop reason and the unchanged channel list are met, which
  // gives 3 of 4.
  EXPECT_EQ(run_scenario(scenario, environment, folder.path() / "out", report), 1) << report.str();
  EXPECT_NE(report.str().find("    ok      log has \"Bootreason: Manually\""), std::string::npos) << report.str();
  EXPECT_NE(report.str().find("    FAILED  settings Last=8\n            Last=7"), std::string::npos) << report.str();
  EXPECT_NE(report.str().find("3 of 4 expectations met; FAILED"), std::string::npos) << report.str();
  // The files must be there although an expectation failed.
  for (const char* name : {"Listwarden.log", "Listwarden.ini", "console.txt", "receiver-before.json", "receiver-after.json"})
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "out" / name)) << name;
}

}  // namespace
