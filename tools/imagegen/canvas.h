#ifndef IMAGEGEN_CANVAS_H
#define IMAGEGEN_CANVAS_H

// A small anti-aliased painter: shapes are inside-tests on continuous coordinates (pixel centres at
// x + 0.5), sampled 4 x 4 per pixel and blended over what is already painted.

#include <cstdint>
#include <functional>
#include <vector>

namespace imagegen {

using Inside = std::function<bool(double x, double y)>;
using Paint = std::function<uint32_t(double x, double y)>;

class Canvas {
 public:
  Canvas(int width, int height, uint32_t background = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint32_t>& pixels() const { return pixels_; }
  uint32_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

  // Paints the shape with the paint's colour (its alpha times the shape's coverage) over the canvas.
  void fill(const Inside& shape, const Paint& paint);
  void fill(const Inside& shape, uint32_t colour);
  // Draws an 8-bit coverage bitmap (e.g. a rendered glyph) at (x, y) in the colour.
  void stamp(int x, int y, int width, int rows, int pitch, const uint8_t* coverage, uint32_t colour);

  // For 16-bit images with one alpha bit: pixels mostly covered become opaque, blended over the
  // backdrop they will sit on; the rest become transparent.
  void flatten_onto(uint32_t backdrop);

 private:
  void blend(int x, int y, uint32_t colour, uint32_t weight);

  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

// Colour helpers.
uint32_t argb(uint32_t alpha, uint32_t rgb);
uint32_t lerp(uint32_t from, uint32_t to, double t);  // every byte, t clamped to 0..1
Paint vertical(double top, double bottom, uint32_t from, uint32_t to);

}  // namespace imagegen

#endif
