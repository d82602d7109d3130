#ifndef RCVEMU_OSD_PIXEL_H
#define RCVEMU_OSD_PIXEL_H

// Arithmetic on 32-bit ARGB pixels (alpha in the top byte).

#include <cstdint>

namespace rcvemu::osd {

constexpr uint32_t channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// src over dst with the given weight 0..255 (255: src replaces dst), each of the four bytes.
constexpr uint32_t mix(uint32_t dst, uint32_t src, uint32_t weight) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t value = (channel(src, shift) * weight + channel(dst, shift) * (255 - weight) + 127) / 255;
    out |= value << shift;
  }
  return out;
}

// A region pixel composited over an opaque screen pixel by the region pixel's alpha.
constexpr uint32_t over(uint32_t screen, uint32_t pixel) { return mix(screen, pixel | 0xFF000000u, pixel >> 24); }

}  // namespace rcvemu::osd

#endif
