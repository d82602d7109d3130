// Unpacking an archive from an untrusted channel service: only plain Import/<n>.dat entries reach
// the disk, as plain files, and nothing is written outside Import.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "update/archive_import.h"
#include "update_test_archive.h"
#include "update_test_receiver.h"

namespace fs = std::filesystem;
using listwarden::testing::TarEntry;
using listwarden::testing::UpdateReceiver;
using ::testing::HasSubstr;

namespace {

// Every path of the disk, with a mark for anything that is not a plain file or folder.
std::set<std::string> disk_paths(const fs::path& root) {
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const bool plain = entry.is_regular_file() || (entry.is_directory() && !entry.is_symlink());
    paths.insert(fs::relative(entry.path(), root).string() + (plain ? "" : " (not plain)"));
  }
  return paths;
}

TEST(ArchiveImport, CraftedEntriesWriteNothingOutsideImport) {
  UpdateReceiver box("http://127.0.0.1:9");
  ASSERT_TRUE(box.start()) << box.problem();
  const std::string ini = "[Listwarden]\r\nLast=0\r\n";
  box.write(box.program("Listwarden.ini"), ini);
  const std::string record9(400, '9');
  const std::vector<TarEntry> entries = {
      {"../escape-parent.dat", '0', "x", ""},
      {"Import/../../escape-up.dat", '0', "x", ""},
      {"/mnt/hd/ProgramFiles/escape-absolute.dat", '0', "x", ""},
      {"Import/9.dat", '2', "", "/mnt/hd/ProgramFiles/escape-symlink.dat"},  // a link first, then data
      {"Import/9.dat", '0', record9, ""},
      {"Import/dir", '2', "", "/mnt/hd/ProgramFiles"},
      {"Import/dir/5.dat", '0', "x", ""},
      {"Import/7.dat", '1', "", "Listwarden.ini"},  // a hard link onto the settings
      {"Import/7.dat", '0', "overwritten settings", ""},
      {"Import/8.dat", '3', "", ""},
      {"Import/sub/", '5', "", ""},
      {"Import/1.dat", '0', listwarden::testing::numbered_record(1), ""},
  };
  ASSERT_TRUE(listwarden::testing::write_tar_gz(box.program("channels.tar.gz"), entries));
  std::set<std::string> expected = disk_paths(box.disk());
  expected.erase("ProgramFiles/Settings/Listwarden/channels.tar.gz");
  expected.insert({"ProgramFiles/Settings/Listwarden/Import/1.dat", "ProgramFiles/Settings/Listwarden/Import/7.dat",
                   "ProgramFiles/Settings/Listwarden/Import/9.dat"});

  ImportArchive();

  EXPECT_EQ(disk_paths(box.disk()), expected);
  EXPECT_EQ(box.read(box.program("Listwarden.ini")), ini);
  EXPECT_EQ(box.read(box.program("Import/1.dat")), listwarden::testing::numbered_record(1));
  EXPECT_EQ(box.read(box.program("Import/9.dat")), record9);
  EXPECT_EQ(box.read(box.program("Import/7.dat")), "overwritten settings");
  EXPECT_THAT(box.log(), HasSubstr(" 2026-01-01 00:00:00 Import/9.dat -> /mnt/hd/ProgramFiles/escape-symlink.dat\r\n"));
  EXPECT_THAT(box.log(), HasSubstr("escape-parent.dat"));
}

// The extractions are batched into shell commands of bounded length; every record arrives whole.
TEST(ArchiveImport, ExtractsEveryRecordAcrossSeveralCommands) {
  UpdateReceiver box("http://127.0.0.1:9");
  ASSERT_TRUE(box.start()) << box.problem();
  std::vector<TarEntry> entries;
  for (int n = 1; n <= 60; ++n) entries.push_back(listwarden::testing::record_entry(n));
  ASSERT_TRUE(listwarden::testing::write_tar_gz(box.program("channels.tar.gz"), entries));
  ImportArchive();
  for (int n = 1; n <= 60; ++n)
    EXPECT_EQ(box.read(box.program("Import/" + std::to_string(n) + ".dat")), listwarden::testing::numbered_record(n)) << n;
  EXPECT_FALSE(fs::exists(box.program("channels.lst")));
  EXPECT_FALSE(fs::exists(box.program("channels.tar.gz")));
}

}  // namespace
