#ifndef RCVEMU_OSD_OSD_STATE_H
#define RCVEMU_OSD_OSD_STATE_H

// The OSD's state behind the RCV_Osd_ calls: the regions, the counters and the last synced screen.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "osd/osd.h"
#include "platform/rcv_api.h"

namespace rcvemu::osd::detail {

struct Region {
  bool live = false;
  Rect rect;
  uint64_t order = 0;  // creation sequence: regions are composited by it
  std::vector<uint32_t> pixels;

  uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * rect.w + x]; }
};

struct OsdState {
  std::array<Region, kLastRegion + 1> regions;
  uint64_t nextOrder = 1;
  uint64_t generation = 0;
  std::vector<uint32_t> synced;  // the screen at the last RCV_Osd_Sync that changed it
  int exitNormal = 0;
  int enterNormal = 0;
  SysOsdState sysOsd;
};

OsdState& state();

// The live region with that number, or null with a console line naming the call.
Region* find_region(word region, const char* call);

void report(std::string_view text);

// The part of the box (x, y, w, h) inside the region, in region coordinates; w or h 0 when none.
Rect clip_to_region(const Region& region, int64_t x, int64_t y, int64_t w, int64_t h);
// True when the box lies wholly inside the region and is not empty.
bool box_inside(const Region& region, int64_t x, int64_t y, int64_t w, int64_t h);

// The screen with no region on it: the picture alone.
std::vector<uint32_t> picture_screen();

void fill_rect(Region& region, const Rect& clipped, uint32_t colour);

// Writes the region's entry of the firmware's region table (all zero for a region not in use).
void update_region_table(word number);
void clear_region_table();

}  // namespace rcvemu::osd::detail

#endif
