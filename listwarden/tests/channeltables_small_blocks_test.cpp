// A firmware whose TV block holds 100 services, far fewer than the receivers the plug-in was
// written for. The plug-in takes its capacities from its own family table, not from the firmware,
// so it believes the block has room for 12,000 and adding to the full block writes past its end.
// This test shows that behaviour as it is today.
#include <gtest/gtest.h>

#include "channeltables/service_slots.h"
#include "channeltables/service_table.h"
#include "channeltables_test_fixture.h"

namespace {

using namespace tables_test;

TEST(SmallBlocks, ThePluginKeepsItsOwnCapacityAndAnAddToTheFullBlockHitsTheGuardPage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  json tv = json::array();
  for (unsigned i = 0; i < 100; ++i) tv.push_back(Service(i + 1, 1, 1, "S"));
  json image = SatelliteImage(tv);
  image["capacities"] = {{"tvServices", 100}};
  PluginReceiver rcv({.image = image, .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  ASSERT_EQ(100, FlashServiceGetTotal(SVC_TV));
  EXPECT_EQ(12000, ServiceCapacity(SVC_TV));  // the plug-in's figure, not the firmware's 100

  ServiceRecord r;
  ASSERT_EQ(1, FlashServiceGetInfo(SVC_TV, 0, &r));
  EXPECT_DEATH(FlashServiceAdd(SVC_TV, &r), "");  // record 100 lies on the firmware's guard page
}

}  // namespace
