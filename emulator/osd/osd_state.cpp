// Shared helpers of the OSD calls: the state, region lookup with its console line, and clipping.

#include "osd/osd_state.h"

#include <algorithm>
#include <cstdio>

#include "receiver.h"

namespace rcvemu::osd::detail {

// The static is built on first use and shared by every caller, so changes made through the
// reference are seen by all of them.
OsdState& state() {
  static OsdState osd;
  return osd;
}

void report(std::string_view text) { rcvemu::console_write(text); }

Region* find_region(word region, const char* call) {
  // The range test must come before the lookup, since the number indexes an array of kLastRegion +
  // 1 entries.
  if (region >= kFirstRegion && region <= kLastRegion && state().regions[region].live) return &state().regions[region];
  char line[96];
  std::snprintf(line, sizeof line, "rcvemu: %s: no region %u\n", call, static_cast<unsigned>(region));
  report(line);
  return nullptr;
}

// With 64-bit arithmetic, the sum of two large dword values does not wrap. In a region 100 wide, x
// = 90 and w = 20 give x0 = 90 and x1 = 100, so 10 columns remain.
Rect clip_to_region(const Region& region, int64_t x, int64_t y, int64_t w, int64_t h) {
  const int64_t x0 = std::max<int64_t>(x, 0);
  const int64_t y0 = std::max<int64_t>(y, 0);
  const int64_t x1 = std::min<int64_t>(x + w, region.rect.w);
  const int64_t y1 = std::min<int64_t>(y + h, region.rect.h);
  if (w <= 0 || h <= 0 || x1 <= x0 || y1 <= y0) return {};
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

bool box_inside(const Region& region, int64_t x, int64_t y, int64_t w, int64_t h) {
  return w > 0 && h > 0 && x >= 0 && y >= 0 && x + w <= region.rect.w && y + h <= region.rect.h;
}

// The rectangle must already be clipped, as nothing is checked against the region here. An empty
// one from clip_to_region has height 0 and draws nothing.
void fill_rect(Region& region, const Rect& clipped, uint32_t colour) {
  for (int row = clipped.y; row < clipped.y + clipped.h; ++row) {
    auto first = region.pixels.begin() + static_cast<std::ptrdiff_t>(row) * region.rect.w + clipped.x;
    std::fill(first, first + clipped.w, colour);
  }
}

}  // namespace rcvemu::osd::detail
