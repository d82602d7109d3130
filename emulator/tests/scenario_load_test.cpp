// Scenario files: what a well-formed one gives, and that a faulty one is refused with its field named.

#include <gtest/gtest.h>

#include <fstream>

#include "scenario/scenario.h"
#include "scratch_disk.h"

namespace {

using rcvemu::scenario::Environment;
using rcvemu::scenario::Scenario;
using rcvemu::scenario::ServiceMode;

class ScenarioLoadTest : public ::testing::Test {
 protected:
  // Writes the text to the same file on each call, replacing what was there, and loads it. The
  // temporary stream is closed at the end of its statement, so the text is complete on disk before
  // the loader reads it.
  bool load(const std::string& text, Scenario& out, std::string& error) {
    const auto file = folder_.path() / "case.json";
    std::ofstream(file) << text;
    return rcvemu::scenario::load_scenario(file, environment_, out, error);
  }

  rcvemu::testing::ScratchFolder folder_;
  // The source folder is where named receivers are looked up; the other fields keep their
  // defaults.
  Environment environment_{.sourceDir = RCVEMU_SOURCE_DIR};
};

TEST_F(ScenarioLoadTest, ReadsRunsRecordsKeysAndAnswers) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(load(R"({"receiver": "cable", "channelService": {"records": [{"filler": 2}, "bundled:01-das-erste-hd"]},
    "runs": [{"name": "one", "boot": "timer", "settings": {"Last": 40}, "keys": ["100 OK", "+20 state 5 32"],
              "answers": {"info 11": ["DOWN", "OK"]}, "expect": {"settings": {"Magic": null}, "stop": "power-down"}},
             {"station": "B", "receiver": "receivers/b.json"}]})",
                   s, error))
      << error;
  // A bare name stands for a file among the source folder's receivers, while the path given in the
  // second run is taken from the scenario file's own folder.
  EXPECT_EQ(s.receiver, std::filesystem::path(RCVEMU_SOURCE_DIR) / "receivers" / "cable.json");
  EXPECT_EQ(s.service.mode, ServiceMode::running);
  // The filler of 2 expands to two records ahead of the bundled one, which makes three.
  ASSERT_EQ(s.service.records.size(), 3u);
  EXPECT_EQ(s.service.records[0]["satellite"]["position"], 3599);
  // Fillers need service ids of their own, or they would not count as different services.
  EXPECT_NE(s.service.records[0]["newService"]["serviceId"], s.service.records[1]["newService"]["serviceId"]);
  EXPECT_EQ(s.service.records[2]["newService"]["name"], "Das Erste HD");
  ASSERT_EQ(s.runs.size(), 2u);
  const auto& run = s.runs[0];
  EXPECT_EQ(run.boot, rcvemu::BootReason::timer);
  // Settings are kept as text, so the JSON number 40 is compared as "40".
  EXPECT_EQ(run.settings.at("Last"), "40");
  ASSERT_EQ(run.steps.size(), 2u);
  // A plus sign counts from the step before: 100 + 20 = 120.
  EXPECT_EQ(run.steps[1].tick, 120u);
  EXPECT_EQ(run.steps[1].subState, 32u);
  EXPECT_EQ(run.answers.at("info 11").size(), 2u);
  EXPECT_EQ(run.expect.settings.at("Magic"), "");  // null: the key must be absent
  EXPECT_EQ(s.runs[1].station, "B");
  EXPECT_EQ(*s.runs[1].receiver, folder_.path() / "receivers/b.json");
}

TEST_F(ScenarioLoadTest, FillersReachTheLastRecordNumber) {
  Scenario s;
  std::string error;
  // One below the limit of 10000 records that the refusal cases check.
  ASSERT_TRUE(load(R"({"channelService": {"records": [{"filler": 9999}]}, "runs": [{}]})", s, error)) << error;
  ASSERT_EQ(s.service.records.size(), 9999u);
  // Service ids must fit in 16 bits even for the last filler. The assertion ends the test at the
  // first bad id instead of reporting thousands.
  for (const auto& record : s.service.records) ASSERT_LE(record["newService"]["serviceId"].get<unsigned>(), 65535u);
}

TEST_F(ScenarioLoadTest, NoServiceMeansNothingAnswers) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(load(R"({"runs": [{}]})", s, error)) << error;
  EXPECT_EQ(s.service.mode, ServiceMode::down);  // never the build's real service host
}

// Each message is matched as a part of the error, so a case can give just the field and the start
// of the reason. The limits apply to the number as written: 4294967296 is 2^32 and would turn into
// 0 if it were cut to 32 bits first. Filler counts are added up, so 9999 and 2 are refused
// together although each would pass alone.
TEST_F(ScenarioLoadTest, RefusesFaultsNamingTheField) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"runs": []})", "runs: must be a list of at least one run"},
      {R"({"runs": [{"boots": "user"}]})", "runs[0].boots: unknown field"},
      {R"({"runs": [{"boot": "cold"}]})", "runs[0].boot: must be"},
      {R"({"runs": [{"keys": ["100 OK", "50 EXIT"]}]})", "runs[0].keys: line 2: tick 50 comes before"},
      {R"({"runs": [{"answers": {"info 10": "PRESS"}}]})", "runs[0].answers.info 10: unknown key \"PRESS\""},
      {R"({"runs": [{"files": {"../outside": "x"}}]})", "runs[0].files.../outside: must be a path below"},
      {R"({"runs": [{"files": {"/etc/passwd": "x"}}]})", "must be a path below"},
      {R"({"runs": [{"disk": {"firmwareFile": "old"}}]})", "runs[0].disk.firmwareFile: must be"},
      {R"({"channelService": {"mode": "slow"}, "runs": [{}]})", "channelService.mode: must be"},
      {R"({"channelService": {"records": ["bundled:../../x"]}, "runs": [{}]})", "channelService.records: [0]"},
      {R"({"runs": [{"expect": {"screen": []}}]})", "runs[0].expect.screen: unknown field"},
      {R"({"runs": [{"ticks": -5}]})", "runs[0].ticks: must be a number from 0 up"},
      // Counts past their limits are refused before anything is made of them.
      {R"({"runs": [{"ticks": 1000000000000}]})", "runs[0].ticks: must be at most 360000"},
      {R"({"runs": [{"answerDelay": 4294967296}]})", "runs[0].answerDelay: must be at most 360000"},
      {R"({"channelService": {"records": [{"filler": 1000000000}]}, "runs": [{}]})",
       "channelService.records: [0]: \"filler\" asks for 1000000000 records in all; a channel service holds at most 10000"},
      {R"({"channelService": {"records": [{"filler": 9999}, {"filler": 2}]}, "runs": [{}]})", "holds at most 10000"},
      {R"({"runs": [{"recordings": [300]}]})", "runs[0].recordings: must be at most 7"},
      {R"({"runs": [{"keeper": [{"publish": 4294967295}]}]})", "runs[0].keeper[0].publish: must be at most 1000000"},
      {"{not json", "is not valid JSON"},
  };
  for (const auto& c : cases) {
    // A new scenario and error for each case, so that no message from the case before can satisfy
    // the check.
    Scenario s;
    std::string error;
    EXPECT_FALSE(load(c.text, s, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n  gave: " << error;
  }
}

}  // namespace
