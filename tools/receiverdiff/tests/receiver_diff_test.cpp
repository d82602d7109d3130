// The diff of two small receiver images after the changes the plug-in makes.

#include <gtest/gtest.h>

#include "receiver_diff.h"

namespace {

using nlohmann::json;

json image() {
  return json::parse(R"({"model": 22010, "family": "satellite",
    "satellites": [{"name": "19.2E Astra", "transponders": [
      {"frequency": 11494, "polarisation": "H", "symbolRate": 22000, "system": "DVB-S2"}]}],
    "tvServices": [
      {"name": "A", "serviceId": 1, "pmtPid": 10, "satellite": 0, "transponder": 0},
      {"name": "B", "serviceId": 2, "pmtPid": 20, "satellite": 0, "transponder": 0},
      {"name": "C", "serviceId": 3, "pmtPid": 30, "satellite": 0, "transponder": 0}],
    "favourites": [{"name": "Fav", "services": [{"tv": 1}, {"tv": 2}]}],
    "timers": [{"fileName": "a.rec", "service": {"tv": 0}}, {"fileName": "c.rec", "service": {"tv": 2}}]})");
}

bool has_line(const std::string& text, const std::string& line) {
  return text.find("  " + line + "\n") != std::string::npos;
}

TEST(ReceiverDiff, InsertReplaceChangeAndReferences) {
  const json before = image();
  json after = before;
  after["satellites"][0]["transponders"].push_back(
      {{"frequency", 11582}, {"polarisation", "H"}, {"symbolRate", 22000}, {"system", "DVB-S2"}});
  after["tvServices"][0]["pmtPid"] = 11;  // A: frequency change in place
  after["tvServices"][0]["transponder"] = 1;
  after["tvServices"].insert(after["tvServices"].begin() + 1,
                             json{{"name", "N"}, {"serviceId", 7}, {"pmtPid", 70}, {"satellite", 0}, {"transponder", 1}});
  after["tvServices"][3] = {{"name", "R"}, {"serviceId", 9}, {"pmtPid", 90}, {"satellite", 0}, {"transponder", 1}};
  after["favourites"][0]["services"] = {{{"tv", 2}}, {{"tv", 3}}};  // B followed; C's place now holds R
  after["timers"][1]["service"] = {{"tv", 3}};

  const std::string diff = receiverdiff::diff_images(before, after);
  EXPECT_TRUE(diff.starts_with("receiver 22010 (satellite): TV services 3 -> 4, radio services 0 -> 0\n")) << diff;
  EXPECT_TRUE(has_line(diff, "added    1 \"N\" (sid 7, pmt 70, pcr 0) on 11582 MHz H 22000 kS/s DVB-S2")) << diff;
  EXPECT_TRUE(has_line(diff, "replaced 2 -> 3 \"C\" (sid 3, pmt 30, pcr 0) on 11494 MHz H 22000 kS/s DVB-S2\n"
                             "           by \"R\" (sid 9, pmt 90, pcr 0) on 11582 MHz H 22000 kS/s DVB-S2")) << diff;
  EXPECT_TRUE(has_line(diff, "changed  0 \"A\": pmtPid 10 -> 11; transponder 11494 MHz H 22000 kS/s DVB-S2 -> 11582 MHz H "
                             "22000 kS/s DVB-S2")) << diff;
  EXPECT_TRUE(has_line(diff, "moved    1 -> 2 (1 service, 1 down)")) << diff;
  EXPECT_TRUE(has_line(diff, "added    11582 MHz H 22000 kS/s DVB-S2 (number 1)")) << diff;
  EXPECT_TRUE(has_line(diff, "favourites \"Fav\" entry 1: followed \"B\" from 1 to 2")) << diff;
  EXPECT_TRUE(has_line(diff, "favourites \"Fav\" entry 2: was tv 2 \"C\", now tv 3 \"R\"")) << diff;
  EXPECT_TRUE(has_line(diff, "timer 2 \"c.rec\": was tv 2 \"C\", now tv 3 \"R\"")) << diff;
  EXPECT_EQ(diff.find("timer 1"), std::string::npos) << "timer 1 stayed on A at 0";
  EXPECT_EQ(diff.find("removed"), std::string::npos) << diff;
}

TEST(ReceiverDiff, SameImageHasNoChanges) {
  EXPECT_TRUE(receiverdiff::diff_images(image(), image()).ends_with("\nno changes\n"));
}

TEST(ReceiverDiff, RemovedAndRenamed) {
  const json before = image();
  json after = before;
  after["tvServices"][1]["name"] = "B2";  // same service ID: renamed
  after["tvServices"].erase(2);
  const std::string diff = receiverdiff::diff_images(before, after);
  EXPECT_NE(diff.find("  renamed  1 -> 1 \"B\""), std::string::npos) << diff;
  EXPECT_TRUE(has_line(diff, "removed  2 \"C\" (sid 3, pmt 30, pcr 0) on 11494 MHz H 22000 kS/s DVB-S2")) << diff;
}

}  // namespace
