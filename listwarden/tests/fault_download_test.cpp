// The download and import under scheduled faults of the receiver: wget failing or timing out, an
// archive cut short on its way to the disk, a failing folder change, listing or allocation. None
// crashes, counts a record that is not there whole, or touches the stored progress.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "core/program_settings.h"
#include "core/timers.h"
#include "support/plugin_receiver.h"
#include "update/download.h"
#include "update/update_record.h"
#include "update_test_archive.h"
#include "update_test_http.h"

namespace {

namespace fs = std::filesystem;
using listwarden::testing::CannedHttpPeer;
using listwarden::testing::records_archive;
using listwarden::testing::PluginDisk;
using listwarden::testing::PluginReceiver;
using rcvemu::FaultCall;
using rcvemu::Receiver;
using rcvemu::ShellFault;
using ::testing::AnyOf;
using ::testing::HasSubstr;

// Since the archive holds this many records, an import that is all or nothing leaves newlast at 0
// or 20.
constexpr int kRecords = 20;

class FaultDownload : public ::testing::Test {
 protected:
  // The peer comes first because the receiver's settings need its address. last is set to 7 in
  // memory after the start and not saved, so a save during a download would write 7 to the file
  // that the tests compare with stored_.
  void SetUp() override {
    peer_ = std::make_unique<CannedHttpPeer>(200, records_archive(kRecords));
    ASSERT_TRUE(peer_->ok());
    box_ = std::make_unique<PluginReceiver>(PluginDisk{.channelServiceUrl = peer_->url(), .settle = true});
    ASSERT_TRUE(box_->start()) << box_->problem() << box_->receiver().console();
    last = 7;
    stored_ = settings();
    ASSERT_THAT(stored_, HasSubstr("Last="));
  }
  // Reads the file anew at each call, so it shows what is on the disk and not what the plug-in
  // holds in memory.
  std::string settings() const { return box_->read(box_->program("Listwarden.ini")); }
  // Record files in Import: each must be whole, or read as damaged, never as a record.
  void expect_only_whole_records() const {
    // The file name gives the record number, 12.dat being record 12. A file of full size is passed
    // over; one of another size must make ReadChannelList return -1.
    for (const auto& entry : fs::directory_iterator(box_->program("Import"))) {
      if (fs::file_size(entry.path()) == UPDATE_RECORD_SIZE) continue;
      const int number = std::atoi(entry.path().stem().c_str());
      EXPECT_EQ(ReadChannelList(number), -1) << entry.path().filename() << " is cut short but read as a record";
    }
  }

