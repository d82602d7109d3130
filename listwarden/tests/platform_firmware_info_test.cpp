// FirmwareQMX.dat: which file and record count, refusals and re-reads, defaults, bounds, date.

#include <gtest/gtest.h>

#include <string>

#include "platform/firmware_info.h"
#include "platform/firmware_symbols.h"
#include "platform/folders.h"
#include "support/settings_support.h"

namespace {

using listwarden::testing::DiskLayout;
using listwarden::testing::PluginReceiver;
using settings_test::FirmwareFile;
using settings_test::kTestSystemId;
using settings_test::Model;

// Writes small firmware data files onto an emulated disk and checks what the lookup functions make
// of them. A test sets the fields of a FirmwareFile, install() puts its bytes on the disk, and the
// next lookup loads the file on demand and answers from it. A good file then stays in memory, so a
// test must install its file before the first lookup that succeeds. SetUp makes the program's own
// folder current, which leaves /ProgramFiles as the place searched after it.
constexpr const char* kFirmwareFile = "/ProgramFiles/FirmwareQMX.dat";

class FirmwareInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HDD_ChangeDir("/ProgramFiles/Settings/Listwarden"));
  }
  // Writes the file and loads nothing, so a test can still change the disk or schedule a fault
  // before the first lookup.
  void install(const FirmwareFile& file, const char* where = kFirmwareFile) { disk.write(where, file.bytes()); }
  PluginReceiver disk{{.layout = DiskLayout::bare, .systemId = kTestSystemId}};
};

// Two records carry the tested system id with different types and slot counts. The answers
// ST_QMXT, "First" and 3 all come from the earlier one, so the lookups agree on one record. The
// final depth of -1 is the empty folder stack: a search that changes folders must pop what it
// pushed.
TEST_F(FirmwareInfo, FirstMatchingRecordCountsForEveryLookup) {
  FirmwareFile file;
  file.models = {{0x0001, "Other", ST_QMXC, 1, 4},
                 {kTestSystemId, "First", ST_QMXT, 1, 3},
                 {kTestSystemId, "Second", ST_QMXS, 2, 1}};
  install(file);
  EXPECT_EQ(GetSystemType(), dword(ST_QMXT));
  EXPECT_STREQ(GetBoxelString(kTestSystemId), "First");
  EXPECT_STREQ(GetBoxelString(0x10000u | kTestSystemId), "First");  // only the low 16 bits count
  EXPECT_STREQ(GetBoxelString(0x0002), "???");
  EXPECT_EQ(HDD_NumberOfRECSlots(), 3u);
  EXPECT_EQ(FirmwareDatRecordCount(), 3u);
  EXPECT_EQ(RCVDirStackDepth, -1);
}

// Both files hold a record for the same id, so the name tells which file was read. The
// /ProgramFiles copy is written last, which rules out that the newer file wins.
TEST_F(FirmwareInfo, FileInTheCurrentFolderWins) {
  FirmwareFile here;
  here.models = {{kTestSystemId, "Here", ST_QMXS}};
  FirmwareFile there;
  there.models = {{kTestSystemId, "There", ST_QMXC}};
  install(here, "/ProgramFiles/Settings/Listwarden/FirmwareQMX.dat");
  install(there);
  EXPECT_STREQ(GetBoxelString(kTestSystemId), "Here");
}

TEST_F(FirmwareInfo, DefaultsWithoutFileOrRecord) {
  EXPECT_EQ(LoadFirmwareDat(nullptr, nullptr), 0);
  EXPECT_EQ(GetSystemType(), 0u);
  EXPECT_STREQ(GetBoxelString(kTestSystemId), "???");
  EXPECT_EQ(HDD_NumberOfRECSlots(), 2u);
  EXPECT_EQ(FirmwareDatMJD(), 0);
  EXPECT_EQ(FirmwareDatRecordCount(), 0u);
  EXPECT_EQ(RCVDirStackDepth, -1);
}

// Zero counts as "not set" in both fields. A slot count of 0 becomes the default 2, while a type
// of 0 is returned but not cached.
TEST_F(FirmwareInfo, ZeroSlotsGiveTwoAndZeroTypeIsLookedUpAgain) {
  FirmwareFile file;
  file.models = {{kTestSystemId, "Unset", 0, 1, 0}, {0x0042, "Known", ST_QMXS, 1, 1}};
  install(file);
  EXPECT_EQ(HDD_NumberOfRECSlots(), 2u);
  EXPECT_EQ(GetSystemType(), 0u);
  // Changing the id between calls shows what is cached: the 0 found for the first id must not hide
  // the ST_QMXS of the second.
  disk.set_system_id(0x0042);
  EXPECT_EQ(GetSystemType(), dword(ST_QMXS));
  disk.set_system_id(kTestSystemId);
  EXPECT_EQ(GetSystemType(), dword(ST_QMXS));  // a non-zero type stays cached
}

