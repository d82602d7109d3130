// The info window's background: a dark, slightly translucent blue-grey body in a clear light frame,
// a light header strip (for the dark "Lernmodus" label), a softly lit title area and a hairline
// above the footer numbers.

#include "artwork.h"
#include "shapes.h"

namespace imagegen {

namespace {
constexpr double kW = 540, kH = 360;
constexpr double kHeaderEnd = 21;
}  // namespace

Canvas draw_info_background() {
  Canvas canvas(540, 360);
  const Inside outer = rounded_rect(0, 0, kW, kH, 10);
  const Inside frame = rounded_rect(1, 1, kW - 1, kH - 1, 9);
  const Inside body = rounded_rect(3, 3, kW - 3, kH - 3, 7);
  canvas.fill(except(outer, frame), 0xFF0A0E13);
  canvas.fill(except(frame, body), 0xFF7A90A8);
  canvas.fill(except(body, band(0, kHeaderEnd + 1)),
              vertical(kHeaderEnd, kH, argb(kBodyAlpha, kBodyTop), argb(kBodyAlpha, kBodyBottom)));
  canvas.fill(both(body, band(0, kHeaderEnd)), vertical(3, kHeaderEnd, 0xFFBCC9D6, 0xFF98A9BB));
  canvas.fill(both(body, band(kHeaderEnd, kHeaderEnd + 1)), 0xFF55697F);
  // The title area: a glow that fades into the body.
  canvas.fill(both(body, band(kHeaderEnd + 1, 100)), vertical(kHeaderEnd + 1, 100, 0x3C7090B8, 0x007090B8));
  canvas.fill(rounded_rect(24, 333, kW - 24, 334, 0), 0x668FA5BD);
  return canvas;
}

}  // namespace imagegen
