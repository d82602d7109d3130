// The highlighted button and the key hints: raised key caps with a light symbol, and the red key.

#include "artwork.h"
#include "shapes.h"

namespace imagegen {

namespace {
// Builds the button, the key caps and the red key from stacked shapes, each slightly smaller than
// the one beneath so that a rim of it stays visible. key_cap returns its cap unflattened: the key
// functions add their symbol first and call flatten_onto last, so soft symbol edges mix with the
// cap and not with the backdrop.
constexpr uint32_t kSymbol = 0xFFF2F4F6;
}

Canvas key_cap(int width, int height) {
  Canvas canvas(width, height);
  const double w = width, h = height;
  canvas.fill(rounded_rect(0, 0, w, h, 4), 0xFF0B1015);
  canvas.fill(rounded_rect(1, 1, w - 1, h - 1, 3), 0xFF9AADC0);
  // The face begins one row below the light layer but shares its other sides, which leaves a light
  // line along the top.
  canvas.fill(rounded_rect(1, 2, w - 1, h - 1, 3), vertical(2, h - 1, 0xFF687B90, 0xFF3F4D5E));
  return canvas;
}

Canvas draw_select_button() {
  Canvas canvas(100, 25);
  canvas.fill(rounded_rect(0, 0, 100, 25, 5), 0xFF0B1015);
  canvas.fill(rounded_rect(1, 1, 99, 24, 4), vertical(1, 24, 0xFFF6F8FA, 0xFFC3CEDA));
  canvas.fill(rounded_rect(2, 13, 98, 23, 3), 0x18000000);
  canvas.flatten_onto(kBackdrop);
  return canvas;
}

Canvas draw_play_key() {
  Canvas canvas = key_cap(39, 20);
  canvas.fill(polygon({{15, 4.5}, {15, 15.5}, {25, 10}}), kSymbol);
  canvas.flatten_onto(kBackdrop);
  return canvas;
}

Canvas draw_next_key() {
  Canvas canvas = key_cap(23, 20);
  canvas.fill(either(polygon({{5, 5}, {5, 15}, {13, 10}}), rounded_rect(14, 5, 17, 15, 0.5)), kSymbol);
  canvas.flatten_onto(kBackdrop);
  return canvas;
}

Canvas draw_exit_key() {
  Canvas canvas = key_cap(39, 20);
  draw_label(canvas, "EXIT", 19.5, 14, 10, kSymbol);
  canvas.flatten_onto(kBackdrop);
  return canvas;
}

Canvas draw_red_key() {
  Canvas canvas(18, 18);
  canvas.fill(circle(9, 9, 9), 0xFF0B1015);
  canvas.fill(circle(9, 9, 8), vertical(1, 17, 0xFFF06A6A, 0xFFA81C1C));
  // The intersection clips the highlight, whose top at y 1.5 would otherwise pass the inner
  // circle's top at 2.5.
  canvas.fill(both(circle(9, 9, 6.5), circle(7.5, 6, 4.5)), 0x50FFFFFF);
  canvas.flatten_onto(kBackdrop);
  return canvas;
}

}  // namespace imagegen
