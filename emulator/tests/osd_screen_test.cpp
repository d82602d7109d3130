/*
 * Checks the screen as it is composed from a background picture and the regions above it, and the
 * text drawn into single regions. Composed pixels are read one by one, as a whole or back from a
 * PNG file, and they show drawing at once, without a sync. The sync matters only for the
 * generation number, which tells whether the screen differs from the one at the sync before. The
 * text tests look into the region itself, so the picture cannot disturb them.
 */
#include "osd/pixel.h"
#include "osd/png_file.h"
#include "osd_test_support.h"

namespace {

using rcvemu::osd::compose;
using rcvemu::osd::generation;
using rcvemu::osd::kScreenHeight;
using rcvemu::osd::kScreenWidth;
using rcvemu::osd::pixel_at;
using OsdScreen = rcvemu::testing::OsdTest;

TEST_F(OsdScreen, LaterCreatedRegionsLieOnTopEvenWithAReusedNumber) {
  const word lower = RCV_Osd_Create(10, 10, 20, 20, 0, 2);
  const word upper = RCV_Osd_Create(20, 20, 20, 20, 0, 2);
  RCV_Osd_FillBox(lower, 0, 0, 20, 20, 0xFFFF0000);
  RCV_Osd_FillBox(upper, 0, 0, 20, 20, 0xFF0000FF);
  // The first region covers 10 to 29 and the second 20 to 39 in both directions, so (15, 15)
  // belongs to the first alone and (25, 25) to both.
  EXPECT_EQ(pixel_at(15, 15), 0xFFFF0000u);
  EXPECT_EQ(pixel_at(25, 25), 0xFF0000FFu);
  RCV_Osd_Delete(lower);
  // Has the smaller number but is the younger region, so it must now win at (25, 25). Stacking by
  // number would still show blue there.
  const word newest = RCV_Osd_Create(10, 10, 20, 20, 0, 2);
  ASSERT_EQ(newest, lower);
  RCV_Osd_FillBox(newest, 0, 0, 20, 20, 0xFF00FF00);
  EXPECT_EQ(pixel_at(25, 25), 0xFF00FF00u);
}

TEST_F(OsdScreen, TranslucentAndTransparentPixelsShowThePicture) {
  // Read before a region exists, as the reference for the comparisons below.
  const uint32_t picture = pixel_at(100, 100);
  EXPECT_EQ(picture >> 24, 0xFFu);
  const word region = RCV_Osd_Create(100, 100, 2, 1, 0, 2);
  EXPECT_EQ(pixel_at(100, 100), picture);  // a new region is transparent
  RCV_Osd_FillBox(region, 0, 0, 1, 1, 0x80FFFFFF);
  EXPECT_EQ(pixel_at(100, 100), rcvemu::osd::mix(picture, 0xFFFFFFFF, 0x80));
  // Off the screen the result is 0, which a composed pixel cannot be mistaken for where the
  // picture is opaque.
  EXPECT_EQ(pixel_at(-1, 0), 0u);
  EXPECT_EQ(pixel_at(kScreenWidth, 0), 0u);
}

TEST(OsdPixels, TextPaintKeepsStraightAlpha) {
  struct Case {
    uint32_t dst, colour, weight, expected;
  };
  // In the last case the weight 128 over an alpha of 128 gives 128 + 128 * 127 / 255, about 192 or
  // 0xC0. The white share of that is 128 / 192 of 255, about 170 or 0xAA, because the colour is
  // divided by the new alpha and not stored premultiplied.
  const Case cases[] = {
      {0xFF000000, 0xFFFFFFFF, 255, 0xFFFFFFFF},  // full coverage: the colour
      {0xFF336699, 0xFFFFFFFF, 0, 0xFF336699},    // none: unchanged
      {0x00000000, 0xFFFFFFFF, 128, 0x80FFFFFF},  // over nothing: no dark fringe, half alpha
      {0x80000000, 0xFFFFFFFF, 128, 0xC0AAAAAA},  // over a translucent black
  };
  for (const Case& c : cases)
    EXPECT_EQ(rcvemu::osd::paint_over(c.dst, c.colour, c.weight), c.expected) << std::hex << c.dst << " " << c.weight;
}

TEST_F(OsdScreen, GenerationChangesOnlyOnASyncThatChangedTheScreen) {
  // Later values are compared with this one, so the test does not depend on where the counter
  // stands.
  const uint64_t start = generation();
  const word region = RCV_Osd_Create(0, 0, 10, 10, 0, 2);
  RCV_Osd_Sync();
  EXPECT_EQ(generation(), start);  // an empty region changes nothing
  RCV_Osd_FillBox(region, 0, 0, 10, 10, 0xFF123456);
  EXPECT_EQ(generation(), start);  // drawing alone does not count
  RCV_Osd_Sync();
  EXPECT_EQ(generation(), start + 1);
  RCV_Osd_Sync();
  EXPECT_EQ(generation(), start + 1);
  // Removing a filled region changes the screen as much as drawing does, but again counts only at
  // the next sync.
  RCV_Osd_Delete(region);
  RCV_Osd_Sync();
  EXPECT_EQ(generation(), start + 2);
}

TEST_F(OsdScreen, PngHoldsTheComposedScreen) {
  const word region = RCV_Osd_Create(30, 65, 660, 30, 0, 2);
  RCV_Osd_Draw3dBoxFill(region, 0, 0, 660, 30, 0xFF7F7F7F, 0xFF7F7F7F, 0xFF181818);
  const rcvemu::testing::ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(rcvemu::osd::write_png(folder.path() / "screen.png", error)) << error;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(rcvemu::osd::read_png_file(folder.path() / "screen.png", width, height, pixels, error)) << error;
  EXPECT_EQ(width, kScreenWidth);
  EXPECT_EQ(height, kScreenHeight);
  EXPECT_EQ(pixels, compose());
  // Pixels lie row by row, so this is (30, 65), the region's top left corner and thus part of its
  // frame.
  EXPECT_EQ(pixels[65 * kScreenWidth + 30], 0xFF7F7F7Fu);
  // Missing parent folders are not created; the call fails with a message instead.
  EXPECT_FALSE(rcvemu::osd::write_png(folder.path() / "missing" / "screen.png", error));
  EXPECT_NE(error.find("cannot create"), std::string::npos);
}

// The message bar: centred text in the field from 3 to 657 over an opaque background.
TEST_F(OsdScreen, PutSDrawsCentredTextInsideItsField) {
  const word region = RCV_Osd_Create(30, 65, 660, 30, 0, 2);
  RCV_Osd_Draw3dBoxFill(region, 0, 0, 660, 30, 0xFF7F7F7F, 0xFF7F7F7F, 0xFF181818);
  RCV_Osd_PutS(region, 3, 6, 657, "busybox nicht gefunden", 0xFFFFFFE0, 0xFF181818, 0, 0, 0, 1);
  const auto pixels = rcvemu::osd::region_pixels(region);
  // The limits start reversed, beyond either end, so the first text pixel found sets both.
  int left = 660, right = -1, lit = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 660; ++x) {
      const uint32_t pixel = pixels[static_cast<std::size_t>(y) * 660 + x];
      // Whatever is neither frame nor background counts as text, including the blended edges of
      // the letters.
      if (pixel == 0xFF7F7F7F || pixel == 0xFF181818) continue;
      left = std::min(left, x), right = std::max(right, x), ++lit;
      EXPECT_TRUE(x >= 3 && x < 657 && y >= 6 && y < 6 + 19) << x << ", " << y;
    }
  // Without this the loop would pass just as well if no text had been drawn.
  EXPECT_GT(lit, 100);
  // The middle of the field is (3 + 657) / 2 = 330; the tolerance allows for the empty margins of
  // the outer letters.
  EXPECT_NEAR((left + right) / 2.0, 330, 3);  // centred
  EXPECT_EQ(region_pixel(region, 3, 6), 0xFF181818u);
  EXPECT_EQ(region_pixel(region, 2, 6), 0xFF181818u);
  EXPECT_EQ(region_pixel(region, 0, 6), 0xFF7F7F7Fu);  // the field leaves the frame alone
  const std::filesystem::path folder = std::filesystem::path(RCVEMU_BINARY_DIR) / "osd";
  std::filesystem::create_directories(folder);
  std::string error;
  EXPECT_TRUE(rcvemu::osd::write_png(folder / "message_bar.png", error)) << error;
}

TEST_F(OsdScreen, PutSNeverDrawsBeyondMaxXOrTheRegion) {
  const word region = RCV_Osd_Create(0, 0, 40, 20, 0, 2);
  const char* longText = "Frequenz\x84nderung f\xFCr alle Sender";
  RCV_Osd_PutS(region, 0, 0, 25, longText, 0xFFFFFFFF, 0, 0, 0, 0, 0);
  // The first text may use columns 0 to 24 and this one 30 to 39, so columns 25 to 29 between them
  // must stay empty.
  RCV_Osd_PutS(region, 30, 0, 500, longText, 0xFFFFFFFF, 0, 0, 0, 1, 2);  // maxX beyond the region
  for (int y = 0; y < 20; ++y)
    for (int x = 25; x < 30; ++x) EXPECT_EQ(region_pixel(region, x, y), 0u) << x << ", " << y;
  // Counts the pixels that are not 0, to make sure that some text was drawn at all.
  EXPECT_GT(40 * 20 - count_pixels(region, 0), 20);
  EXPECT_EQ(console(), "");
}

}  // namespace
