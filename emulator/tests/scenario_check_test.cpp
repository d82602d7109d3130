// Checking a run's results: met expectations pass, unmet ones say what was found instead.

#include <gtest/gtest.h>

#include "scenario/expectations_check.h"

namespace {

using nlohmann::json;
using namespace rcvemu::scenario;

// Services refer to satellites and transponders by index, and favourites and timers refer to
// services the same way: B is TV service 1 on 11582, Fav holds B and R, and the timer records A.
json small_image() {
  return json::parse(R"({
    "family": "satellite",
    "satellites": [{"name": "19.2E Astra", "transponders": [{"frequency": 11494}, {"frequency": 11582}]}],
    "tvServices": [{"name": "A", "serviceId": 1, "satellite": 0, "transponder": 0},
                   {"name": "B", "serviceId": 2, "satellite": 0, "transponder": 1}],
    "radioServices": [{"name": "R", "serviceId": 9, "satellite": 0, "transponder": 0}],
    "favourites": [{"name": "Fav", "services": [{"tv": 1}, {"radio": 0}]}],
    "timers": [{"service": {"tv": 0}}]})");
}

// Returns the first outcome whose description contains the text. The pointer leads into the given
// vector, so it is valid only as long as that vector is unchanged.
const Outcome* find(const std::vector<Outcome>& outcomes, const std::string& what) {
  for (const auto& o : outcomes)
    if (o.what.find(what) != std::string::npos) return &o;
  return nullptr;
}

TEST(ScenarioCheck, LogConsoleAndSettings) {
  Expectations expect;
  // Outcomes come in the order log texts, absent log texts, settings: 3 + 1 + 2 gives the six
  // counted below, with indexes 0 to 2 for these texts and 3 for the absent one.
  expect.logContains = {"Last: 41", "Compare: Astra 19.2E (192) with 19.2E Astra (192)", "f\xC3\xBCr"};
  expect.logAbsent = {"Recording is running"};
  // An empty value expects the key to be missing, which Magic is in the result.
  expect.settings = {{"Last", "45"}, {"Magic", ""}};
  RunResult result;
  result.log = "01.01.2026 12:00:00 -> Last: 40\r\n01.01.2026 12:00:00 -> Compare: Astra 19.2E (192) with 19.2E "
               "Astra (192)\r\nf\xFCr\r\n";
  result.settings = {{"Last", "41"}};
  const auto outcomes = check_run(expect, result);
  ASSERT_EQ(outcomes.size(), 6u);
  EXPECT_FALSE(outcomes[0].met);
  EXPECT_NE(outcomes[0].detail.find("-> Last: 40"), std::string::npos) << outcomes[0].detail;  // the near miss
  EXPECT_TRUE(outcomes[1].met);
  EXPECT_TRUE(outcomes[2].met) << "UTF-8 in the scenario, ISO 8859-1 in the log";
  EXPECT_TRUE(outcomes[3].met);
  EXPECT_FALSE(find(outcomes, "settings Last=45")->met);
  EXPECT_EQ(find(outcomes, "settings Last=45")->detail, "Last=41");
  EXPECT_TRUE(find(outcomes, "settings Magic absent")->met);
}

TEST(ScenarioCheck, ScreensInOrderAndAbsent) {
  const struct {
    std::vector<std::string> expected;
    bool met;
  } cases[] = {
      {{"info 10", "dialog 3"}, true},
      {{"info 10", "info 10", "dialog 3"}, true},
      {{"dialog 3", "info 10"}, false},  // order counts
      {{"info 11"}, false},
  };
  RunResult result;
  // Expected screens need not be adjacent: "info 10" followed by "dialog 3" matches although a
  // message bar was shown between them.
  result.screens = {"info 10", "info 10", "message bar", "dialog 3", "none"};
  for (const auto& c : cases) {
    Expectations expect;
    expect.screens = c.expected;
    // Never among the shown screens, so the second outcome is met in each case whatever the order
    // check says.
    expect.screensAbsent = {"dialog 2"};
    const auto outcomes = check_run(expect, result);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].met, c.met) << outcomes[0].what;
    if (!c.met) EXPECT_NE(outcomes[0].detail.find("shown: [info 10, info 10, message bar"), std::string::npos);
    EXPECT_TRUE(outcomes[1].met);
  }
}

TEST(ScenarioCheck, ChannelListServicesFavouritesTimers) {
  const json before = small_image();
  json after = before;
  // Inserting at the front moves A from index 0 to 1 and B from 1 to 2, so references by index
  // have to follow.
  after["tvServices"].insert(after["tvServices"].begin(), json{{"name", "New"}, {"serviceId", 5}, {"satellite", 0}, {"transponder", 1}});
  after["favourites"][0]["services"][0]["tv"] = 2;  // followed B
  after["timers"][0]["service"]["tv"] = 0;          // lost A: now points at New
  const json expected = json::parse(R"({
    "tvCount": 3,
    "tv": [{"index": 0, "name": "New", "frequency": 11582}, {"name": "B", "serviceId": 2}, {"index": 1, "frequency": 11582}],
    "absent": ["C"],
    "favourites": {"Fav": ["B", "R"]},
    "timers": ["A"],
    "unchanged": true})");
  // Traced: the lists differ, so "unchanged" fails; the count of 3, New at 0 and B pass; index 1
  // is now A on 11494, not 11582, and fails; C is absent and Fav still gives B and R; the timer
  // gives New where A was expected.
  const auto outcomes = check_channel_list(expected, before, after);
  std::vector<bool> met;
  for (const auto& o : outcomes) met.push_back(o.met);
  // unchanged, count, three services, absent, favourites, timers
  EXPECT_EQ(met, (std::vector<bool>{false, true, true, true, false, true, true, false}));
  EXPECT_NE(outcomes[4].detail.find("frequency is 11494"), std::string::npos) << outcomes[4].detail;
  EXPECT_EQ(outcomes[7].detail, "they record [\"New\"]");
}

}  // namespace
