#ifndef LISTWARDEN_TESTS_UPDATE_TEST_LEARN_H
#define LISTWARDEN_TESTS_UPDATE_TEST_LEARN_H

// A receiver for the learn-mode tests: ten TV services (TV 9 with the keys 280, 100, 255), the
// access code in the settings, and the steps that open the mode and walk its pages.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/key_step.h"
#include "core/program_settings.h"
#include "support/plugin_receiver.h"
#include "update/learn_mode.h"
#include "update_test_image.h"

namespace listwarden::testing {

inline json learn_image(const char* currentType) {
  json image = small_image();
  image["tvServices"][9].update({{"serviceId", 280}, {"pmtPid", 100}, {"pcrPid", 255}});
  image["current"] = json::object({{currentType, 0u}});
  return image;
}

class LearnReceiver {
 public:
  // serviceUrl: where the upload goes; currentType: "tv" or "radio", the tuned service.
  void boot(const std::string& serviceUrl, const char* currentType = "tv", int32_t code = learnModeCode) {
    box_ = std::make_unique<PluginReceiver>(PluginDisk{
        .settings = "Mode=0\r\nLast=0\r\nDBVer=94\r\nMagic=" + std::to_string(code) + "\r\n",
        .channelServiceUrl = serviceUrl, .image = learn_image(currentType), .settle = true});
    ASSERT_TRUE(box_->ok()) << box_->problem();
    ASSERT_TRUE(box_->start()) << box_->problem() << box_->receiver().console();
  }
  dword press(dword key) { return box_->receiver().press(key); }
  void run(uint32_t ticks) { box_->receiver().run_ticks(ticks); }
  PluginReceiver& box() { return *box_; }

  // Opens the mode from the menu sub-state and waits for page 1.
  void open() {
    box_->receiver().set_state(1, 32);
    ASSERT_EQ(press(KEY_LEARN_MODE), 0u);
    box_->receiver().set_state(0, 31);
    run(25);
    ASSERT_EQ(addmode, 1);
  }
  // Page 1 on TV 4, page 2 on TV 9, page 3, then the upload.
  void pick_and_upload() {
    ASSERT_NO_FATAL_FAILURE(pick());
    run(1);
  }
  // Page 1 on TV 4, page 2 on TV 9, page 3 and its OK: the upload is due in the next idle event.
  void pick() {
    for (int i = 0; i < 4; ++i) press(KEY_DOWN);
    press(KEY_OK);
    run(1);
    ASSERT_EQ(addmode, 2);
    for (int i = 0; i < 5; ++i) press(KEY_DOWN);
    press(KEY_OK);
    run(1);
    ASSERT_EQ(addmode, 3);
    press(KEY_OK);
    ASSERT_EQ(addmode, 4);
  }

 private:
  std::unique_ptr<PluginReceiver> box_;
};

}  // namespace listwarden::testing

#endif
