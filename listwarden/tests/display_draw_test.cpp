// Drawing one line, pixel by pixel, on a tiny synthetic font over a fake pixel plane.

#include <gtest/gtest.h>

#include <string>

#include "display/font.h"
#include "display_fake_osd.h"
#include "display_test_fonts.h"

namespace {

constexpr dword kBack = 0x80102030u;  // the plane's pixels; alpha 0x80 so that a lost alpha shows
constexpr dword kFg = 0xFFF0E0D0u;

// 'A': 3 x 2 with full, half and no coverage; every other glyph 2 x 2 and empty.
TestFont AFont() { return TestFont(2, 2, {{'A', {3, 2, {255, 128, 0, 0, 64, 255}}}}); }

dword Blend(byte m, dword fg, dword bg) { return (fg & 0xFF000000u) | FM_AlphaBlendRGB(m, fg, bg, 1.0f); }

TEST(DisplayDraw, GlyphBlendsIntoThePlane) {
  FakeOsd osd(40, 8, kBack);
  TestFont font = AFont();
  FM_PutString(0, 5, 2, 39, "A", kFg, 0, font.get(), TRUNC_END, ALIGN_LEFT);
  ASSERT_EQ(osd.saves.size(), 1u);
  EXPECT_EQ(osd.saves[0].x, 5u);
  EXPECT_EQ(osd.saves[0].w, 4u);  // width + 1
  EXPECT_EQ(osd.saves[0].h, 3u);  // height + 1
  EXPECT_EQ(osd.at(5, 2), kFg);
  EXPECT_EQ(osd.at(6, 2), Blend(128, kFg, kBack));
  EXPECT_EQ(osd.at(7, 2), kBack);  // no coverage: left alone, alpha too
  EXPECT_EQ(osd.at(6, 3), Blend(64, kFg, kBack));
  EXPECT_EQ(osd.at(7, 3), kFg);
  EXPECT_EQ(osd.frees, 1);
  EXPECT_TRUE(osd.fills.empty());
}

TEST(DisplayDraw, OpaqueBackgroundFillsTheFieldAndBlendsOverIt) {
  FakeOsd osd(40, 8, kBack);
  TestFont font = AFont();
  const dword bg = 0xFF000080u;
  FM_PutString(0, 5, 2, 30, "A", kFg, bg, font.get(), TRUNC_END, ALIGN_RIGHT);
  ASSERT_EQ(osd.fills.size(), 1u);
  EXPECT_EQ(osd.fills[0].x, 5u);
  EXPECT_EQ(osd.fills[0].w, 25u);  // maxX - x
  EXPECT_EQ(osd.fills[0].h, 3u);
  EXPECT_EQ(osd.at(5, 2), bg);
  EXPECT_EQ(osd.at(27, 2), kFg);  // right-aligned: 30 - 3
  EXPECT_EQ(osd.at(28, 2), Blend(128, kFg, bg));
}

TEST(DisplayDraw, ControlBytesLeaveNoGap) {
  FakeOsd osd(40, 8, kBack);
  TestFont font = AFont();
  FM_PutString(0, 0, 0, 39, "A\x7F\x85\x9F" "A", kFg, 0, font.get(), TRUNC_END, ALIGN_LEFT);
  ASSERT_EQ(osd.saves.size(), 1u);
  EXPECT_EQ(osd.saves[0].w, 7u);
  EXPECT_EQ(osd.at(3, 0), kFg);
  EXPECT_EQ(osd.at(5, 1), kFg);
}

TEST(DisplayDraw, CompressedRunsCarryAcrossRowsButNotGlyphs) {
  FakeOsd osd(40, 8, kBack);
  // 'A' 3 x 2: a run of four full pixels over the row end, then one empty, then one full.
  // 'B' starts afresh: a plain 128 then 0 x 3.
  TestFont font(2, 2, {{'A', {3, 2, {255, 4, 0, 1, 255, 1}}}, {'B', {2, 2, {128, 0, 3}}}}, true);
  FM_PutString(0, 0, 0, 39, "AB", kFg, 0, font.get(), TRUNC_END, ALIGN_LEFT);
  const dword expected[2][5] = {{kFg, kFg, kFg, Blend(128, kFg, kBack), kBack}, {kFg, kBack, kFg, kBack, kBack}};
  for (dword r = 0; r < 2; ++r)
    for (dword c = 0; c < 5; ++c) EXPECT_EQ(osd.at(c, r), expected[r][c]) << c << "," << r;
}

TEST(DisplayDraw, AlignmentPlacesTheLeftEdge) {
  const struct {
    dword x, maxX;
    byte alignment;
    dword left;
  } cases[] = {{0, 360, ALIGN_CENTER, 130}, {0, 360, ALIGN_LEFT, 0}, {0, 523, ALIGN_RIGHT, 423},
               {50, 360, 7, 50},  // unknown alignments count as left
               {30, 130, ALIGN_CENTER, 30}};  // exactly as wide as its field
  TestFont font(10, 2, {});  // "0123456789": 100 pixels
  for (const auto& c : cases) {
    FakeOsd osd(600, 4, kBack);
    FM_PutString(0, c.x, 0, c.maxX, "0123456789", kFg, 0, font.get(), TRUNC_END, c.alignment);
    ASSERT_EQ(osd.saves.size(), 1u);
    EXPECT_EQ(osd.saves[0].x, c.left) << c.x << " " << c.maxX << " " << int(c.alignment);
  }
}

TEST(DisplayDraw, NothingIsDrawnWithoutTextFontOrRoom) {
  FakeOsd osd(40, 8, kBack);
  TestFont font = AFont();
  FontData noBitmap = *font.get();
  noBitmap.bitmap = nullptr;
  FM_PutString(0, 0, 0, 39, nullptr, kFg, 0xFF000000u, font.get(), TRUNC_END, ALIGN_LEFT);
  FM_PutString(0, 0, 0, 39, "", kFg, 0xFF000000u, font.get(), TRUNC_END, ALIGN_LEFT);
  FM_PutString(0, 0, 0, 39, "A", kFg, 0xFF000000u, nullptr, TRUNC_END, ALIGN_LEFT);
  FM_PutString(0, 0, 0, 39, "A", kFg, 0xFF000000u, &noBitmap, TRUNC_END, ALIGN_LEFT);
  FM_PutString(0, 39, 0, 39, "A", kFg, 0xFF000000u, font.get(), TRUNC_END, ALIGN_LEFT);  // x >= maxX
  FM_PutString(0, 0, 0, 2, "AA", kFg, 0xFF000000u, font.get(), TRUNC_NEVER, ALIGN_LEFT);  // too wide
  EXPECT_TRUE(osd.saves.empty());
  EXPECT_TRUE(osd.fills.empty());
}

TEST(DisplayDraw, FailedSaveLeavesTheFilledFieldOnly) {
  FakeOsd osd(40, 8, kBack);
  osd.failSave = true;
  TestFont font = AFont();
  FM_PutString(0, 0, 0, 20, "A", kFg, 0xFF000080u, font.get(), TRUNC_END, ALIGN_LEFT);
  EXPECT_EQ(osd.fills.size(), 1u);
  EXPECT_TRUE(osd.restores.empty());
  EXPECT_EQ(osd.frees, 0);
  EXPECT_EQ(osd.at(0, 0), 0xFF000080u);
}

TEST(DisplayDraw, OverlongTextIsCutToTheWorkingCopy) {
  FakeOsd osd(600, 4, kBack);
  TestFont font(1, 2, {});
  const std::string text(400, 'x');  // one pixel a character
  FM_PutString(0, 0, 0, 599, text.c_str(), kFg, 0, font.get(), TRUNC_END, ALIGN_LEFT);
  ASSERT_EQ(osd.saves.size(), 1u);
  EXPECT_EQ(osd.saves[0].w, FONT_WORK_CHARS + 1u);
}

}  // namespace
