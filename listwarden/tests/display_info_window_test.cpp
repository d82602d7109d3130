// The info window on the emulator's OSD: opening and closing, the lines formatted from records,
// and the screens that read nothing (10) or read with no firmware tables behind them.

#include <cstring>
#include <string>

#include "display/font.h"
#include "core/program_settings.h"
#include "display/info_screens.h"
#include "display_osd_fixture.h"
#include "update/learn_mode.h"
#include "update/update_record.h"
#include "update/walk.h"

namespace {

using DisplayInfo = DisplayOsdTest;

constexpr uint32_t kOrange = 0xFFE89211u;

// Clearing the whole field first leaves terminators behind the text. The text must be shorter than
// the field, since its length is not checked against size.
void SetName(char* field, size_t size, const char* text) {
  std::memset(field, 0, size);
  std::memcpy(field, text, std::strlen(text));
}

// A frequency change of a scrambled service, as the update engine leaves it.
void PrepareFrequencyChange(bool scrambled) {
  std::memset(&satTable, 0, sizeof satTable);
  SetName(satTable.name, sizeof satTable.name, "Astra 19.2E");
  std::memset(&oldserviceInfo, 0, sizeof oldserviceInfo);
  SetName(oldserviceInfo.name, sizeof oldserviceInfo.name, "Das Erste HD");
  SetName(oldserviceInfo.provider, sizeof oldserviceInfo.provider, "ARD");
  // Copied before the one change below, so the old and new service differ in the scrambled flag
  // alone.
  newserviceInfo = oldserviceInfo;
  newserviceInfo.scrambled = scrambled ? 1 : 0;
  std::memset(&oldtransponderTable, 0, sizeof oldtransponderTable);
  oldtransponderTable.frequency = 11494;
  oldtransponderTable.symbolRate = 22000;
  // Polarisation 1 is printed as H and 0 as V, so the old frequency line ends in H and the new one
  // in V.
  oldtransponderTable.polarisation = 1;
  oldtransponderTable.system = 1;
  oldtransponderTable.modulation = 2;
  newtransponderTable = oldtransponderTable;
  newtransponderTable.frequency = 11053;
  newtransponderTable.polarisation = 0;
  // Modulation stays at 2 from the copy, yet the new side prints plain "System: DVBS": system 0
  // ignores the modulation.
  newtransponderTable.system = 0;
}

// System 0 ignores the modulation. System 1 adds QPSK for modulation 1 and 8PSK for 2, and for the
// other values tested prints the bare system name. Systems 2 and 255 give a question mark.
TEST_F(DisplayInfo, SystemLineForEveryPair) {
  const struct {
    byte system, modulation;
    const char* text;
  } cases[] = {{0, 0, "System: DVBS"},        {0, 2, "System: DVBS"},  {1, 1, "System: DVB-S2 QPSK"},
               {1, 2, "System: DVB-S2 8PSK"}, {1, 0, "System: DVB-S2"}, {1, 3, "System: DVB-S2"},
               {2, 1, "System: ?"},           {255, 0, "System: ?"}};
  for (const auto& c : cases) {
    TransponderRecord tp = {};
    tp.system = c.system;
    tp.modulation = c.modulation;
    // The old content shows whether the formatter overwrites the line from its start instead of
    // appending to it.
    char line[INFO_LINE_SIZE] = "stale";
    FormatSystemLine(line, &tp);
    EXPECT_STREQ(line, c.text) << int(c.system) << "/" << int(c.modulation);
  }
}

TEST_F(DisplayInfo, FrequencyChangeLinesAndTitle) {
  PrepareFrequencyChange(false);
  last = 41;
  ShowInfo(INFO_FREQUENCY_CHANGE, 0);
  EXPECT_STREQ(sourcesat, "Satellit: Astra 19.2E");
  EXPECT_STREQ(sourcefreq, "Frequenz: 11494MHz H");
  EXPECT_STREQ(targetfreq, "Frequenz: 11053MHz V");
  EXPECT_STREQ(sourcesr, "Symbolrate: 22000 KS/s");
  EXPECT_STREQ(sourcemod, "System: DVB-S2 8PSK");
  EXPECT_STREQ(targetmod, "System: DVBS");
  // The byte 0xFC is the u umlaut in Latin-1. The escape ends by itself at the s, which is not a
  // hex digit.
  EXPECT_STREQ(targetcas, "Verschl\xFCsselt: Nein");
  EXPECT_STREQ(targetprovider, "Netzwerk: ARD");
  EXPECT_EQ(targetcrypt, 0);
  const auto rect = rcvemu::osd::region_rect(showregion);
  ASSERT_TRUE(rect);
  EXPECT_EQ(*rect, (rcvemu::osd::Rect{90, 70, 540, 360}));
  // The orange title sits on its white shadow at (30, 30) and (30, 60).
  EXPECT_GT(Count(showregion, 30, 30, 300, 27, kOrange), 50);
  // The second title line is looked for 30 pixels below the first; both areas are relative to the
  // region, so x 30 lies at 120 on the screen.
  EXPECT_GT(Count(showregion, 30, 60, 200, 27, kOrange), 30);
}

TEST_F(DisplayInfo, CryptMarkSitsTenPixelsRightOfTheQuotedName) {
  PrepareFrequencyChange(false);
  ShowInfo(INFO_FREQUENCY_CHANGE, 0);
  // A copy of the pixels is needed here, because the next ShowInfo paints over the same window.
  const std::vector<uint32_t> plain = rcvemu::osd::region_pixels(showregion);
  PrepareFrequencyChange(true);
  ShowInfo(INFO_FREQUENCY_CHANGE, 0);
  EXPECT_EQ(targetcrypt, 1);
  EXPECT_STREQ(targetcas, "Verschl\xFCsselt: Ja");
  const std::vector<uint32_t> marked = rcvemu::osd::region_pixels(showregion);
  // The text starts at 30 and the gap is 10, hence 40 plus the width of the name. The quotes are
  // measured too, as they are drawn with it.
  const int x0 = static_cast<int>(FM_GetStringWidth("\"Das Erste HD\"", &Arial_17B_FontData)) + 40;
  int inside = 0, outside = 0;
  for (int y = 0; y < 130; ++y)  // the title area; the "Verschl\xFCsselt" lines below differ too
    for (int x = 0; x < 540; ++x) {
      if (plain[y * 540 + x] == marked[y * 540 + x]) continue;
      // The mark may touch a box of 22 by 22 pixels, rows 63 to 84. Any other difference in the
      // title area means that the mark has moved or disturbed something else.
      const bool inBox = x >= x0 && x < x0 + 22 && y >= 63 && y < 63 + 22;
      (inBox ? inside : outside)++;
    }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
}

TEST_F(DisplayInfo, FieldsAreReadNoFurtherThanTheirLength) {
  // The expected lengths below are where reading must stop: 15 characters for the satellite name,
  // 20 for the provider and 22 for the service name. A reader that waited for a terminator would
  // print more.
  ServiceRecord s;
  std::memset(&s, 'N', sizeof s);  // name and provider without terminators
  SatelliteRecord a;
  std::memset(&a, 'S', sizeof a);
  TransponderRecord t = {};
  FormatDetailLines(INFO_SOURCE, &s, &t, &a);
  EXPECT_EQ(std::string(sourcesat), "Satellit: " + std::string(15, 'S'));
  EXPECT_EQ(std::string(sourceprovider), "Netzwerk: " + std::string(20, 'N'));
  char line[INFO_LINE_SIZE];
  FormatChannelLine(line, 7, &s);
  EXPECT_EQ(std::string(line), "7. " + std::string(22, 'N'));
}

TEST_F(DisplayInfo, FailedReadsShowNothingOfThePreviousService) {
  // No firmware tables here: every read fails.
  PrepareFrequencyChange(true);
  // A value other than 0, so that the check below can tell a cleared record from one left over by
  // the failed read.
  oldserviceInfo.satIndex = 3;
  ShowInfo(INFO_LEARN_OLD_SERVICE, 5);
  EXPECT_STREQ(sourcesat, "Satellit: ");
  EXPECT_STREQ(sourcefreq, "Frequenz: 0MHz V");
  EXPECT_STREQ(sourcecas, "Verschl\xFCsselt: Nein");
  // The number comes from the position asked for, 5 + 1, and is printed even though no name could
  // be read.
  EXPECT_STREQ(sourcechannel, "6. ");
  EXPECT_EQ(oldserviceInfo.satIndex, 0);
  EXPECT_EQ(oldtransponderTable.frequency, 0u);
  EXPECT_EQ(satTable.name[0], '\0');
}

TEST_F(DisplayInfo, OpenWindowIsReusedAndHideOnAClosedOneDeletesNothing) {
  ShowInfo(INFO_UPLOAD_STARTED, 0);
  ShowInfo(INFO_UPLOAD_FAILED, 0);
  EXPECT_EQ(rcvemu::osd::live_regions().size(), 1u);
  // Each ShowInfo leaves normal mode, even when the window is already open, while normal mode is
  // entered again only when an open window is hidden.
  EXPECT_EQ(rcvemu::osd::exit_normal_calls(), 2);
  EXPECT_EQ(rcvemu::osd::enter_normal_calls(), 0);
  HideInfo();
  EXPECT_EQ(infoisActive, 0);
  EXPECT_TRUE(rcvemu::osd::live_regions().empty());
  EXPECT_EQ(rcvemu::osd::enter_normal_calls(), 1);

  // showregion still holds its old number, which now belongs to the dialog. HideInfo therefore has
  // to go by whether the window is open; deleting by number would remove the dialog.
  DisplayDialogWindow(DIALOG_RESTART);  // takes the number the window had
  ASSERT_EQ(dialogregion, showregion);
  // These three are reset even though the window is closed: HideInfo ends the pending operation
  // whether or not there is a region to delete.
  channel = 12;
  addmode = 1;
  action = WALK_ASK_INSERT;
  HideInfo();
  EXPECT_EQ(rcvemu::osd::live_regions().size(), 1u);
  EXPECT_EQ(rcvemu::osd::enter_normal_calls(), 1);
  EXPECT_EQ(channel, 0);
  EXPECT_EQ(addmode, 0);
  EXPECT_EQ(action, 0);
  ShowInfo(INFO_UPLOAD_NEW, 0);
  EXPECT_EQ(rcvemu::osd::live_regions().size(), 2u);
}

TEST_F(DisplayInfo, LeftColumnStopsShortOfTheRightOne) {
  std::memset(sourcechannel, 0, sizeof sourcechannel);
  // Forty Ws are at least 40 * 13 = 520 pixels wide in the narrowest built-in font, far past the
  // column limit of 270, so the line has to be cut. The bytes after them stay 0 and end the text.
  std::memset(sourcechannel, 'W', 40);
  ShowInfo(INFO_LEARN_CONFIRM, 0);
  const auto [first, last] = ColumnSpan(showregion, 0, 100, 540, 23, 0xFFFFFFFFu);
  EXPECT_EQ(first, 30 + 1);  // W's first full column
  EXPECT_LE(last, 270);
}

TEST_F(DisplayInfo, FooterShowsPageOrRecordNumber) {
  constexpr uint32_t kLight = 0xFFC0C0C0u, kDark = 0xFF404040u;
  last = 45;
  const struct {
    int screen;
    bool learnFooter, numberFooter;
  } cases[] = {{10, false, true}, {13, false, true},  // 13: background and record number only
               {3, true, true},   {0, true, true},    // 0: background and learn-mode footer only
               {6, false, false}, {8, false, false}};
  for (const auto& c : cases) {
    ShowInfo(c.screen, 0);
    // Comparing the result of the count with the flag checks both ways: the footer must be there
    // where the table says true and be missing where it says false.
    EXPECT_EQ(Count(showregion, 420, 2, 104, 17, kDark) > 5, c.learnFooter) << c.screen;
    EXPECT_EQ(Count(showregion, 420, 340, 104, 17, kLight) > 5, c.numberFooter) << c.screen;
  }
}

}  // namespace