  // Members are destroyed in reverse order, so the receiver goes before the peer it downloads
  // from.
  std::unique_ptr<CannedHttpPeer> peer_;
  std::unique_ptr<PluginReceiver> box_;
  std::string stored_;
};

struct ShellRow {
  const char* name;
  ShellFault fault;
  // A lower bound: 0 accepts a command that fails at once, while a time-out must use at least 1000
  // ticks.
  dword ticksAtLeast;  // virtual time the command takes
};

const ShellRow kWgetFaults[] = {
    {"wget fails", ShellFault::fail, 0},
    {"wget times out", ShellFault::time_out, 1000},
};

TEST_F(FaultDownload, FailingWgetLeavesNewlastAtZeroAndLogsTheCommand) {
  for (const ShellRow& row : kWgetFaults) {
    SCOPED_TRACE(row.name);
    // A leftover archive must not pass for the result of the failed download: it may not be
    // unpacked, hence the check for Import/1.dat, and it has to be gone afterwards.
    box_->write(box_->program("channels.tar.gz"), "left by an earlier download");
    // Shell commands are counted from here, and the first one is wget.
    box_->receiver().fault_shell(row.fault, 1);
    const dword before = box_->receiver().tick();
    EXPECT_EQ(ReadChannelUpdates(), 0);
    EXPECT_GE(box_->receiver().tick() - before, row.ticksAtLeast);
    EXPECT_EQ(newlast, 0);
    EXPECT_EQ(exitTick, 0u);
    EXPECT_FALSE(fs::exists(box_->program("Import/1.dat")));
    EXPECT_THAT(box_->log(), HasSubstr("wget -t 1 --timeout=10"));
    EXPECT_FALSE(fs::exists(box_->program("channels.tar.gz")));
    EXPECT_EQ(settings(), stored_);
  }
}

TEST_F(FaultDownload, ATruncatedDownloadYieldsOnlyWholeRecords) {
  // Here wget itself succeeds, so ReadChannelUpdates returns 1, unlike after a failed wget, and
  // the damage has to be noticed during the import. How many records survive the cut is left open,
  // within the 20 that were sent.
  box_->receiver().fault_shell(ShellFault::truncate_download, 1);
  EXPECT_EQ(ReadChannelUpdates(), 1);
  EXPECT_THAT(box_->receiver().console(), HasSubstr("download truncated"));
  EXPECT_LE(newlast, kRecords);
  EXPECT_FALSE(fs::exists(box_->program("channels.tar.gz")));
  expect_only_whole_records();
  EXPECT_EQ(settings(), stored_);
}

struct ImportRow {
  const char* name;
  std::function<void(Receiver&)> schedule;
};

// Faults that strike after wget succeeded: while listing, extracting, reading the listings or the
// extracted stream, changing folders between them, counting.
std::vector<ImportRow> import_faults() {
  // The numbers say which call fails, counted from the scheduling. Shell command 1 is wget, so 2
  // is the listing and 3 the extraction. A new command or file access in the import shifts these
  // numbers, and the row names would no longer match.
  std::vector<ImportRow> rows = {
      {"listing command fails", [](Receiver& r) { r.fault_shell(ShellFault::fail, 2); }},
      {"extraction fails", [](Receiver& r) { r.fault_shell(ShellFault::fail, 3); }},
      {"extraction times out", [](Receiver& r) { r.fault_shell(ShellFault::time_out, 3); }},
      {"verbose listing cannot be opened", [](Receiver& r) { r.fail_next(FaultCall::file_open, 1); }},
      {"names listing cannot be opened", [](Receiver& r) { r.fail_next(FaultCall::file_open, 2); }},
      {"listing cannot be read again", [](Receiver& r) { r.fail_next(FaultCall::file_open, 3); }},
      {"stream cannot be opened", [](Receiver& r) { r.fail_next(FaultCall::file_open, 5); }},
      {"listing cannot be read", [](Receiver& r) { r.fail_next(FaultCall::file_read, 1); }},
      {"names listing cannot be read", [](Receiver& r) { r.fail_next(FaultCall::file_read, 2); }},
      {"no memory for the import", [](Receiver& r) { r.fail_allocation(1); }},
      {"no memory for the stream", [](Receiver& r) { r.fail_allocation(2); }},
  };
  // Each of the first eight folder changes fails in its own row. call is captured by value because
  // the row runs after this loop has ended.
  for (int call = 1; call <= 8; ++call)
    rows.push_back({"folder change fails", [call](Receiver& r) { r.fail_next(FaultCall::change_dir, call); }});
  return rows;
}

TEST_F(FaultDownload, AFaultDuringTheImportCountsNoMissingRecord) {
  int index = 0;
  for (const ImportRow& row : import_faults()) {
    SCOPED_TRACE(std::string(row.name) + " (row " + std::to_string(index++) + ")");
    // Files and count of the previous row are cleared, or its 20 good records could hide a failed
    // import in this one.
    fs::remove_all(box_->program("Import"));
    fs::create_directories(box_->program("Import"));
    newlast = 0;
    row.schedule(box_->receiver());
    ReadChannelUpdates();
    // A partial count such as 12 is refused even if those 12 records are whole.
    EXPECT_THAT(newlast, AnyOf(0, kRecords));
    for (int n = 1; n <= newlast; ++n) EXPECT_EQ(ReadChannelList(n), 1) << "record " << n << " counted but missing";
    expect_only_whole_records();
    EXPECT_EQ(settings(), stored_);
    // A fault that was not reached, such as a folder change beyond those the import made, would
    // otherwise strike in the next row. Zero disarms it.
    box_->receiver().fault_shell(ShellFault::fail, 0);
    box_->receiver().fail_allocation(0);
    for (FaultCall call : {FaultCall::file_open, FaultCall::file_read, FaultCall::change_dir})
      box_->receiver().fail_next(call, 0);
  }
}

}  // namespace
