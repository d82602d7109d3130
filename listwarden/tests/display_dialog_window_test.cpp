// The dialog window on the emulator's OSD.

#include "display/font.h"
#include "display_osd_fixture.h"

namespace {

using DisplayDialog = DisplayOsdTest;

constexpr uint32_t kLightGrey = 0xFFC0C0C0u;

TEST_F(DisplayDialog, OpensOnceAndRepaintsForASecondKind) {
  DisplayDialogWindow(DIALOG_NO_FIRMWARE);
  DisplayDialogWindow(DIALOG_RESTART);
  ASSERT_EQ(rcvemu::osd::live_regions().size(), 1u);
  EXPECT_EQ(dialogisActive, DIALOG_RESTART);
  const auto rect = rcvemu::osd::region_rect(dialogregion);
  ASSERT_TRUE(rect);
  EXPECT_EQ(*rect, (rcvemu::osd::Rect{180, 212, 360, 155}));
  EXPECT_EQ(rcvemu::osd::exit_normal_calls(), 2);
  EXPECT_EQ(rcvemu::osd::enter_normal_calls(), 0);
}

TEST_F(DisplayDialog, EveryLineIsCentredInItsField) {
  const char* longest = "Der Receiver muss neu gestartet werden.";
  const int width = static_cast<int>(FM_GetStringWidth(longest, &Arial_14_FontData));
  ASSERT_LT(width, 360);
  DisplayDialogWindow(DIALOG_RESTART);
  // Fully covered pixels of the line lie inside its centred box and reach close to both ends.
  const auto [first, last] = ColumnSpan(dialogregion, 0, 50, 360, 23, kLightGrey);
  const int left = (360 - 1 - width) / 2;  // the field ends at 359, the region's last column
  EXPECT_GE(first, left);
  EXPECT_LE(first, left + 3);
  EXPECT_LE(last, left + width);
  EXPECT_GE(last, left + width - 4);
}

TEST_F(DisplayDialog, OtherKindsShowNoLines) {
  DisplayDialogWindow(7);
  EXPECT_EQ(Count(dialogregion, 0, 50, 360, 45, kLightGrey), 0);
  DisplayDialogWindow(DIALOG_TUNER_LISTS);
  EXPECT_GT(Count(dialogregion, 0, 50, 360, 45, kLightGrey), 20);
}

TEST_F(DisplayDialog, HideOnAClosedDialogLeavesOtherRegionsAlone) {
  DisplayDialogWindow(DIALOG_TUNER_LISTS);
  HideDialogWindow();
  EXPECT_EQ(dialogisActive, -1);
  EXPECT_TRUE(rcvemu::osd::live_regions().empty());
  EXPECT_EQ(rcvemu::osd::enter_normal_calls(), 1);
  ShowInfo(INFO_UPLOAD_STARTED, 0);  // takes the number the dialog had
  ASSERT_EQ(showregion, dialogregion);
  HideDialogWindow();
  EXPECT_EQ(rcvemu::osd::live_regions().size(), 1u);
  EXPECT_EQ(rcvemu::osd::enter_normal_calls(), 1);
  DisplayDialogWindow(DIALOG_RESTART);  // a new region after a hide
  EXPECT_EQ(rcvemu::osd::live_regions().size(), 2u);
}

}  // namespace
