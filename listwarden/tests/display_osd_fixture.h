#ifndef LISTWARDEN_TESTS_DISPLAY_OSD_FIXTURE_H
#define LISTWARDEN_TESTS_DISPLAY_OSD_FIXTURE_H

// Tests of the windows on the emulator's OSD: a clean OSD and closed windows at the start.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "display/dialog_window.h"
#include "display/info_window.h"
#include "osd/osd.h"
#include "receiver.h"

class DisplayOsdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The OSD hands out its pixel boxes as plug-in memory, which needs a receiver.
    disk_ = std::filesystem::temp_directory_path() / ("display_osd_" + std::to_string(::getpid()));
    std::filesystem::create_directories(disk_);
    rcvemu::ReceiverConfig config;
    config.disk = disk_;
    receiver_ = std::make_unique<rcvemu::Receiver>(config);
    rcvemu::osd::reset();
    infoisActive = 0;
    showregion = 0;
    dialogisActive = -1;
    dialogregion = 0;
  }

  void TearDown() override {
    receiver_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(disk_, ignored);
  }

  // A region's pixels inside a box given in the region's coordinates.
  static std::vector<uint32_t> Box(uint16_t region, int x, int y, int w, int h) {
    const auto rect = rcvemu::osd::region_rect(region);
    const std::vector<uint32_t> all = rcvemu::osd::region_pixels(region);
    std::vector<uint32_t> box;
    if (!rect) return box;
    for (int r = y; r < y + h; ++r)
      for (int c = x; c < x + w; ++c) box.push_back(all[static_cast<size_t>(r) * rect->w + c]);
    return box;
  }

  // Number of pixels inside the box whose colour is exactly colour.
  static int Count(uint16_t region, int x, int y, int w, int h, uint32_t colour) {
    int n = 0;
    for (uint32_t p : Box(region, x, y, w, h)) n += p == colour;
    return n;
  }

  // Columns (region coordinates) that hold a pixel of the given colour inside the box.
  static std::pair<int, int> ColumnSpan(uint16_t region, int x, int y, int w, int h, uint32_t colour) {
    const std::vector<uint32_t> box = Box(region, x, y, w, h);
    int first = -1, last = -1;
    for (int c = 0; c < w; ++c)
      for (int r = 0; r < h; ++r)
        if (box[static_cast<size_t>(r) * w + c] == colour) {
          if (first < 0) first = x + c;
          last = x + c;
        }
    return {first, last};
  }

 private:
  std::filesystem::path disk_;
  std::unique_ptr<rcvemu::Receiver> receiver_;
};

#endif
