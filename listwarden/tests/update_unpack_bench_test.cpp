// The figure for unpacking a 1,000-record archive: shell commands run, wall time, record files
// written. Disabled, so no test run depends on the machine's speed; scripts/unpack-bench.sh runs
// it (also on an older commit, which is why it uses only long-standing test helpers).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "support/plugin_receiver.h"
#include "update/archive_import.h"
#include "update_test_archive.h"

namespace {

int shell_commands(const std::string& console) {
  int commands = 0;
  for (std::size_t at = 0; (at = console.find("$ ", at)) != std::string::npos; at += 2)
    commands += at == 0 || console[at - 1] == '\n';
  return commands;
}

TEST(UnpackBench, DISABLED_ThousandRecords) {
  constexpr int kRecords = 1000;
  listwarden::testing::PluginReceiver box({.channelServiceUrl = listwarden::testing::kNoChannelService, .settle = true});
  ASSERT_TRUE(box.start()) << box.problem();
  std::vector<listwarden::testing::TarEntry> entries;
  for (int n = 1; n <= kRecords; ++n) entries.push_back(listwarden::testing::record_entry(n));
  ASSERT_TRUE(listwarden::testing::write_tar_gz(box.program("channels.tar.gz"), entries));
  const std::size_t consoleBefore = box.receiver().console().size();

  const auto start = std::chrono::steady_clock::now();
  ImportArchive();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(box.program("Import")))
    files += entry.path().extension() == ".dat";
  std::printf("unpack-bench: %d records, %d shell commands, %.2f s, %d record files\n", kRecords,
              shell_commands(box.receiver().console().substr(consoleBefore)), took.count(), files);
  EXPECT_EQ(files, kRecords);
}

}  // namespace
