// Filled boxes: RCV_Osd_FillBox and RCV_Osd_Draw3dBoxFill, clipped to the region.

#include "osd/osd_state.h"

namespace {

using rcvemu::osd::detail::clip_to_region;
using rcvemu::osd::detail::fill_rect;
using rcvemu::osd::detail::find_region;
using rcvemu::osd::detail::Region;

void fill(Region& region, int64_t x, int64_t y, int64_t w, int64_t h, dword colour) {
  fill_rect(region, clip_to_region(region, x, y, w, h), colour);
}

void emu_fill_box(word number, dword x, dword y, dword w, dword h, dword colour) {
  if (Region* region = find_region(number, "RCV_Osd_FillBox")) fill(*region, x, y, w, h, colour);
}

// A one-pixel frame: frame1 on the top and left edges (the light side), frame2 on the bottom and
// right edges, fill inside. Boxes too small for a frame are filled with frame1.
void emu_draw_3d_box_fill(word number, dword x, dword y, dword w, dword h, dword frame1, dword frame2, dword inner) {
  Region* region = find_region(number, "RCV_Osd_Draw3dBoxFill");
  if (region == nullptr || w == 0 || h == 0) return;
  if (w < 3 || h < 3) {
    fill(*region, x, y, w, h, frame1);
    return;
  }
  const int64_t left = x, top = y, right = left + w - 1, bottom = top + h - 1;
  fill(*region, left + 1, top + 1, w - 2, h - 2, inner);
  fill(*region, left, top, w, 1, frame1);
  fill(*region, left, top, 1, h, frame1);
  fill(*region, left + 1, bottom, w - 1, 1, frame2);
  fill(*region, right, top + 1, 1, h - 1, frame2);
}

}  // namespace

extern "C" {
void (*RCV_Osd_FillBox)(word region, dword x, dword y, dword w, dword h, dword colour) = &emu_fill_box;
void (*RCV_Osd_Draw3dBoxFill)(word region, dword x, dword y, dword w, dword h, dword frame1, dword frame2,
                              dword fill) = &emu_draw_3d_box_fill;
}
