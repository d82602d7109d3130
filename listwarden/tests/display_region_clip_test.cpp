// A field that reaches beyond its region is laid out against the region's last column.

#include <vector>

#include "display/font.h"
#include "display_osd_fixture.h"

namespace {

std::vector<dword> savedAt;
dword* (*realSaveBox)(word, dword, dword, dword, dword);

dword* RecordingSaveBox(word region, dword x, dword y, dword w, dword h) {
  savedAt.push_back(x + w - 1);  // the box's last column: the text's right end
  return realSaveBox(region, x, y, w, h);
}

using DisplayRegionClip = DisplayOsdTest;

TEST_F(DisplayRegionClip, ModusAt426InA540Region) {
  const word region = RCV_Osd_Create(90, 70, 540, 360, 0, 2);
  ASSERT_NE(region, 0);
  EXPECT_EQ(GetOSDRegionWidth(region), 540);
  EXPECT_EQ(GetOSDRegionWidth(static_cast<word>(region + 1)), 0);
  realSaveBox = RCV_Osd_SaveBox;
  RCV_Osd_SaveBox = &RecordingSaveBox;
  FM_PutString(region, 426, 306, 600, "Modus", 0xFFC0C0C0u, 0, &Arial_10B_FontData, TRUNC_END, ALIGN_RIGHT);
  FM_PutString(region, 426, 306, 600, "Modus Modus Modus Modus", 0xFFC0C0C0u, 0, &Arial_10B_FontData,
               TRUNC_END_DOTS, ALIGN_LEFT);
  RCV_Osd_SaveBox = realSaveBox;
  ASSERT_EQ(savedAt.size(), 2u);
  EXPECT_EQ(savedAt[0], 539u);  // right-aligned against 539, not 600
  EXPECT_LE(savedAt[1], 539u);  // shortened with "..." to end by 539
  EXPECT_GE(savedAt[1], 520u);
}

}  // namespace
