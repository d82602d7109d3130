// Drawing handles the coverage runs of a compressed glyph whole; every glyph of every font the
// screens use, in white, black and a colour, over a varied plane and over an opaque background,
// gives the pixels that painting each coverage value one by one gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/font.h"
#include "display_fake_osd.h"
#include "display_test_fonts.h"

namespace {

// The reference: every coverage value of the glyph read in turn, a run's value repeated, and each
// pixel painted on its own.
void PaintOneByOne(std::vector<dword>& box, dword stride, dword xoff, const FontData* font, byte index, dword fg,
                   bool opaque) {
  const dword width = font->glyph[index][FONT_GLYPH_WIDTH], height = font->glyph[index][FONT_GLYPH_HEIGHT];
  const byte* next = font->bitmap + (index == 0 ? 0 : font->glyph[index][FONT_GLYPH_OFFSET]);
  const bool compressed = font->glyph[0][FONT_GLYPH_OFFSET] != 0;
  byte value = 0;
  dword pending = 0;
  for (dword r = 0; r < height; ++r)
    for (dword c = 0; c < width; ++c) {
      byte m;
      if (pending > 0) {
        --pending;
        m = value;
      } else {
        m = *next++;
        if (compressed && (m == 0 || m == 255)) {
          const byte count = *next++;
          value = m;
          pending = count > 0 ? count - 1u : 0;
        }
      }
      dword& pixel = box[r * stride + xoff + c];
      const dword alpha = fg & 0xFF000000u;
      if (m == 0) continue;
      if (m == 255) pixel = fg;
      else if (opaque) pixel = alpha | (dword)AlphaLUT[m][0] << 16 | (dword)AlphaLUT[m][1] << 8 | AlphaLUT[m][2];
      else pixel = alpha | FM_AlphaBlendRGB(m, fg, pixel, 1.0f);
    }
}

// A plane whose pixels differ from their neighbours, so a blend against the wrong pixel shows.
dword PlanePixel(dword x, dword y) { return 0x80000000u | (x * 2654435761u + y * 40503u) % 0x1000000u; }

// Draws text at (0, 0) and compares the plane with the reference drawn over the same plane.
void ExpectSamePixels(const FontData* font, const std::string& text, dword fg, dword bg) {
  const dword width = 24 * static_cast<dword>(text.size()) + 8, height = 40;
  FakeOsd osd(width, height, 0);
  for (dword y = 0; y < height; ++y)
    for (dword x = 0; x < width; ++x) osd.set(x, y, PlanePixel(x, y));
  const bool opaque = (bg & 0xFF000000u) != 0;
  FM_PutString(0, 0, 0, width - 1, text.c_str(), fg, bg, font, TRUNC_END, ALIGN_LEFT);
  ASSERT_EQ(osd.saves.size(), 1u) << text;
  const BoxCall saved = osd.saves[0];

  // The box as the drawing saved it: the plane, filled with the background where one is given.
  std::vector<dword> box(saved.w * saved.h);
  for (dword y = 0; y < saved.h; ++y)
    for (dword x = 0; x < saved.w; ++x)
      box[y * saved.w + x] = opaque && saved.x + x < width - 1 ? bg : PlanePixel(saved.x + x, saved.y + y);
  dword xoff = 0;
  for (const char ch : text) {
    const byte index = FM_CharToIndex(static_cast<byte>(ch));
    PaintOneByOne(box, saved.w, xoff, font, index, fg, opaque);
    xoff += font->glyph[index][FONT_GLYPH_WIDTH];
  }
  for (dword y = 0; y < saved.h; ++y)
    for (dword x = 0; x < saved.w; ++x)
      ASSERT_EQ(osd.at(saved.x + x, saved.y + y), box[y * saved.w + x])
          << "text \"" << text << "\" fg " << std::hex << fg << " bg " << bg << " at " << std::dec << x << "," << y;
}

TEST(DisplayGlyphRuns, EveryGlyphOfEveryFontGivesThePixelsOfPaintingOneByOne) {
  const FontData* const fonts[] = {&Arial_14_FontData, &Arial_10B_FontData, &Arial_17B_FontData};
  const dword colours[] = {0xFFFFFFFFu, 0xFF000000u, 0xFFF0C020u};
  const dword backgrounds[] = {0, 0xFF203040u};
  for (const FontData* font : fonts) {
    // Every valid character, a few per line so each line stays inside the working copy.
    std::vector<std::string> lines(1);
    for (int c = 0x20; c <= 0xFF; ++c) {
      if (!FM_isValidCharacter(static_cast<byte>(c))) continue;
      if (lines.back().size() == 8) lines.emplace_back();
      lines.back() += static_cast<char>(c);
    }
    for (const std::string& line : lines)
      for (dword fg : colours)
        for (dword bg : backgrounds) ExpectSamePixels(font, line, fg, bg);
  }
}

// Run lengths at their limits: 0 and 1 (one pixel), 2, a run that ends exactly at the glyph's end, one
// that would go past it.
TEST(DisplayGlyphRuns, RunsOfLengthZeroAndRunsPastTheGlyphEnd) {
  TestFont font(2, 2,
                {{'A', {3, 2, {255, 0, 0, 0, 255, 4}}},
                 {'B', {2, 2, {0, 2, 128, 255, 200}}},
                 {'D', {3, 2, {255, 2, 0, 1, 90, 0, 2}}},
                 {'C', {2, 3, {64, 0, 5}}}},
                true);
  for (const char* text : {"A", "B", "C", "D", "ABCDA", "CCB"}) ExpectSamePixels(font.get(), text, 0xFFF0E0D0u, 0);
}

}  // namespace
