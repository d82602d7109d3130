#ifndef LISTWARDEN_TESTS_DISPLAY_RECEIVER_FIXTURE_H
#define LISTWARDEN_TESTS_DISPLAY_RECEIVER_FIXTURE_H

// The bundled satellite receiver with the plug-in started, for the screens that read the
// service, transponder and satellite tables. Windows the start-up opened are closed again.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "channeltables/service_table.h"
#include "core/entry.h"
#include "display/dialog_window.h"
#include "display/info_window.h"
#include "firmware/firmware.h"
#include "osd/osd.h"
#include "support/plugin_receiver.h"

class DisplayReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    const auto image = std::filesystem::path(RCVEMU_SOURCE_DIR) / "receivers" / "satellite.json";
    ASSERT_TRUE(rcvemu::firmware::load_image(image, error)) << error;
    ASSERT_TRUE(box_.start()) << box_.problem() << box_.console();
    HideDialogWindow();
    HideInfo();
    totalchannels = FlashServiceGetTotal(SVC_TV) - 1;
    ASSERT_GE(totalchannels, 3);
  }

  // The channel line of the TV service at index, shown as number.
  static std::string Line(int number, int index) {
    ServiceRecord service = {};
    FlashServiceGetInfo(SVC_TV, index, &service);
    return std::to_string(number) + ". " + std::string(service.name, strnlen(service.name, SERVICE_NAME_CHARS));
  }

  listwarden::testing::PluginReceiver box_;
};

#endif
