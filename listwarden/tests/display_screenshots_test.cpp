// Writes a PNG of every info screen and every dialog into <build>/screens, drawn from realistic
// records, and checks that each was written. docs/screens.md shows copies of them.

#include <cstring>
#include <filesystem>
#include <string>

#include "core/program_settings.h"
#include "display_osd_fixture.h"
#include "display_receiver_fixture.h"
#include "update/update_record.h"

namespace {

namespace fs = std::filesystem;

void Snap(const std::string& name) {
  const fs::path folder = fs::path(RCVEMU_BINARY_DIR) / "screens";
  fs::create_directories(folder);
  std::string error;
  const fs::path file = folder / (name + ".png");
  ASSERT_TRUE(rcvemu::osd::write_png(file, error)) << error;
  EXPECT_GT(fs::file_size(file), 1000u) << file;
}

using DisplayScreenshots = DisplayOsdTest;
using DisplayChannelScreenshots = DisplayReceiverTest;

template <size_t N>
void SetText(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

// ServusTV HD Oesterreich (scrambled) moving from 11303 H to 12663 H on 19.2E.
void PrepareServusTvChange() {
  std::memset(&satTable, 0, sizeof satTable);
  SetText(satTable.name, "19.2E Astra");
  std::memset(&oldserviceInfo, 0, sizeof oldserviceInfo);
  SetText(oldserviceInfo.name, "ServusTV HD Oesterreich");  // cut to its 22 characters
  SetText(oldserviceInfo.provider, "ServusTV");
  oldserviceInfo.scrambled = 1;
  oldserviceInfo.serviceId = 4913;
  newserviceInfo = oldserviceInfo;
  std::memset(&oldtransponderTable, 0, sizeof oldtransponderTable);
  oldtransponderTable.frequency = 11303;
  oldtransponderTable.symbolRate = 22000;
  oldtransponderTable.polarisation = 1;
  oldtransponderTable.system = 1;
  oldtransponderTable.modulation = 2;
  newtransponderTable = oldtransponderTable;
  newtransponderTable.frequency = 12663;
}

// Sky Cinema Action HD (scrambled), new on 12382 H.
void PrepareNewService() {
  std::memset(&satTable, 0, sizeof satTable);
  SetText(satTable.name, "19.2E Astra");
  std::memset(&newserviceInfo, 0, sizeof newserviceInfo);
  SetText(newserviceInfo.name, "Sky Cinema Action HD");
  SetText(newserviceInfo.provider, "SKY");
  newserviceInfo.scrambled = 1;
  std::memset(&newtransponderTable, 0, sizeof newtransponderTable);
  newtransponderTable.frequency = 12382;
  newtransponderTable.symbolRate = 27500;
  newtransponderTable.polarisation = 1;
  newtransponderTable.system = 1;
  newtransponderTable.modulation = 1;
}

// Positions in the bundled receiver's TV list.
constexpr int kServusTv = 4223;  // ServusTV HD Oesterreich, scrambled
constexpr int kDasErste = 4330;  // Das Erste HD

TEST_F(DisplayChannelScreenshots, LearnAndNewServiceScreens) {
  last = 44;
  ShowInfo(INFO_LEARN_OLD_SERVICE, kServusTv);
  Snap("info_1");
  ShowInfo(INFO_LEARN_NEW_SERVICE, kDasErste);
  Snap("info_2");
  ShowInfo(INFO_LEARN_CONFIRM, 0);
  Snap("info_3");
  PrepareNewService();
  ShowInfo(INFO_SERVICE_INSERT, kDasErste);
  Snap("info_11");
  ShowInfo(INFO_SERVICE_REPLACE, kDasErste);
  Snap("info_12");
}

TEST_F(DisplayScreenshots, UpdateAndUploadScreens) {
  last = 41;
  PrepareServusTvChange();
  ShowInfo(INFO_FREQUENCY_CHANGE, 0);
  Snap("info_10");
  for (int screen = 4; screen <= 7; ++screen) {
    ShowInfo(screen, 0);
    Snap("info_" + std::to_string(screen));
  }
}

TEST_F(DisplayScreenshots, Dialogs) {
  for (int kind = 0; kind <= 3; ++kind) {
    DisplayDialogWindow(kind);
    Snap("dialog_" + std::to_string(kind));
  }
}

}  // namespace
