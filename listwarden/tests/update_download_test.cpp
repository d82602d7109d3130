// The download check and the reading loop through the emulated receiver: the real wget fetches
// from a loopback peer, busybox tar lists and unpacks, and the walk reads the records that are new.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/program_settings.h"
#include "core/timers.h"
#include "support/plugin_receiver.h"
#include "update/archive_import.h"
#include "update/archive_listing.h"
#include "update/download.h"
#include "update_test_archive.h"
#include "update_test_http.h"

namespace fs = std::filesystem;
using listwarden::testing::CannedHttpPeer;
using listwarden::testing::closed_port_url;
using listwarden::testing::archive_bytes;
using listwarden::testing::record_entry;
using listwarden::testing::records_archive;
using listwarden::testing::PluginDisk;
using listwarden::testing::PluginReceiver;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

struct ListingRow {
  const char* verbose;  // as busybox "tar tzvf" prints it
  const char* name;     // as "tar tzf" prints it
  int nameKind, number;
  int readable;  // 1 when the verbose line reads as the entry of that name
  int type;
  uint64_t size;
};

// Names and entry lines; only Import/<1..9999>.dat (or ./Import/...) with no leading zero is a
// record, and the size is read from the right whatever the owner and group hold.
const ListingRow kListingRows[] = {
    {"-rw-r--r-- 0/0       400 2026-01-01 00:00:00 Import/41.dat", "Import/41.dat", ARCHIVE_NAME_RECORD, 41, 1,
     ARCHIVE_ENTRY_FILE, 400},
    {"-rw-r--r-- John Doe/staff x       400 2026-01-01 00:00:00 ./Import/7.dat", "./Import/7.dat",
     ARCHIVE_NAME_RECORD, 7, 1, ARCHIVE_ENTRY_FILE, 400},
    {"-rw-r--r-- 1 2/3 4 5 209715200 2026-01-01 00:00:00 Import/9999.dat", "Import/9999.dat", ARCHIVE_NAME_RECORD,
     9999, 1, ARCHIVE_ENTRY_FILE, 209715200},
    {"-rw-r--r-- 0/0 99999999999999999999999 2026-01-01 00:00:00 Import/1.dat", "Import/1.dat", ARCHIVE_NAME_RECORD,
     1, 1, ARCHIVE_ENTRY_FILE, UINT64_MAX},
    {"-rw-r--r-- root/root   0 2026-12-22 19:16:05 Import/1.dat -> Import/2.dat", "Import/1.dat",
     ARCHIVE_NAME_RECORD, 1, 1, ARCHIVE_ENTRY_LINK, 0},
    {"lrwxrwxrwx 0/0         0 2026-01-01 00:00:00 Import/2.dat -> /x 2026-01-01 00:00:00 Import/2.dat",
     "Import/2.dat", ARCHIVE_NAME_RECORD, 2, 1, ARCHIVE_ENTRY_LINK, 0},
    {"drwxr-xr-x 0/0         0 2026-01-01 00:00:00 Import/", "Import/", ARCHIVE_NAME_OTHER, 0, 1,
     ARCHIVE_ENTRY_FOLDER, 0},
    {"crw-r--r-- 0/0       1,3 2026-01-01 00:00:00 Import/5.dat", "Import/5.dat", ARCHIVE_NAME_RECORD, 5, 0, 0, 0},
    {"-rw-r--r-- 0/0       400 2026-01-01 00:00:00 Import/10000.dat", "Import/10000.dat", ARCHIVE_NAME_PAST, 0, 1,
     ARCHIVE_ENTRY_FILE, 400},
    {"", "Import/99999999999999999999.dat", ARCHIVE_NAME_PAST, 0, 0, 0, 0},
    {"-rw-r--r-- 0/0 5 2026-01-01 00:00:00 Import/3.dat/x", "Import/3.dat/x", ARCHIVE_NAME_FOLDER, 3, 1,
     ARCHIVE_ENTRY_FILE, 5},
    {"", "./Import/3.dat/", ARCHIVE_NAME_FOLDER, 3, 0, 0, 0},
    {"", "Import/0.dat", ARCHIVE_NAME_OTHER, 0, 0, 0, 0},
    {"", "Import/07.dat", ARCHIVE_NAME_OTHER, 0, 0, 0, 0},
    {"", "Import/4x.dat", ARCHIVE_NAME_OTHER, 0, 0, 0, 0},
    {"", "Import/.dat", ARCHIVE_NAME_OTHER, 0, 0, 0, 0},
    {"", "../Import/3.dat", ARCHIVE_NAME_OTHER, 0, 0, 0, 0},
    {"", "/Import/3.dat", ARCHIVE_NAME_OTHER, 0, 0, 0, 0},
    {"", "././Import/3.dat", ARCHIVE_NAME_OTHER, 0, 0, 0, 0},
    {"", "Import/3.dat.sh", ARCHIVE_NAME_OTHER, 0, 0, 0, 0},
    {"", "Import/sub/3.dat", ARCHIVE_NAME_OTHER, 0, 0, 0, 0},
    {"", "Import/3.dat\r", ARCHIVE_NAME_OTHER, 0, 0, 0, 0},
    {"-rw-r--r-- 0/0       400 2026-01-01 00:00:00 Import/1.dat", "Import/2.dat", ARCHIVE_NAME_RECORD, 2, 0, 0, 0},
    {"-rw-r--r-- 0/0       400 2026-01-01 Import/1.dat", "Import/1.dat", ARCHIVE_NAME_RECORD, 1, 0, 0, 0},
    {"-rw-r--r-- 400 2026-01-01 00:00:00 Import/1.dat", "Import/1.dat", ARCHIVE_NAME_RECORD, 1, 0, 0, 0},
};

