// Long archives: records past 9999, more record files in Import than that, a long listing, and
// records already handled that are not unpacked again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_settings.h"
#include "support/plugin_receiver.h"
#include "update/archive_import.h"
#include "update/download.h"
#include "update_test_archive.h"
#include "update_test_http.h"

namespace fs = std::filesystem;
using listwarden::testing::archive_bytes;
using listwarden::testing::CannedHttpPeer;
using listwarden::testing::numbered_record;
using listwarden::testing::record_entry;
using listwarden::testing::TarEntry;
using listwarden::testing::kNoChannelService;
using listwarden::testing::PluginReceiver;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Records past 9999 are neither unpacked nor walked, and more record files than that (here a
// stray one left in Import) stop the walk at 9999: each with one log line.
TEST(RecordNumbers, TheWalkStopsAtRecord9999) {
  CannedHttpPeer peer(200,
                      archive_bytes({record_entry(9998), record_entry(9999), record_entry(10000), record_entry(10001)}));
  ASSERT_TRUE(peer.ok());
  PluginReceiver box({.channelServiceUrl = peer.url(), .settle = true});
  ASSERT_TRUE(box.start()) << box.problem();
  for (int n = 1; n <= 9997; ++n) box.write(box.program("Import/" + std::to_string(n) + ".dat"), "earlier");
  box.write(box.program("Import/10050.dat"), "stray");
  last = 9997;

  DownloadCheck();
  EXPECT_EQ(newlast, 9999);
  EXPECT_FALSE(fs::exists(box.program("Import/10000.dat")));
  EXPECT_FALSE(fs::exists(box.program("Import/10001.dat")));
  for (int i = 0; i < 40 && !box.receiver().stopped(); ++i) box.receiver().run_ticks(1);

  EXPECT_EQ(box.receiver().stop_reason(), rcvemu::StopReason::plugin_exit);
  EXPECT_EQ(last, 9999);
  EXPECT_THAT(box.read(box.program("Listwarden.ini")), HasSubstr("Last=9999\r\n"));
  const std::string log = box.log();
  EXPECT_THAT(log, HasSubstr("Archive holds 2 records past 9999; they are not read\r\n"));
  EXPECT_THAT(log, HasSubstr("Import holds 10000 record files; records past 9999 are not read\r\n"));
  EXPECT_THAT(log, Not(HasSubstr("Archive entry refused")));
  EXPECT_THAT(log, Not(HasSubstr("10000.dat")));
}

// A long listing is read whole, as a stream: 20,000 empty entries past the last record number
// (over 1 MiB of listing) do not keep the record after them from being unpacked.
TEST(RecordNumbers, ALongListingIsReadWhole) {
  PluginReceiver box({.channelServiceUrl = kNoChannelService, .settle = true});
  ASSERT_TRUE(box.start()) << box.problem();
  std::vector<TarEntry> entries = {record_entry(1)};
  for (int n = 10000; n < 30000; ++n) entries.push_back({"Import/" + std::to_string(n) + ".dat", '0', "", ""});
  entries.push_back(record_entry(2));
  ASSERT_TRUE(listwarden::testing::write_tar_gz(box.program("channels.tar.gz"), entries));

  ImportArchive();

  EXPECT_EQ(box.read(box.program("Import/1.dat")), numbered_record(1));
  EXPECT_EQ(box.read(box.program("Import/2.dat")), numbered_record(2));
  EXPECT_FALSE(fs::exists(box.program("Import/10000.dat")));
  EXPECT_THAT(box.log(), Not(HasSubstr("Archive listing is longer")));
  EXPECT_THAT(box.log(), HasSubstr("Archive holds 20000 records past 9999; they are not read\r\n"));
  EXPECT_FALSE(fs::exists(box.program("channels.tar.gz")));
}

// Records up to Last that Import holds are not extracted again (each extraction reads the whole
// archive); a handled record that is missing and every newer one are.
TEST(RecordNumbers, HandledRecordsInImportAreNotExtractedAgain) {
  PluginReceiver box({.channelServiceUrl = kNoChannelService, .settle = true});
  ASSERT_TRUE(box.start()) << box.problem();
  box.write(box.program("Import/1.dat"), "handled at an earlier start");
  ASSERT_TRUE(listwarden::testing::write_tar_gz(box.program("channels.tar.gz"),
                                                {record_entry(1), record_entry(2), record_entry(3)}));
  last = 2;

  ImportArchive();

  EXPECT_EQ(box.read(box.program("Import/1.dat")), "handled at an earlier start");
  EXPECT_EQ(box.read(box.program("Import/2.dat")), numbered_record(2));
  EXPECT_EQ(box.read(box.program("Import/3.dat")), numbered_record(3));
}

}  // namespace
