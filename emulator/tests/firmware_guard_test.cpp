// Every firmware block ends right before an inaccessible page: a write one byte past a full block
// crashes instead of passing silently.

#include <gtest/gtest.h>

#include "firmware/blocks.h"
#include "firmware/firmware.h"

namespace fw = rcvemu::firmware;

namespace {

const char* const kCable = R"({"model": 22030, "family": "cable", "satellites": [{"transponders": []}]})";

struct Block {
  const char* name;
  uint8_t* (*start)();
  std::size_t size;
};

void write_past(uint8_t* end) {
  volatile uint8_t* at = end;
  *at = 1;
}

}  // namespace

TEST(FirmwareGuard, WritingOneBytePastAnyBlockCrashes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string error;
  ASSERT_TRUE(fw::load_image_json(nlohmann::json::parse(kCable), error)) << error;
  const FamilyCapacity c = fw::detail::default_capacity(fw::Family::cable);
  const Block blocks[] = {
      {"tv", [] { return _tvSvc; }, c.tvServices * 32u},
      {"radio", [] { return _radioSvc; }, c.radioServices * 32u},
      {"names", [] { return _svcName; }, (c.tvServices + c.radioServices) * 32u},
      {"providers", [] { return _providerInfo; }, fw::kProviderEntries * 21},
      {"favourites", [] { return _favGrp; }, 30 * 314u},
      {"satellites", [] { return _satInfo; }, 2},
      {"transponders", [] { return _tpInfo; }, c.transponders * 12u},
  };
  for (const Block& block : blocks) {
    SCOPED_TRACE(block.name);
    uint8_t* last = block.start() + block.size - 1;
    *last = 0;  // the last byte is the block's own
    EXPECT_DEATH(write_past(last + 1), "");
  }
  fw::reset();
}
