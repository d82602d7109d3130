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

// An opaque colour painted with the given weight 0..255 over a pixel that may itself be
// translucent: straight (not premultiplied) alpha, as regions hold it.
constexpr uint32_t paint_over(uint32_t dst, uint32_t colour, uint32_t weight) {
  const uint32_t dstAlpha = dst >> 24;
  const uint32_t keep = dstAlpha * (255 - weight);  // the destination's share, scaled by 255
  const uint32_t outAlpha255 = weight * 255 + keep;
  if (outAlpha255 == 0) return 0;
  uint32_t out = ((outAlpha255 + 127) / 255) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t value = (channel(colour, shift) * weight * 255 + channel(dst, shift) * keep + outAlpha255 / 2) / outAlpha255;
    out |= value << shift;
  }
  return out;
}

// A region pixel composited over an opaque screen pixel by the region pixel's alpha.
constexpr uint32_t over(uint32_t screen, uint32_t pixel) { return mix(screen, pixel | 0xFF000000u, pixel >> 24); }

}  // namespace rcvemu::osd

#endif
