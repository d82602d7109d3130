// The scrambled mark (an amber padlock) and the two arrows beside the channel lines.

#include "artwork.h"
#include "shapes.h"

namespace imagegen {

// Paints each mark from back to front on a transparent canvas and flattens it last against
// kBackdrop. The padlock's body goes over the lower ends of its shackle, and the two arrows are
// the same triangle mirrored top to bottom.
Canvas draw_crypt_mark() {
  Canvas canvas(22, 22);
  // The difference leaves a closed ring 2.5 wide at the sides; the band below cuts off its rounded
  // bottom at y 11, behind the body.
  const Inside shackle = except(rounded_rect(5.5, 1, 16.5, 16, 5.5), rounded_rect(8, 3.5, 14, 16, 3));
  canvas.fill(both(rounded_rect(4.5, 0, 17.5, 12, 6.5), band(0, 11)), 0xFF101418);
  canvas.fill(both(shackle, band(0, 11)), 0xFFD9DFE6);
  canvas.fill(rounded_rect(2.5, 8.5, 19.5, 21.5, 3), 0xFF1A1206);
  canvas.fill(rounded_rect(3.5, 9.5, 18.5, 20.5, 2), vertical(9.5, 20.5, 0xFFF7CB5A, 0xFFC4851A));
  canvas.fill(either(circle(11, 14, 1.8), polygon({{10.2, 14}, {11.8, 14}, {12.3, 18}, {9.7, 18}})), 0xFF3A2606);
  canvas.flatten_onto(kBackdrop);
  return canvas;
}

Canvas draw_up_arrow() {
  Canvas canvas(15, 10);
  canvas.fill(polygon({{1, 9.5}, {14, 9.5}, {7.5, 1}}), 0xFFC8D0D8);
  canvas.flatten_onto(kBackdrop);
  return canvas;
}

Canvas draw_down_arrow() {
  Canvas canvas(15, 10);
  canvas.fill(polygon({{1, 0.5}, {14, 0.5}, {7.5, 9}}), 0xFFC8D0D8);
  canvas.flatten_onto(kBackdrop);
  return canvas;
}

}  // namespace imagegen
