#ifndef LISTWARDEN_TESTS_UPDATE_TEST_RECORDS_BOX_H
#define LISTWARDEN_TESTS_UPDATE_TEST_RECORDS_BOX_H

// A test fixture for deciding and storing records: a receiver started with an image and the
// records 1, 2, ... in Import, Last 0, nothing read yet, and the image as it was before.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/program_settings.h"
#include "support/plugin_receiver.h"
#include "update/download.h"
#include "update_test_image.h"

namespace listwarden::testing {

class RecordsBox : public ::testing::Test {
 protected:
  void boot(const json& image, const std::vector<RecordSpec>& records) {
    box_ = std::make_unique<PluginReceiver>(PluginDisk{
        .settings = "Mode=0\r\nLast=0\r\nDBVer=94\r\n", .channelServiceUrl = kNoChannelService, .image = image, .settle = true});
    ASSERT_TRUE(box_->ok()) << box_->problem();
    ASSERT_TRUE(box_->start()) << box_->problem() << box_->receiver().console();
    for (std::size_t i = 0; i < records.size(); ++i)
      box_->write(box_->program("Import/" + std::to_string(i + 1) + ".dat"), record_bytes(records[i]));
    box_->receiver().set_state(0, 31);
    last = 0;
    newlast = static_cast<int32_t>(records.size());
    before_ = rcvemu::firmware::dump_image();
  }
  void step() { box_->receiver().run_ticks(1); }
  json now() const { return rcvemu::firmware::dump_image(); }

  std::unique_ptr<PluginReceiver> box_;
  json before_;
};

}  // namespace listwarden::testing

#endif