TEST(ArchiveListing, ReadsNamesAndEntryLines) {
  for (const ListingRow& row : kListingRows) {
    SCOPED_TRACE(row.name);
    const std::string name = row.name;
    const ArchiveName parsed = ArchiveNameOf(name.data(), static_cast<unsigned>(name.size()));
    EXPECT_EQ(parsed.kind, row.nameKind);
    EXPECT_EQ(parsed.number, row.number);
    ArchiveEntry entry{-1, 0};
    EXPECT_EQ(ArchiveListingEntry(row.verbose, static_cast<unsigned>(strlen(row.verbose)), name.data(),
                                  static_cast<unsigned>(name.size()), &entry),
              row.readable);
    if (row.readable) {
      EXPECT_EQ(entry.type, row.type);
      EXPECT_EQ(entry.size, row.size);
    }
  }
}

// A name with a line break prints its rest as a line of its own in both listings: that line is the
// same text in both, and is never taken for an entry line, even when it was written to look like one.
TEST(ArchiveListing, TellsContinuationLinesFromEntryLines) {
  const std::string forged = "-rw-r--r-- 0/0 0 2026-01-01 00:00:00 Import/9.dat";
  EXPECT_TRUE(ArchiveListingContinues(forged.data(), static_cast<unsigned>(forged.size()), forged.data(),
                                      static_cast<unsigned>(forged.size())));
  const std::string linkRest = "rest of a name -> target";
  EXPECT_TRUE(ArchiveListingContinues(linkRest.data(), static_cast<unsigned>(linkRest.size()), "rest of a name", 14));
  EXPECT_TRUE(ArchiveListingContinues("", 0, "", 0));
  EXPECT_FALSE(ArchiveListingContinues(forged.data(), static_cast<unsigned>(forged.size()), "Import/9.dat", 12));
}

