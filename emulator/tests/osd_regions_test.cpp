/*
 * Checks how regions come and go: which number a new one gets, which rectangles are refused, what
 * the width table holds, and what happens to calls on a region that is not there. The live
 * regions, the table and the mode counters belong to the whole process and not to a receiver
 * object. The fixture resets them around each test, which is why a test can expect the first
 * number and counts from zero. Refusals are read from the return value and from the console.
 */
#include <dlfcn.h>

#include <cstring>

#include "osd_test_support.h"
#include "platform/firmware_exports.h"

// C linkage keeps the symbol's name as it is written here, which the lookup by name further down
// depends on.
extern "C" byte _osdInfo[];

namespace {

using rcvemu::osd::live_regions;
using rcvemu::osd::Rect;
using rcvemu::osd::region_rect;
using OsdRegions = rcvemu::testing::OsdTest;

// The region number indexes the table directly, without subtracting the first number. The width is
// stored low byte first and put together from single bytes, so its alignment does not matter: 660
// is 0x94 followed by 0x02.
unsigned table_width(word region) {
  const byte* entry = _osdInfo + region * RCV_OSD_ENTRY_SIZE + RCV_OSD_WIDTH_OFFSET;
  return entry[0] | (entry[1] << 8);
}

TEST_F(OsdRegions, NumbersStartAboveZeroAndFreedNumbersAreReused) {
  const word first = RCV_Osd_Create(0, 0, 10, 10, 0, 2);
  const word second = RCV_Osd_Create(20, 0, 10, 10, 0, 2);
  const word third = RCV_Osd_Create(40, 0, 10, 10, 0, 2);
  EXPECT_EQ(first, rcvemu::osd::kFirstRegion);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(third, first + 2);
  RCV_Osd_Delete(second);
  EXPECT_FALSE(region_rect(second));
  // Takes the freed number although its rectangle is quite different from the old one; nothing of
  // the deleted region may remain.
  const word again = RCV_Osd_Create(90, 70, 540, 360, 0, 2);
  EXPECT_EQ(again, second);
  EXPECT_EQ(region_rect(again), (Rect{90, 70, 540, 360}));
  // Compositing follows creation, not the number.
  EXPECT_EQ(live_regions(), (std::vector<uint16_t>{first, third, again}));
  EXPECT_EQ(console(), "");
}

TEST_F(OsdRegions, RegionTableHoldsEachLiveRegionsWidth) {
  const word bar = RCV_Osd_Create(30, 65, 660, 30, 0, 2);
  const word window = RCV_Osd_Create(90, 70, 540, 360, 0, 2);
  EXPECT_EQ(table_width(bar), 660u);
  EXPECT_EQ(table_width(window), 540u);
  RCV_Osd_Delete(bar);
  // Deleting clears this entry only; the reset below must clear the entries of regions that are
  // still live.
  EXPECT_EQ(table_width(bar), 0u);
  EXPECT_EQ(table_width(window), 540u);
  rcvemu::osd::reset();
  EXPECT_EQ(table_width(window), 0u);
}

// The plug-in finds the table by name in its own process, as on the receiver.
TEST_F(OsdRegions, RegionTableIsFoundByName) {
  // A null name gives a handle for the running program itself, so the search covers its own
  // exported symbols.
  void* process = dlopen(nullptr, RTLD_LAZY | RTLD_GLOBAL);
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(dlsym(process, "_osdInfo"), static_cast<void*>(_osdInfo));
  dlclose(process);
}

TEST_F(OsdRegions, RegionsThatLeaveTheScreenAreRefused) {
  struct Case {
    dword x, y, w, h;
  };
  // The screen is 720 x 576, so 700 + 21 = 721 is one too many. In the last case the 32-bit sum is
  // 0, and a plain comparison of x + w with 720 would let it pass.
  const Case cases[] = {
      {700, 0, 21, 10},         // one pixel beyond the right edge
      {0, 570, 10, 7},          // one row below the bottom
      {0, 0, 0, 10},            // empty
      {0, 0, 10, 0},
      {720, 0, 1, 1},           // starts outside
      {8, 0, 0xFFFFFFF8u, 10},  // x + w wraps around 32 bits
  };
  for (const Case& c : cases) EXPECT_EQ(RCV_Osd_Create(c.x, c.y, c.w, c.h, 0, 2), 0) << c.x << " " << c.w;
  EXPECT_TRUE(live_regions().empty());
  EXPECT_NE(console().find("leaves the screen"), std::string::npos);
  // 0 can stand for refusal because region numbers start above it.
  EXPECT_NE(RCV_Osd_Create(0, 0, 720, 576, 0, 2), 0);  // the whole screen fits
}

TEST_F(OsdRegions, CreationFailsWhenEveryNumberIsTaken) {
  // All these regions lie on the same spot: overlap is allowed, and only the numbers run out.
  for (int i = rcvemu::osd::kFirstRegion; i <= rcvemu::osd::kLastRegion; ++i) ASSERT_NE(RCV_Osd_Create(0, 0, 4, 4, 0, 2), 0);
  EXPECT_EQ(RCV_Osd_Create(0, 0, 4, 4, 0, 2), 0);
  EXPECT_NE(console().find("no free region"), std::string::npos);
}

TEST_F(OsdRegions, CallsOnMissingRegionsAreLoggedAndIgnored) {
  const word region = RCV_Osd_Create(0, 0, 4, 4, 0, 2);
  RCV_Osd_Delete(region);
  // The first deletion is valid and silent; this second one is what logs "no region 1".
  RCV_Osd_Delete(region);
  RCV_Osd_FillBox(0, 0, 0, 4, 4, 0xFFFFFFFF);
  RCV_Osd_Draw3dBoxFill(0xFFFF, 0, 0, 4, 4, 1, 2, 3);
  RCV_Osd_PutS(7, 0, 0, 100, "x", 0xFFFFFFFF, 0, 0, 0, 0, 0);
  // The region is checked before the image: with both missing, the console names the region. The
  // null pixels given to the restore call below are likewise never reached.
  EXPECT_EQ(RCV_Osd_PutGd(5, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(RCV_Osd_SaveBox(region, 0, 0, 1, 1), nullptr);
  RCV_Osd_RestoreBox(region, 0, 0, 1, 1, nullptr);
  const std::string& text = console();
  EXPECT_NE(text.find("RCV_Osd_Delete: no region 1\n"), std::string::npos);
  EXPECT_NE(text.find("RCV_Osd_FillBox: no region 0\n"), std::string::npos);
  EXPECT_NE(text.find("RCV_Osd_Draw3dBoxFill: no region 65535\n"), std::string::npos);
  EXPECT_NE(text.find("RCV_Osd_PutS: no region 7\n"), std::string::npos);
  EXPECT_NE(text.find("RCV_Osd_PutGd: no region 5\n"), std::string::npos);
  EXPECT_NE(text.find("RCV_Osd_SaveBox: no region 1\n"), std::string::npos);
  EXPECT_NE(text.find("RCV_Osd_RestoreBox: no region 1\n"), std::string::npos);
}

TEST_F(OsdRegions, NormalModeSwitchesAndSystemOsdAreCounted) {
  RCV_ExitNormal();
  RCV_ExitNormal();
  RCV_EnterNormal();
  // The state keeps the two arguments of the latest call and counts the calls, so the second call
  // replaces the 0 with 1 and brings the count to 2.
  RCV_SysOsdControl(1, 0);
  EXPECT_EQ(rcvemu::osd::exit_normal_calls(), 2);
  EXPECT_EQ(rcvemu::osd::enter_normal_calls(), 1);
  EXPECT_EQ(rcvemu::osd::sys_osd_state().onOff, 0u);
  RCV_SysOsdControl(1, 1);
  const auto sys = rcvemu::osd::sys_osd_state();
  EXPECT_EQ(sys.control, 1u);
  EXPECT_EQ(sys.onOff, 1u);
  EXPECT_EQ(sys.calls, 2);
}

}  // namespace
