// The firmware's name pool and provider table, driven through their exported functions the way
// the plug-in's encoder uses them: release the slot's name, then store the new one in the record.

#include <gtest/gtest.h>

#include <cstring>

#include "firmware/blocks.h"
#include "firmware/firmware.h"
#include "firmware/name_pool.h"
#include "firmware/providers.h"

namespace fw = rcvemu::firmware;

namespace {

const char* const kTerrestrial = R"({"model": 22020, "family": "terrestrial",
  "satellites": [{"name": "DVB-T", "transponders": [{"frequency": 506000, "identA": 1, "identB": 8468}]}]})";

class FirmwareNames : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(fw::load_image_json(nlohmann::json::parse(kTerrestrial), error)) << error;
  }
  void TearDown() override { fw::reset(); }

  // Stores a name for TV slot n as the encoder does; the slot counts as a service.
  static void name_slot(unsigned short slot, const char* name) {
    Appl_DeleteTvSvcName(slot, false);
    const dword offset = Appl_AddSvcName(name);
    std::memcpy(_tvSvc + slot * 32 + 16, &offset, 4);
    if (slot >= _nTvSvc) _nTvSvc = static_cast<uint16_t>(slot + 1);
  }
  static std::string slot_name(unsigned short slot) {
    dword offset = 0;
    std::memcpy(&offset, _tvSvc + slot * 32 + 16, 4);
    return reinterpret_cast<const char*>(_svcName + offset);
  }
};

}  // namespace

TEST_F(FirmwareNames, EqualNamesShareOneEntryUntilTheLastSlotReleasesIt) {
  name_slot(0, "Das Erste HD");
  name_slot(1, "Das Erste HD");
  const dword offset = Appl_AddSvcName("Das Erste HD");
  EXPECT_NE(offset, 0u);
  EXPECT_EQ(fw::detail::pool_references(offset), 3u);
  Appl_DeleteTvSvcName(0, false);
  Appl_DeleteTvSvcName(1, false);
  EXPECT_EQ(fw::detail::pool_references(offset), 1u);
  EXPECT_EQ(Appl_AddSvcName(""), 0u);
  EXPECT_EQ(Appl_AddSvcName(nullptr), 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(_svcName), "");
}

TEST_F(FirmwareNames, NamesLongerThanTheRecordsTextKeepUpTo63Characters) {
  const std::string longName = "Rai Radio 1 L'Ora della Venezia Giulia";
  name_slot(0, longName.c_str());
  EXPECT_EQ(slot_name(0), longName);
  name_slot(1, std::string(80, 'x').c_str());
  EXPECT_EQ(slot_name(1), std::string(63, 'x'));
  EXPECT_EQ(fw::dump_image()["tvServices"].size(), 2u);
}

TEST_F(FirmwareNames, AFullPoolIsCompactedAndThenRefusesWithoutOverrun) {
  // Fill the pool with distinct names held by TV slots, then release every other one.
  const std::size_t slots = fw::detail::default_capacity(fw::Family::terrestrial).tvServices;
  std::size_t stored = 0;
  char name[64];
  for (; stored < slots; ++stored) {
    std::snprintf(name, sizeof name, "%05zu%s", stored, std::string(58, 'n').c_str());
    name_slot(static_cast<unsigned short>(stored), name);
    if (slot_name(static_cast<unsigned short>(stored)).empty()) break;
  }
  ASSERT_LT(stored, slots) << "the pool should fill before the TV block";
  for (std::size_t i = 0; i < stored; i += 2) name_slot(static_cast<unsigned short>(i), "");
  // Room appears only by moving the remaining names; their slots follow them.
  name_slot(static_cast<unsigned short>(stored), "after compaction");
  EXPECT_EQ(slot_name(static_cast<unsigned short>(stored)), "after compaction");
  for (std::size_t i = 1; i < stored; i += 2) {
    std::snprintf(name, sizeof name, "%05zu%s", i, std::string(58, 'n').c_str());
    ASSERT_EQ(slot_name(static_cast<unsigned short>(i)), name);
  }
}

TEST_F(FirmwareNames, ProvidersAreFoundOrAddedAndCutTo20Characters) {
  char ard[] = "ARD";
  char zdf[] = "ZDFvision";
  char longer[] = "ProSiebenSat.1 Media SE";
  const dword first = Appl_SetProviderName(ard);
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(Appl_SetProviderName(zdf), 2u);
  EXPECT_EQ(Appl_SetProviderName(ard), first);
  const dword cut = Appl_SetProviderName(longer);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(_providerInfo + cut * 21)), "ProSiebenSat.1 Media");
  EXPECT_EQ(Appl_SetProviderName(nullptr), 0u);
}