TEST_F(FirmwareInfo, RefusedFileIsFreedAndReadAgain) {
  FirmwareFile file;
  file.models = {{kTestSystemId, "Box", ST_QMXS}};
  // Takes its own copy of the file, installs it and expects the load to fail with no allocation
  // left. A refusal that kept its buffer would leak memory on every retry, since the file is read
  // again by the next lookup.
  const auto refused = [&](FirmwareFile bad) {
    install(bad);
    EXPECT_EQ(LoadFirmwareDat(nullptr, nullptr), 0);
    EXPECT_EQ(disk.receiver().live_allocations(), 0u);
  };
  FirmwareFile badMagic = file;
  badMagic.magic = 0x12345679;
  refused(badMagic);
  FirmwareFile badZero = file;
  badZero.zeroWord = 1;
  refused(badZero);
  disk.write(kFirmwareFile, file.bytes().substr(0, 19));  // not even a header
  EXPECT_EQ(LoadFirmwareDat(nullptr, nullptr), 0);

  // The good file goes to the same path after three refusals. Success here shows that a refusal is
  // not remembered.
  install(file);
  const byte* header = nullptr;
  const byte* records = nullptr;
  ASSERT_EQ(LoadFirmwareDat(&header, &records), 1);
  ASSERT_NE(header, nullptr);
  // The records pointer leads into the same buffer as the header, directly behind it, so both stay
  // valid only as long as that buffer does.
  EXPECT_EQ(records, header + FWDAT_HEADER_SIZE);
  // Kept in memory: a changed disk is not read again.
  std::filesystem::remove(disk.on_disk(kFirmwareFile));
  EXPECT_EQ(LoadFirmwareDat(nullptr, nullptr), 1);
}

// A failed allocation must name the function on the console and still restore the folder stack,
// because the search has already run by then. The second load succeeds with the same file, so the
// failure is not cached either.
TEST_F(FirmwareInfo, FailedAllocationIsReportedAndReadAgainLater) {
  FirmwareFile file;
  file.models = {{kTestSystemId, "Box", ST_QMXS}};
  install(file);
  disk.receiver().fail_allocation(1);
  EXPECT_EQ(LoadFirmwareDat(nullptr, nullptr), 0);
  EXPECT_NE(disk.receiver().console().find("LoadFirmwareDat"), std::string::npos);
  EXPECT_EQ(RCVDirStackDepth, -1);
  EXPECT_EQ(LoadFirmwareDat(nullptr, nullptr), 1);
}

// The header promises 5 records, but the file has 20 + 348 + 100 = 468 bytes. Behind the 20-byte
// header 448 bytes remain, and 448 / 348 gives one whole record. The count must come from the
// file's size when that is smaller than the declared count, or a lookup would read past the
// buffer.
TEST_F(FirmwareInfo, ShortFileIsReadWithinItsBounds) {
  FirmwareFile file;
  file.models = {{0x0001, "One", ST_QMXC}, {kTestSystemId, "Two", ST_QMXS}};
  file.declaredCount = 5;
  // The second record is cut off after its name: only the first lies wholly inside the file.
  disk.write(kFirmwareFile, file.bytes().substr(0, 20 + 348 + 100));
  EXPECT_EQ(FirmwareDatRecordCount(), 1u);
  EXPECT_STREQ(GetBoxelString(0x0001), "One");
  EXPECT_STREQ(GetBoxelString(kTestSystemId), "???");
  EXPECT_EQ(GetSystemType(), 0u);
}

// 0xFFFFFFFF is -1 as a signed number. The file itself is still accepted, but its one real record
// is not searched; taken as unsigned, the count would be about four billion.
TEST_F(FirmwareInfo, NegativeRecordCountMeansNone) {
  FirmwareFile file;
  file.models = {{kTestSystemId, "Box", ST_QMXS}};
  file.declaredCount = 0xFFFFFFFF;
  install(file);
  EXPECT_EQ(LoadFirmwareDat(nullptr, nullptr), 1);
  EXPECT_EQ(FirmwareDatRecordCount(), 0u);
  EXPECT_EQ(GetSystemType(), 0u);
}

// 288 letters fill the name field and leave no room for a terminator. The last byte has to give
// way, so 287 letters come back and the string does not run on into the type.
TEST_F(FirmwareInfo, UnterminatedNameIsCutToItsField) {
  FirmwareFile file;
  file.models = {{kTestSystemId, "", ST_QMXS, 1, 2}};
  file.rawName = std::string(288, 'N');
  install(file);
  EXPECT_EQ(std::string(GetBoxelString(kTestSystemId)), std::string(287, 'N'));
  EXPECT_EQ(GetSystemType(), dword(ST_QMXS));  // the field behind the name is untouched
}

// The expected day comes from the platform's own date function, so the test checks how year, month
// and day are unpacked from the header and not the calendar arithmetic.
TEST_F(FirmwareInfo, DateWordGivesTheCompileDay) {
  FirmwareFile file;
  file.year = 2012;
  file.month = 3;
  file.day = 21;
  file.models = {{kTestSystemId, "Box", ST_QMXS}};
  install(file);
  EXPECT_EQ(FirmwareDatMJD(), RCV_MakeMjd(2012, 3, 21));
}

// The flag is still 0 after SetUp, so changing the folder does not initialize the library, while
// GetSysID does so on demand. A later explicit call reports success again.
TEST_F(FirmwareInfo, InitRCVexRunsOnce) {
  EXPECT_EQ(LibInitialized, 0u);
  GetSysID();
  EXPECT_EQ(LibInitialized, 1u);
  EXPECT_EQ(ApplID, word(disk.receiver().config().firmwareVersion));
  EXPECT_EQ(RCV_TableIndex, *FIS_vCurRcvTask());
  EXPECT_EQ(InitRCVex(), 1);
}

}  // namespace
