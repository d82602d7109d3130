#include "web/table_view.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using rcvemu::web::changed_rows;
using rcvemu::web::row_changes;
using rcvemu::web::table_rows;

json service(const char* name, int transponder) { return {{"name", name}, {"satellite", 0}, {"transponder", transponder}}; }

TEST(WebTableView, TranspondersLeaveTheirSatellites) {
  const json dump = {{"satellites",
                      {{{"name", "A"}, {"transponders", {{{"frequency", 11494}}, {{"frequency", 11582}}}}},
                       {{"name", "B"}, {"transponders", {{{"frequency", 10714}}}}}}},
                     {"tvServices", {service("X", 1)}}};
  const json rows = table_rows(dump);
  EXPECT_EQ(rows["satellites"], json::parse(R"([{"name":"A","transponderCount":2},{"name":"B","transponderCount":1}])"));
  EXPECT_EQ(rows["transponders"][2], json::parse(R"({"frequency":10714,"satellite":1,"index":0})"));
  EXPECT_EQ(rows["tvServices"], json::parse(R"([{"name":"X","satellite":0,"transponder":1,"frequency":11582}])"));
  EXPECT_TRUE(rows["radioServices"].empty() && rows["timers"].empty() && rows["favourites"].empty());
  EXPECT_EQ(table_rows(json()), json::object());  // no receiver loaded
}

TEST(WebTableView, MarksOnlyRowsWhoseContentIsNew) {
  struct Case {
    const char* what;
    json before;
    json now;
    json changed;
  };
  const json a = service("A", 0), b = service("B", 0), c = service("C", 0);
  const Case cases[] = {
      {"unchanged", {a, b}, {a, b}, json::array()},
      // An insertion in the middle pushes B down without marking it.
      {"inserted", {a, b}, {a, c, b}, {1}},
      {"rewritten in place", {a, b}, {a, service("B", 7)}, {1}},
      // A second copy of a row is new even though the first is not.
      {"duplicated", {a, b}, {a, a, b}, {1}},
      {"removed", {a, b, c}, {a, c}, json::array()},
  };
  for (const auto& test : cases) {
    const json changed = changed_rows(json{{"tvServices", test.before}}, json{{"tvServices", test.now}});
    EXPECT_EQ(changed["tvServices"], test.changed) << test.what;
  }
  EXPECT_EQ(changed_rows(json::object(), json{{"timers", {a}}})["timers"], json({0}));  // a table that was not there
}

// The main job's walk in small: a service inserted at the top, one moved to another transponder,
// the last one replaced; each changed row says what it was.
TEST(WebTableView, ChangedRowsSayWhatTheyWere) {
  const json before = {service("A", 0), service("B", 0), service("C", 0)};
  json moved = service("B", 3);
  const json now = {service("N", 1), service("A", 0), moved, service("R", 2)};
  const json changes = row_changes(json{{"tvServices", before}}, json{{"tvServices", now}})["tvServices"];
  EXPECT_EQ(changes, json::parse(R"([{"row":0,"inserted":true},
                                     {"row":2,"was":{"transponder":0}},
                                     {"row":3,"replaced":{"name":"C","satellite":0,"transponder":0},"replacedRow":2}])"));
  // A transponder retuned in place is the same transponder with another frequency.
  const json tpBefore = {{{"satellite", 0}, {"index", 0}, {"frequency", 11494}}};
  const json tpNow = {{{"satellite", 0}, {"index", 0}, {"frequency", 11582}}, {{"satellite", 0}, {"index", 1}, {"frequency", 1}}};
  EXPECT_EQ(row_changes(json{{"transponders", tpBefore}}, json{{"transponders", tpNow}})["transponders"],
            json::parse(R"([{"row":0,"was":{"frequency":11494}},{"row":1,"inserted":true}])"));
}

}  // namespace
