// RCV_Osd_SaveBox and RCV_Osd_RestoreBox: a box of region pixels out to plug-in memory and back.

#include <cstdio>
#include <cstring>

#include "osd/osd_state.h"
#include "receiver.h"

namespace {

using rcvemu::osd::detail::find_region;
using rcvemu::osd::detail::Region;

// The box must lie wholly inside the region; the buffer is released with RCV_MemFree.
dword* emu_save_box(word number, dword x, dword y, dword w, dword h) {
  Region* region = find_region(number, "RCV_Osd_SaveBox");
  if (region == nullptr) return nullptr;
  if (!rcvemu::osd::detail::box_inside(*region, x, y, w, h)) {
    char line[128];
    std::snprintf(line, sizeof line, "rcvemu: RCV_Osd_SaveBox: box %ux%u at (%u, %u) leaves region %u\n",
                  static_cast<unsigned>(w), static_cast<unsigned>(h), static_cast<unsigned>(x),
                  static_cast<unsigned>(y), static_cast<unsigned>(number));
    rcvemu::osd::detail::report(line);
    return nullptr;
  }
  auto* box = static_cast<dword*>(rcvemu::allocate_plugin_memory(static_cast<std::size_t>(w) * h * sizeof(dword)));
  if (box == nullptr) return nullptr;
  for (dword row = 0; row < h; ++row)
    std::memcpy(box + static_cast<std::size_t>(row) * w, &region->at(static_cast<int>(x), static_cast<int>(y + row)),
                w * sizeof(dword));
  return box;
}

// Writes back the part of the box that lies inside the region.
void emu_restore_box(word number, dword x, dword y, dword w, dword h, const dword* pixels) {
  Region* region = find_region(number, "RCV_Osd_RestoreBox");
  if (region == nullptr || pixels == nullptr) return;
  const rcvemu::osd::Rect inside = rcvemu::osd::detail::clip_to_region(*region, x, y, w, h);
  for (int row = inside.y; row < inside.y + inside.h; ++row) {
    const dword* source = pixels + static_cast<std::size_t>(row - y) * w + (inside.x - x);
    std::memcpy(&region->at(inside.x, row), source, static_cast<std::size_t>(inside.w) * sizeof(dword));
  }
}

}  // namespace

extern "C" {
dword* (*RCV_Osd_SaveBox)(word region, dword x, dword y, dword w, dword h) = &emu_save_box;
void (*RCV_Osd_RestoreBox)(word region, dword x, dword y, dword w, dword h, const dword* pixels) = &emu_restore_box;
}