// A receiver whose channel service answers every request with one canned response.
class Download : public ::testing::Test {
 protected:
  void serve(int status, const std::string& body) {
    peer_ = std::make_unique<CannedHttpPeer>(status, body);
    ASSERT_TRUE(peer_->ok());
    box_ = std::make_unique<PluginReceiver>(PluginDisk{.channelServiceUrl = peer_->url(), .settle = true});
    ASSERT_TRUE(box_->start()) << box_->problem() << box_->receiver().console();
  }
  void serve_records(int count) {
    const std::string archive = records_archive(count);
    ASSERT_FALSE(archive.empty());
    serve(200, archive);
  }
  // The values `last` takes, one idle event at a time, until the walk stops moving.
  std::vector<int> walk(int maxEvents = 40) {
    std::vector<int> seen;
    for (int i = 0; i < maxEvents && !box_->receiver().stopped(); ++i) {
      box_->receiver().run_ticks(1);
      if (seen.empty() || seen.back() != last) seen.push_back(last);
    }
    return seen;
  }
  int import_files() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(box_->program("Import"))) count += entry.is_regular_file();
    return count;
  }

  std::unique_ptr<CannedHttpPeer> peer_;
  std::unique_ptr<PluginReceiver> box_;
};

TEST_F(Download, Last40With45RecordsReads41To45ThenEnds) {
  serve_records(45);
  last = 40;
  DownloadCheck();
  EXPECT_EQ(newlast, 45);
  EXPECT_EQ(exitTick, 0u);
  EXPECT_EQ(import_files(), 45);
  EXPECT_EQ(box_->read(box_->program("Import/44.dat")), listwarden::testing::numbered_record(44));
  EXPECT_FALSE(fs::exists(box_->program("channels.tar.gz")));
  EXPECT_THAT(walk(), ElementsAre(41, 42, 43, 44, 45));
  EXPECT_EQ(box_->receiver().stop_reason(), rcvemu::StopReason::plugin_exit);
  EXPECT_THAT(box_->read(box_->program("Listwarden.ini")), HasSubstr("Last=45"));
  EXPECT_THAT(box_->log(), HasSubstr("cd /mnt/hd/ProgramFiles; wget -t 1 --timeout=10 http://" LISTWARDEN_CHANNEL_HOST
                                     "/channels/channels.tar.gz -O /mnt/hd/ProgramFiles/Settings/Listwarden/"
                                     "channels.tar.gz\r\n"));
  ASSERT_EQ(peer_->requests().size(), 1u);
  EXPECT_THAT(peer_->requests()[0], HasSubstr("GET http://" LISTWARDEN_CHANNEL_HOST "/channels/channels.tar.gz"));
}

struct NothingNew {
  const char* what;
  int last;
  bool learnCode;
  bool exitRequest;
};

class DownloadNothingNew : public Download, public ::testing::WithParamInterface<NothingNew> {};

// Equal counters end the plug-in unless the learn mode keeps it; a count below Last does nothing.
TEST_P(DownloadNothingNew, ReadsNoRecord) {
  serve_records(45);
  last = GetParam().last;
  magic = GetParam().learnCode ? learnModeCode : 0;
  DownloadCheck();
  EXPECT_EQ(newlast, 45);
  EXPECT_EQ(exitTick != 0, GetParam().exitRequest);
  exitTick = 0;
  EXPECT_THAT(walk(10), ElementsAre(GetParam().last));
  EXPECT_FALSE(box_->receiver().stopped());
}

