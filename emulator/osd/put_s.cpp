// RCV_Osd_PutS: one line of system text in a field from x to maxX (exclusive), clipped to the region.

#include <string>

#include "osd/osd_state.h"
#include "osd/pixel.h"
#include "osd/text_face.h"

namespace {

using rcvemu::osd::GlyphBitmap;
using rcvemu::osd::detail::Region;

enum Align : uint8_t { kLeft = 0, kCentre = 1, kRight = 2 };

// With dotted set, a text too wide for its field loses characters at its end and ends in "...".
std::string fit_text(std::string text, int field, bool dotted) {
  // Without dotted the text stays whole, and draw_glyph cuts it at the field's edge instead.
  if (!dotted || rcvemu::osd::text_width(text) <= field) return text;
  // The dots come out of the same budget: in a field of 100 with dots 12 wide, the kept text may
  // take 88. If even the dots do not fit, the text empties and "..." alone is returned.
  const int dots = rcvemu::osd::text_width("...");
  while (!text.empty() && rcvemu::osd::text_width(text) + dots > field) text.pop_back();
  return text + "...";
}

int left_edge(int x, int maxX, int width, uint8_t align) {
  // A text that fills or overflows its field starts at x whatever the alignment, so its beginning
  // stays visible and the cut falls at its end.
  if (width >= maxX - x) return x;
  // For x 10, maxX 110 and width 41 the text starts at 10 + 59 / 2 = 39; the odd pixel goes to the
  // right.
  if (align == kCentre) return x + (maxX - x - width) / 2;
  if (align == kRight) return maxX - width;
  return x;
}

void draw_glyph(Region& region, const GlyphBitmap& glyph, int penX, int baseline, int maxX, dword colour) {
  const int right = std::min(maxX, region.rect.w);
  for (int row = 0; row < glyph.rows; ++row) {
    // glyph.top counts upwards while y grows downwards: with baseline 20 and top 12, row 0 lands
    // on y 8.
    const int y = baseline - glyph.top + row;
    if (y < 0 || y >= region.rect.h) continue;
    for (int col = 0; col < glyph.width; ++col) {
      const int x = penX + glyph.left + col;
      const uint32_t coverage = glyph.coverage[row * glyph.pitch + col];
      if (x < 0 || x >= right || coverage == 0) continue;
      // The colour's alpha scales the coverage: 128 at alpha 128 gives a weight of 64.
      const uint32_t weight = coverage * (colour >> 24) / 255;
      region.at(x, y) = rcvemu::osd::paint_over(region.at(x, y), colour, weight);
    }
  }
}

void emu_put_s(word number, dword x, dword y, dword maxX, const char* text, dword fg, dword bg, byte fontType,
               byte fontSize, byte dotted, byte align) {
  Region* region = rcvemu::osd::detail::find_region(number, "RCV_Osd_PutS");
  rcvemu::osd::TextMetrics metrics;
  // After this check left < right holds, and x is known to be small enough for the cast to int.
  if (region == nullptr || text == nullptr || x >= maxX || x >= static_cast<dword>(region->rect.w)) return;
  // The face must be selected before fit_text and text_width run, since they measure in the
  // selected face.
  if (!rcvemu::osd::select_text_face(fontType != 0, fontSize, metrics)) return;
  const int left = static_cast<int>(x);
  // Fitting and alignment use the visible field: with maxX 400 in a region 300 wide, right-aligned
  // text ends at 300.
  const int right = static_cast<int>(std::min<dword>(maxX, static_cast<dword>(region->rect.w)));
  const std::string line = fit_text(text, right - left, dotted != 0);
  // The fill spans the whole field, not just the text, and comes first because the glyphs are
  // blended over what is there.
  if ((bg >> 24) != 0) rcvemu::osd::detail::fill_rect(*region, rcvemu::osd::detail::clip_to_region(*region, left, y, right - left, metrics.lineHeight), bg);
  int pen = left_edge(left, right, rcvemu::osd::text_width(line), align);
  const int baseline = static_cast<int>(y) + metrics.ascender;
  GlyphBitmap glyph;
  for (char c : line) {
    // A character without a glyph is skipped without moving the pen, which matches how text_width
    // counts it.
    if (!rcvemu::osd::load_text_glyph(static_cast<uint8_t>(c), glyph)) continue;
    draw_glyph(*region, glyph, pen, baseline, right, fg);
    pen += glyph.advance;
    if (pen >= right) break;
  }
}

}  // namespace

extern "C" {
void (*RCV_Osd_PutS)(word region, dword x, dword y, dword maxX, const char* text, dword fg, dword bg, byte fontType,
                     byte fontSize, byte dotted, byte align) = &emu_put_s;
}
