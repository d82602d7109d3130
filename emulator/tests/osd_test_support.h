#ifndef RCVEMU_TESTS_OSD_TEST_SUPPORT_H
#define RCVEMU_TESTS_OSD_TEST_SUPPORT_H

// A receiver on a scratch disk with a fresh OSD, and small helpers for the OSD tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "osd/osd.h"
#include "receiver.h"
#include "scratch_disk.h"

namespace rcvemu::testing {

class OsdTest : public ::testing::Test {
 protected:
  OsdTest() : receiver_(ReceiverConfig{.disk = disk_.path()}) { osd::reset(); }
  ~OsdTest() override { osd::reset(); }

  const std::string& console() const { return receiver_.console(); }
  Receiver& receiver() { return receiver_; }

  // The region's pixel at (x, y), 0 for no region.
  static uint32_t region_pixel(uint16_t region, int x, int y) {
    const auto rect = osd::region_rect(region);
    if (!rect) return 0;
    return osd::region_pixels(region)[static_cast<std::size_t>(y) * rect->w + x];
  }

  // How many pixels of the region have the colour.
  static int count_pixels(uint16_t region, uint32_t colour) {
    int count = 0;
    for (uint32_t pixel : osd::region_pixels(region)) count += pixel == colour;
    return count;
  }

 private:
  ScratchFolder disk_;
  Receiver receiver_;
};

}  // namespace rcvemu::testing

#endif
