// The anti-aliased painter of the image sources.

#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace imagegen {

namespace {
// Paints by coverage: fill counts how many sample points of a pixel lie in the shape, stamp takes
// the coverage from a bitmap, and both scale the colour's alpha by it before blend lays the result
// over the pixel. Later calls cover earlier ones, so the order of painting matters. flatten_onto
// reduces alpha to 0 or 255 and so belongs after the last painting call.
constexpr int kSamples = 4;

uint32_t byte_of(uint32_t value, int shift) { return (value >> shift) & 0xFF; }
}  // namespace

Canvas::Canvas(int width, int height, uint32_t background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, background) {}

// Straight (non-premultiplied) "over" of colour with the given weight 0..255.
void Canvas::blend(int x, int y, uint32_t colour, uint32_t weight) {
  uint32_t& dst = pixels_[static_cast<std::size_t>(y) * width_ + x];
  const double a = weight / 255.0;
  const double da = byte_of(dst, 24) / 255.0;
  const double outA = a + da * (1 - a);
  // Nothing on either layer: the pixel stays as it is, and the division below never sees a zero.
  if (outA <= 0) return;
  uint32_t out = static_cast<uint32_t>(std::lround(outA * 255)) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    // Dividing by outA takes the alpha weighting out again: over an empty pixel (da = 0) the
    // colour keeps its full value and only the alpha is reduced.
    const double value = (byte_of(colour, shift) * a + byte_of(dst, shift) * da * (1 - a)) / outA;
    out |= static_cast<uint32_t>(std::clamp<long>(std::lround(value), 0, 255)) << shift;
  }
  dst = out;
}

void Canvas::fill(const Inside& shape, const Paint& paint) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          if (shape(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples)) ++hits;
      if (hits == 0) continue;
      const uint32_t colour = paint(x + 0.5, y + 0.5);
      // An opaque colour with 8 of 16 samples inside gets weight 255 * 8 / 16 = 127.
      blend(x, y, colour, byte_of(colour, 24) * hits / (kSamples * kSamples));
    }
  }
}

void Canvas::fill(const Inside& shape, uint32_t colour) {
  fill(shape, [colour](double, double) { return colour; });
}

void Canvas::stamp(int x, int y, int width, int rows, int pitch, const uint8_t* coverage, uint32_t colour) {
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < width; ++col) {
      const int px = x + col, py = y + row;
      const uint32_t value = coverage[row * pitch + col];
      if (px >= 0 && py >= 0 && px < width_ && py < height_ && value != 0)
        blend(px, py, colour, byte_of(colour, 24) * value / 255);
    }
}

void Canvas::flatten_onto(uint32_t backdrop) {
  for (uint32_t& pixel : pixels_) {
    const uint32_t alpha = byte_of(pixel, 24);
    // Alpha 95 clears the pixel completely; alpha 128 gives about half backdrop and half pixel,
    // and the OR makes it opaque.
    pixel = alpha < 96 ? 0 : (lerp(backdrop, pixel, alpha / 255.0) | 0xFF000000u);
  }
}

uint32_t argb(uint32_t alpha, uint32_t rgb) { return (alpha << 24) | (rgb & 0xFFFFFF); }

uint32_t lerp(uint32_t from, uint32_t to, double t) {
  t = std::clamp(t, 0.0, 1.0);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // The cast to double lets the difference go negative when the byte falls from one colour to
    // the other.
    const double value = byte_of(from, shift) + (static_cast<double>(byte_of(to, shift)) - byte_of(from, shift)) * t;
    out |= static_cast<uint32_t>(std::lround(value)) << shift;
  }
  return out;
}

Paint vertical(double top, double bottom, uint32_t from, uint32_t to) {
  return [=](double, double y) { return lerp(from, to, (y - top) / (bottom - top)); };
}

}  // namespace imagegen
