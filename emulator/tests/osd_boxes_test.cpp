#include "osd_test_support.h"

namespace {

using OsdBoxes = rcvemu::testing::OsdTest;

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

TEST_F(OsdBoxes, FillBoxIsClippedToTheRegion) {
  struct Case {
    dword x, y, w, h;
    int expectedPixels;
  };
  const Case cases[] = {
      {2, 2, 3, 2, 6},            // inside
      {8, 6, 5, 5, 4},            // over the bottom right corner: 2 x 2 remain
      {10, 0, 1, 1, 0},           // just right of the region
      {0xFFFFFFF0u, 0, 40, 2, 0}, // x far outside: no wrap back into the region
      {0, 0, 0xFFFFFFFFu, 1, 10}, // huge width: one full row
  };
  for (const Case& c : cases) {
    const word region = RCV_Osd_Create(0, 0, 10, 8, 0, 2);
    RCV_Osd_FillBox(region, c.x, c.y, c.w, c.h, kRed);
    EXPECT_EQ(count_pixels(region, kRed), c.expectedPixels) << c.x << ", " << c.y;
    RCV_Osd_Delete(region);
  }
  EXPECT_EQ(console(), "");
}

TEST_F(OsdBoxes, Draw3dBoxFillHasLightTopLeftDarkBottomRightAndFill) {
  const word region = RCV_Osd_Create(0, 0, 10, 8, 0, 2);
  RCV_Osd_Draw3dBoxFill(region, 1, 1, 5, 4, kRed, kBlue, kGreen);
  EXPECT_EQ(region_pixel(region, 1, 1), kRed);    // top left
  EXPECT_EQ(region_pixel(region, 5, 1), kRed);    // top right belongs to the top edge
  EXPECT_EQ(region_pixel(region, 1, 4), kRed);    // bottom left belongs to the left edge
  EXPECT_EQ(region_pixel(region, 5, 4), kBlue);   // bottom right
  EXPECT_EQ(region_pixel(region, 5, 2), kBlue);   // right edge
  EXPECT_EQ(region_pixel(region, 3, 4), kBlue);   // bottom edge
  EXPECT_EQ(count_pixels(region, kGreen), 3 * 2); // the inside
  EXPECT_EQ(region_pixel(region, 6, 1), 0u);      // nothing beyond the box
  // The message bar's box reaches exactly to the region's edges; a box beyond them is clipped.
  RCV_Osd_Draw3dBoxFill(region, 6, 5, 100, 100, kRed, kBlue, kGreen);
  EXPECT_EQ(region_pixel(region, 6, 5), kRed);
  EXPECT_EQ(region_pixel(region, 9, 7), kGreen);
}

TEST_F(OsdBoxes, SavedBoxRestoresTheSamePixelsAndIsReleasedByMemFree) {
  const word region = RCV_Osd_Create(100, 100, 20, 10, 0, 2);
  RCV_Osd_FillBox(region, 0, 0, 20, 10, kBlue);
  RCV_Osd_FillBox(region, 4, 3, 2, 2, kRed);
  dword* box = RCV_Osd_SaveBox(region, 3, 2, 5, 4);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box[0], kBlue);
  EXPECT_EQ(box[1 * 5 + 1], kRed);  // row by row, w pixels a row
  EXPECT_EQ(box[2 * 5 + 2], kRed);
  box[3 * 5 + 4] = kGreen;
  RCV_Osd_FillBox(region, 0, 0, 20, 10, 0);
  RCV_Osd_RestoreBox(region, 3, 2, 5, 4, box);
  EXPECT_EQ(region_pixel(region, 4, 3), kRed);
  EXPECT_EQ(region_pixel(region, 7, 5), kGreen);
  EXPECT_EQ(count_pixels(region, 0), 20 * 10 - 5 * 4);
  EXPECT_EQ(RCV_MemFree(box), 1);
  EXPECT_EQ(receiver().live_allocations(), 0u);
}

TEST_F(OsdBoxes, SaveBoxRefusesBoxesThatLeaveTheRegion) {
  const word region = RCV_Osd_Create(0, 0, 10, 8, 0, 2);
  struct Case {
    dword x, y, w, h;
  };
  const Case cases[] = {{8, 0, 3, 1}, {0, 7, 1, 2}, {0, 0, 0, 1}, {0, 0, 1, 0}, {0xFFFFFFFFu, 0, 2, 1}, {1, 0, 0xFFFFFFFFu, 1}};
  for (const Case& c : cases) EXPECT_EQ(RCV_Osd_SaveBox(region, c.x, c.y, c.w, c.h), nullptr) << c.x << " " << c.w;
  EXPECT_NE(console().find("leaves region"), std::string::npos);
  EXPECT_EQ(receiver().live_allocations(), 0u);
  dword* whole = RCV_Osd_SaveBox(region, 0, 0, 10, 8);
  EXPECT_NE(whole, nullptr);
  RCV_MemFree(whole);
}

TEST_F(OsdBoxes, RestoreBoxWritesOnlyThePartInsideTheRegion) {
  const word region = RCV_Osd_Create(0, 0, 4, 4, 0, 2);
  const std::vector<dword> pixels(3 * 3, kRed);
  RCV_Osd_RestoreBox(region, 2, 2, 3, 3, pixels.data());
  EXPECT_EQ(count_pixels(region, kRed), 4);
  EXPECT_EQ(region_pixel(region, 3, 3), kRed);
}

}  // namespace
