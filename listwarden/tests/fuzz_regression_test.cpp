// Inputs with which the fuzzers found faults, kept as tests of the behaviour that replaced them.

#include <gtest/gtest.h>

#include <cstring>

#include "channeltables/service_table.h"
#include "channeltables_test_fixture.h"
#include "firmware/blocks.h"
#include "settings/ini_store.h"
#include "support/settings_support.h"

namespace {

using listwarden::testing::DiskLayout;
using listwarden::testing::PluginReceiver;
using settings_test::kSettingsFile;
using settings_test::kTestSystemId;

// A key text that begins with a line break, matched where no LF follows: its entry ends before the
// match, and that span was taken as 4 GB long, so setting the key copied from far past the buffer.
TEST(FuzzRegression, KeyBeginningWithALineBreakIsAnEmptyEntry) {
  PluginReceiver disk{{.layout = DiskLayout::bare, .systemId = kTestSystemId}};
  disk.write(kSettingsFile, "Last=4\r\nx\r=5\r");
  ASSERT_EQ(INIOpenFile("Listwarden.ini", "Listwarden"), INI_PROGRAM);
  char* start = nullptr;
  char* end = nullptr;
  INIFindStartEnd("\r=", &start, &end, BufferSize);
  ASSERT_EQ(start, INIBuffer + 9);
  EXPECT_EQ(end, start - 1);
  EXPECT_EQ(INIGetInt("\r", 9, 0, 100), 9);
  INISetString("\r", "7");
  ASSERT_NE(INIBuffer, nullptr);
  EXPECT_LT(std::strlen(INIBuffer), BufferSize);
  EXPECT_EQ(INIGetInt("Last", 0, 0, 1000), 4);
  INICloseFile();
}

// A service record whose name offset (bytes 16-19) or provider index (bytes 20-21) lies outside
// the name pool or the provider table is read from there: the decoder must stay inside both.
TEST(FuzzRegression, ServiceNameAndProviderStayInsideTheirTables) {
  const nlohmann::json image = tables_test::SatelliteImage(nlohmann::json::array({tables_test::Service(1, 101, 201, "One")}));
  PluginReceiver tables({.image = image, .loadFirmwareFile = true});
  ASSERT_TRUE(tables.ok()) << tables.problem();
  uint8_t* record = _tvSvc;
  const uint8_t farName[4] = {0x00, 0xFF, 0xFF, 0x7F};
  std::memcpy(record + 16, farName, 4);
  ServiceRecord service{};
  FlashServiceGetInfo(SVC_TV, 0, &service);
  EXPECT_NE(std::memchr(service.name, 0, sizeof service.name), nullptr);
  std::memcpy(record + 16, "\0\0\0\0", 4);
  record[20] = 0xFF;
  record[21] = 0xFF;
  FlashServiceGetInfo(SVC_TV, 0, &service);
  EXPECT_NE(std::memchr(service.provider, 0, sizeof service.provider), nullptr);
}

}  // namespace
