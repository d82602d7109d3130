// The emulated model's block capacities: the defaults are the figures the plug-in was written
// for, and a receiver image can give smaller blocks, which then end at their guard pages.

#include <gtest/gtest.h>

#include "channeltables/capacities.h"
#include "firmware/blocks.h"
#include "firmware/firmware.h"

namespace fw = rcvemu::firmware;

namespace {

// The smallest image used here: it names no capacities, so the defaults apply, and its one
// satellite entry has an empty transponder list for cable_with to extend.
const char* const kCable = R"({"model": 22030, "family": "cable", "satellites": [{"transponders": []}]})";

// Builds a cable image with the given capacities, one transponder and as many TV services as asked
// for, all on that transponder. With a count of 0 the image has no tvServices key at all.
nlohmann::json cable_with(const nlohmann::json& capacities, std::size_t tvServices = 0) {
  nlohmann::json image = nlohmann::json::parse(kCable);
  image["capacities"] = capacities;
  image["satellites"][0]["transponders"].push_back(
      {{"frequency", 330000}, {"symbolRate", 6900}, {"modulation", 5}, {"identA", 1}, {"identB", 1}});
  for (std::size_t i = 0; i < tvServices; ++i)
    image["tvServices"].push_back({{"name", "S"}, {"serviceId", i + 1}, {"pmtPid", 100}, {"pcrPid", 101},
                                   {"satellite", 0}, {"transponder", 0}, {"tuners", 3}});
  return image;
}

// The write goes through a volatile pointer so that the compiler cannot drop it as a store nobody
// reads; the death test depends on it happening.
void write_at(uint8_t* address) {
  volatile uint8_t* at = address;
  *at = 1;
}

class FirmwareCapacities : public ::testing::Test {
 protected:
  // The loaded image is global state, so each test has to leave none behind for the next.
  void TearDown() override { fw::reset(); }
};

TEST_F(FirmwareCapacities, DefaultsAreTheFiguresThePluginKnows) {
  for (const fw::Family family : {fw::Family::satellite, fw::Family::terrestrial, fw::Family::cable}) {
    SCOPED_TRACE(static_cast<uint32_t>(family));
    // Compares the emulator's own table with the plug-in's, family by family, so a figure changed
    // on one side alone fails here.
    const FamilyCapacity emulated = fw::detail::default_capacity(family);
    const FamilyCapacity* plugin = FamilyCapacityOf(static_cast<uint32_t>(family));
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(emulated.systemType, plugin->systemType);
    EXPECT_EQ(emulated.tvServices, plugin->tvServices);
    EXPECT_EQ(emulated.radioServices, plugin->radioServices);
    EXPECT_EQ(emulated.satellites, plugin->satellites);
    EXPECT_EQ(emulated.transponders, plugin->transponders);
    EXPECT_EQ(emulated.transponderRecordSize, plugin->transponderRecordSize);
  }
}

TEST_F(FirmwareCapacities, AnImageGivesSmallerBlocksThatEndAtTheirGuardPages) {
  // Runs the dying statement in a freshly started test process, which repeats this test up to that
  // point.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string error;
  const nlohmann::json capacities = {{"tvServices", 100}, {"transponders", 50}};
  ASSERT_TRUE(fw::load_image_json(cable_with(capacities, 100), error)) << error;
  const fw::detail::BlockLayout& layout = fw::detail::current_layout();
  // 100 TV records of 32 bytes make 3200, and 50 transponders of 12 bytes make 600. Radio was not
  // given and keeps its 4000 records. The names block has 32 bytes for every service of both
  // kinds, 4100 in all.
  EXPECT_EQ(layout.tv, 100 * 32u);
  EXPECT_EQ(layout.transponders, 50 * 12u);
  EXPECT_EQ(layout.radio, 4000 * 32u);
  EXPECT_EQ(layout.names, (100 + 4000) * 32u);
  EXPECT_EQ(_nTvSvc, 100);
  // Offset 3200 is the first byte after the TV block. The empty pattern accepts any output, so
  // only the crash counts.
  EXPECT_DEATH(write_at(_tvSvc + 100 * 32), "");

  // Only the changed capacities are written back, so an image without them stays as it was.
  EXPECT_EQ(fw::dump_image()["capacities"], capacities);
  // Dumping to text and parsing it again shows that the capacities survive being saved.
  ASSERT_TRUE(fw::load_image_json(nlohmann::json::parse(fw::dump_image().dump()), error)) << error;
  EXPECT_EQ(fw::detail::current_layout().tv, 100 * 32u);
  ASSERT_TRUE(fw::load_image_json(nlohmann::json::parse(kCable), error)) << error;
  EXPECT_FALSE(fw::dump_image().contains("capacities"));
}

TEST_F(FirmwareCapacities, ServicesBeyondTheModelsCapacityAndASatelliteTableOffSatelliteAreRefused) {
  std::string error;
  // One service more than the capacity of 100, which the test above loads full without error.
  EXPECT_FALSE(fw::load_image_json(cable_with({{"tvServices", 100}}, 101), error));
  EXPECT_EQ(error, "tvServices: more than 100");
  EXPECT_FALSE(fw::load_image_json(cable_with({{"satellites", 2}}), error));
  EXPECT_EQ(error, "capacities.satellites: only a satellite receiver has a satellite table");
  // A refused image must not count as loaded.
  EXPECT_FALSE(fw::loaded());
}

}  // namespace