INSTANTIATE_TEST_SUITE_P(Counters, DownloadNothingNew,
                         ::testing::Values(NothingNew{"Last45", 45, false, true},
                                           NothingNew{"Last45WithLearnCode", 45, true, false},
                                           NothingNew{"Last50", 50, false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// 41, 43 and 44 present, 42 missing: 43 files make newlast 43, and the walk ends at the gap after
// 41 as after a last record: the progress is saved and, with nothing confirmed, the program ends.
TEST_F(Download, AGapEndsTheWalk) {
  std::vector<listwarden::testing::TarEntry> entries;
  for (int n : {1, 2, 41, 43, 44}) entries.push_back(record_entry(n));
  for (int n = 100; n < 138; ++n) entries.push_back(record_entry(n));
  const std::string archive = archive_bytes(entries);
  serve(200, archive);
  last = 40;
  DownloadCheck();
  ASSERT_EQ(newlast, 43);
  EXPECT_THAT(walk(), ElementsAre(41));
  EXPECT_EQ(newlast, 41);
  EXPECT_THAT(box_->read(box_->program("Listwarden.ini")), HasSubstr("Last=41"));
  EXPECT_EQ(box_->receiver().stop_reason(), rcvemu::StopReason::plugin_exit);
}

struct FailingPeer {
  const char* what;
  int status;  // -1: nothing listens; 0: accepts and never answers
};

class DownloadFails : public Download, public ::testing::WithParamInterface<FailingPeer> {};

// wget's failure leaves newlast at 0, unpacks nothing and keeps the plug-in loaded; whatever wget
// wrote (nothing, or a server's error page) is removed, and the log says the download failed.
TEST_P(DownloadFails, LeavesNewlastAtZero) {
  if (GetParam().status < 0) {
    box_ = std::make_unique<PluginReceiver>(PluginDisk{.channelServiceUrl = closed_port_url(), .settle = true});
    ASSERT_TRUE(box_->start()) << box_->problem();
  } else {
    serve(GetParam().status, "no archive here");
  }
  last = 3;
  EXPECT_EQ(ReadChannelUpdates(), 0);
  EXPECT_EQ(newlast, 0);
  EXPECT_EQ(exitTick, 0u);
  EXPECT_EQ(import_files(), 0);
  EXPECT_THAT(walk(5), ElementsAre(3));
  EXPECT_FALSE(box_->receiver().stopped());
  EXPECT_THAT(box_->log(), HasSubstr("wget -t 1 --timeout=10"));
  EXPECT_THAT(box_->log(), HasSubstr("Archive download failed (wget exit status "));
  EXPECT_FALSE(fs::exists(box_->program("channels.tar.gz")));
}

INSTANTIATE_TEST_SUITE_P(Peers, DownloadFails,
                         ::testing::Values(FailingPeer{"ServerDown", -1}, FailingPeer{"NotFound", 404},
                                           FailingPeer{"ServerError", 500}, FailingPeer{"Stalls", 0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Download, ANonArchiveYieldsNoRecords) {
  serve(200, std::string("this is no gzip data\n", 21));
  last = 0;
  EXPECT_EQ(ReadChannelUpdates(), 1);
  EXPECT_EQ(newlast, 0);
  EXPECT_EQ(import_files(), 0);
  EXPECT_FALSE(fs::exists(box_->program("channels.tar.gz")));
  EXPECT_THAT(box_->log(), HasSubstr("Archive could not be read: tar: invalid magic\r\n"));
}

// busybox tar lists nothing of a cut-off archive, so no record of it is read, whole or cut.
TEST_F(Download, ATruncatedArchiveYieldsNoRecords) {
  const std::string archive = records_archive(20);
  serve(200, archive.substr(0, archive.size() - 40));
  last = 0;
  EXPECT_EQ(ReadChannelUpdates(), 1);
  EXPECT_EQ(newlast, 0);
  EXPECT_EQ(import_files(), 0);
}

// A record cut short is logged and counted as done; the walk goes on with the next one.
TEST_F(Download, ADamagedRecordIsSkippedAndTheWalkGoesOn) {
  std::vector<listwarden::testing::TarEntry> entries = {record_entry(1), record_entry(2), record_entry(3)};
  entries[1].content.resize(100);
  serve(200, archive_bytes(entries));
  last = 0;
  DownloadCheck();
  ASSERT_EQ(newlast, 3);
  EXPECT_THAT(walk(), ElementsAre(1, 2, 3));
  EXPECT_THAT(box_->log(), HasSubstr("Update record 2 is damaged and skipped\r\n"));
  EXPECT_EQ(box_->receiver().stop_reason(), rcvemu::StopReason::plugin_exit);
}

}  // namespace
