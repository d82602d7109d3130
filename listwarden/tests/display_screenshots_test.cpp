// Writes a PNG of every info screen and every dialog into <build>/screens, drawn from realistic
// records, and checks that each was written. docs/screens.md shows copies of them.

#include <cstring>
#include <filesystem>
#include <string>

#include "core/program_settings.h"
#include "display_osd_fixture.h"
#include "update/update_record.h"

namespace {

namespace fs = std::filesystem;

class DisplayScreenshots : public DisplayOsdTest {
 protected:
  static fs::path Folder() { return fs::path(RCVEMU_BINARY_DIR) / "screens"; }

  static void Snap(const std::string& name) {
    fs::create_directories(Folder());
    std::string error;
    const fs::path file = Folder() / (name + ".png");
    ASSERT_TRUE(rcvemu::osd::write_png(file, error)) << error;
    EXPECT_GT(fs::file_size(file), 1000u) << file;
  }

};

template <size_t N>
void SetText(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

// ServusTV HD Oesterreich (scrambled) moving from 11303 H to 12663 H on Astra 19.2E.
void PrepareServusTvChange() {
  std::memset(&satTable, 0, sizeof satTable);
  SetText(satTable.name, "Astra 19.2E");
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

TEST_F(DisplayScreenshots, UpdateAndUploadScreens) {
  last = 41;
  PrepareServusTvChange();
  ShowInfo(10, 0);
  Snap("info_10");
  for (int screen = 4; screen <= 7; ++screen) {
    ShowInfo(screen, 0);
    Snap("info_" + std::to_string(screen));
  }
}

TEST_F(DisplayScreenshots, LearnConfirmPage) {
  SetText(sourcechannel, "12. ServusTV HD Oesterreic");
  SetText(targetchannel, "13. ServusTV HD Deutschland");
  PrepareServusTvChange();
  ShowInfo(10, 0);  // formats both sides' detail lines
  HideInfo();
  ShowInfo(3, 0);
  Snap("info_3");
}

TEST_F(DisplayScreenshots, Dialogs) {
  for (int kind = 0; kind <= 3; ++kind) {
    DisplayDialogWindow(kind);
    Snap("dialog_" + std::to_string(kind));
  }
}

}  // namespace
