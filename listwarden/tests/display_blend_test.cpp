// Blending of one colour byte, of a colour, and the table built for an opaque background.

#include <gtest/gtest.h>

#include <cstring>

#include "display/font.h"
#include "support/literal_blend.h"

namespace {

struct BlendCase {
  byte coverage, fg, bg;
  float intensity;
  byte expected;
};

TEST(DisplayBlend, ByteArithmetic) {
  const BlendCase cases[] = {
      {0, 200, 17, 3.0f, 17},     // no coverage: the background, whatever the intensity
      {255, 200, 17, 0.0f, 200},  // full coverage: the foreground, whatever the intensity
      {128, 255, 0, 1.0f, 127},   // 128 * 255 / 256, not / 255 (which would give 128)
      {254, 255, 255, 1.0f, 254}, // (1 * 255 + 254 * 255) >> 8: white over white loses one step
      {1, 0, 255, 1.0f, 253},     // 254 * 255 >> 8
      {128, 255, 0, 0.5f, 63},    // 127 * 0.5 = 63.5, truncated
      {128, 255, 0, 2.0f, 254},   // 127 * 2
      {128, 255, 0, 2.1f, 255},   // 266.7: 256 or more becomes 255
      {128, 255, 0, -1.0f, 255},  // negative, read as unsigned, becomes 255
      {128, 255, 0, -0.001f, 0},  // -0.127 truncates to 0
      {128, 0, 0, -5.0f, 0},      // 0 times anything
  };
  for (const BlendCase& c : cases) {
    EXPECT_EQ(FM_AlphaBlend(c.coverage, c.fg, c.bg, c.intensity), c.expected)
        << "coverage " << int(c.coverage) << " fg " << int(c.fg) << " bg " << int(c.bg) << " x" << c.intensity;
  }
}

TEST(DisplayBlend, ColourBlendsEachChannelAndDropsAlpha) {
  // Red 255 over 0 (127), green 0 over 255 (127 * 255 >> 8 = 126), blue 0x80 over 0x80 (127).
  EXPECT_EQ(FM_AlphaBlendRGB(128, 0xFFFF0080u, 0xFF00FF80u, 1.0f), 0x007F7E7Fu);
  EXPECT_EQ(FM_AlphaBlendRGB(255, 0xFF123456u, 0xFF000000u, 1.0f), 0x00123456u);
  EXPECT_EQ(FM_AlphaBlendRGB(0, 0xFF123456u, 0x80ABCDEFu, 1.0f), 0x00ABCDEFu);
}

TEST(DisplayBlend, TableHoldsEveryCoverageBelowFull) {
  std::memset(AlphaLUT, 0x5A, sizeof AlphaLUT);
  FM_InitAlphaLUT(0xFFFF8000u, 0xFF0000FFu, 1.0f);
  EXPECT_EQ(AlphaLUT[0][0], 0x00);
  EXPECT_EQ(AlphaLUT[0][2], 0xFF);
  EXPECT_EQ(AlphaLUT[128][0], 127);
  EXPECT_EQ(AlphaLUT[128][1], 64);  // 128 * 128 >> 8
  EXPECT_EQ(AlphaLUT[128][2], 126);  // 127 * 255 >> 8
  EXPECT_EQ(AlphaLUT[254][0], 253);  // 254 * 255 >> 8
  // Entry 255 is never written: full coverage takes the foreground colour itself.
  EXPECT_EQ(AlphaLUT[255][0], 0x5A);
}

// Intensity 1.0 is blended in integers: every coverage value over every pair of colour bytes gives
// what the float blend gives, so no glyph in any colour can differ, in the table or pixel by pixel.
TEST(DisplayBlend, UnitIntensityMatchesTheFloatBlendEverywhere) {
  long differences = 0, colourDifferences = 0;
  for (int m = 0; m <= 255; ++m)
    for (int fg = 0; fg <= 255; ++fg)
      for (int bg = 0; bg <= 255; ++bg) {
        const dword literal = listwarden::literal::AlphaBlend((byte)m, (byte)fg, (byte)bg, 1.0f);
        differences += FM_AlphaBlend((byte)m, (byte)fg, (byte)bg, 1.0f) != literal;
        // The packed colour blend, with the pair in red and blue and swapped in green.
        const dword swapped = listwarden::literal::AlphaBlend((byte)m, (byte)bg, (byte)fg, 1.0f);
        const dword fgColour = 0xFF000000u | (dword)fg << 16 | (dword)bg << 8 | (dword)fg;
        const dword bgColour = 0x80000000u | (dword)bg << 16 | (dword)fg << 8 | (dword)bg;
        colourDifferences += FM_AlphaBlendRGBUnit((byte)m, fgColour, bgColour) != (literal << 16 | swapped << 8 | literal);
      }
  EXPECT_EQ(differences, 0);
  EXPECT_EQ(colourDifferences, 0);

  const dword colours[] = {0xFFFFFFE0u, 0xFF181818u, 0xFF7F7F7Fu, 0x00000000u, 0xFF10205Au, 0x80FF0000u, 0xFFFFFFFFu};
  byte plain[256][3];
  for (dword fg : colours)
    for (dword bg : colours) {
      FM_InitAlphaLUT(fg, bg, 1.0f);
      listwarden::literal::InitAlphaLUT(plain, fg, bg, 1.0f);
      EXPECT_EQ(std::memcmp(AlphaLUT, plain, 255 * 3), 0) << std::hex << fg << " over " << bg;
      for (int m = 0; m <= 255; ++m) {
        EXPECT_EQ(FM_AlphaBlendRGBUnit((byte)m, fg, bg), listwarden::literal::AlphaBlendRGB((byte)m, fg, bg, 1.0f));
        EXPECT_EQ(FM_AlphaBlendRGB((byte)m, fg, bg, 1.0f), FM_AlphaBlendRGBUnit((byte)m, fg, bg));
      }
    }
}

// Only exactly 1.0 takes the integer path; its neighbours still scale.
TEST(DisplayBlend, OnlyExactlyOneIsUnit) {
  EXPECT_TRUE(FM_IsUnitIntensity(1.0f));
  EXPECT_FALSE(FM_IsUnitIntensity(0.99999994f));
  EXPECT_FALSE(FM_IsUnitIntensity(1.0000001f));
  EXPECT_FALSE(FM_IsUnitIntensity(-1.0f));
  EXPECT_EQ(FM_AlphaBlend(128, 255, 255, 1.0000001f), 254);  // 254.00003 truncates to 254
  EXPECT_EQ(FM_AlphaBlend(128, 255, 255, 1.01f), 255);       // 256.5: out of range
}

}  // namespace
