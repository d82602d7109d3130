// Character coverage, measuring, and the widths of the three built-in fonts.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "display/font.h"

namespace {

// Codes 0x20 to 0x7E map to code - 32, and 0xA0 onwards to code - 65, closing the gap between
// them: 0xC4 is 196 - 65 = 131. Characters without a glyph also give 0, the index of the space, so
// validity has to be asked separately.
TEST(DisplayMeasure, CharacterToGlyphIndex) {
  const struct {
    byte ch;
    bool valid;
    byte index;
  } cases[] = {{0x00, false, 0}, {0x1F, false, 0}, {0x20, true, 0},    {0x41, true, 33},  {0x7E, true, 94},
               {0x7F, false, 0}, {0x86, false, 0}, {0x9F, false, 0},   {0xA0, true, 95},  {0xC4, true, 131},
               {0xFF, true, 190}};
  for (const auto& c : cases) {
    EXPECT_EQ(FM_isValidCharacter(c.ch), c.valid) << int(c.ch);
    EXPECT_EQ(FM_CharToIndex(c.ch), c.index) << int(c.ch);
  }
}

TEST(DisplayMeasure, WidthAndHeightSkipCharactersWithoutGlyph) {
  const FontData& f = Arial_14_FontData;
  // The literal is split before the b because b is a hex digit and would otherwise become part of
  // the escape.
  EXPECT_EQ(FM_GetStringWidth("ab", &f), FM_GetStringWidth("a\x7F\x1F\x9F" "b", &f));
  EXPECT_EQ(FM_GetStringWidth("00", &f), 22u);
  // One character with a glyph is enough for the full font height; with none the height is 0.
  EXPECT_EQ(FM_GetStringHeight("a\x86", &f), 22u);
  EXPECT_EQ(FM_GetStringHeight("\x86\x87", &f), 0u);
  EXPECT_EQ(FM_GetStringWidth("\x86\x87", &f), 0u);

  // The glyph table is still filled in, so the zeros below come from the missing bitmap alone.
  FontData noBitmap = f;
  noBitmap.bitmap = nullptr;
  // The casts give both list entries one type; a bare nullptr would leave the loop's list without
  // a common one.
  for (const FontData* font : {static_cast<const FontData*>(nullptr), static_cast<const FontData*>(&noBitmap)}) {
    EXPECT_EQ(FM_GetStringWidth("abc", font), 0u);
    EXPECT_EQ(FM_GetStringHeight("abc", font), 0u);
  }
  EXPECT_EQ(FM_GetStringWidth(nullptr, &f), 0u);
  EXPECT_EQ(FM_GetStringWidth("", &f), 0u);
  EXPECT_EQ(FM_GetStringHeight("", &f), 0u);
}

struct FontFacts {
  const char* name;
  const FontData* font;
  const byte* bitmap;
  dword height, minWidth, maxWidth;
  std::vector<std::pair<byte, dword>> telling;
};

TEST(DisplayMeasure, BuiltInFontsHaveTheirTellingWidths) {
  const FontFacts fonts[] = {
      {"14", &Arial_14_FontData, Arial_14_Bitmap, 22, 4, 19,
       {{' ', 5}, {'0', 11}, {'1', 11}, {'7', 11}, {'9', 11}, {'i', 4}, {'m', 16}, {'W', 19}}},
      {"10B", &Arial_10B_FontData, Arial_10B_Bitmap, 16, 3, 13,
       {{' ', 4}, {'0', 7}, {'4', 7}, {'9', 7}, {'\'', 3}, {'W', 13}}},
      {"17B", &Arial_17B_FontData, Arial_17B_Bitmap, 27, 5, 23,
       {{' ', 6}, {'0', 13}, {'3', 13}, {'9', 13}, {'i', 7}, {'W', 21}, {0xC6, 23}}},
  };
  for (const FontFacts& facts : fonts) {
    SCOPED_TRACE(facts.name);
    const FontData& f = *facts.font;
    EXPECT_EQ(f.bitmap, facts.bitmap);
    // A first offset other than 0 marks a font as compressed, so 0 here means one coverage byte
    // per pixel.
    EXPECT_EQ(f.glyph[0][FONT_GLYPH_OFFSET], 0u) << "stored plain";
    for (const auto& [ch, width] : facts.telling) EXPECT_EQ(f.glyph[FM_CharToIndex(ch)][0], width) << int(ch);
    // Sums up width times height of the glyphs so far. In the 14 font the space takes 5 * 22 = 110
    // bytes, so glyph 1 must start at 110.
    dword offset = 0;
    for (int i = 0; i < FONT_GLYPHS; ++i) {
      EXPECT_GE(f.glyph[i][FONT_GLYPH_WIDTH], facts.minWidth) << i;
      EXPECT_LE(f.glyph[i][FONT_GLYPH_WIDTH], facts.maxWidth) << i;
      EXPECT_EQ(f.glyph[i][FONT_GLYPH_HEIGHT], facts.height) << i;
      if (i > 0) EXPECT_EQ(f.glyph[i][FONT_GLYPH_OFFSET], offset) << "glyphs follow one another, " << i;
      offset += f.glyph[i][FONT_GLYPH_WIDTH] * f.glyph[i][FONT_GLYPH_HEIGHT];
    }
  }
}

}  // namespace
