// The update record file: reading numbered records from Import and writing the export record,
// through the emulated receiver's disk.
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "receiver.h"
#include "update/update_record.h"

namespace fs = std::filesystem;

namespace {

class UpdateRecordFile : public ::testing::Test {
 protected:
  void SetUp() override {
    disk_ = fs::temp_directory_path() / ("lw_update_record_" + std::to_string(::getpid()));
    fs::remove_all(disk_);
    fs::create_directories(disk_);
    ASSERT_EQ("", rcvemu::make_default_disk(disk_, rcvemu::DiskOptions{}));
    fs::create_directories(programFolder() / "Import");
    rcvemu::ReceiverConfig config;
    config.disk = disk_;
    receiver_ = std::make_unique<rcvemu::Receiver>(config);
  }
  void TearDown() override {
    receiver_.reset();
    fs::remove_all(disk_);
  }

  fs::path programFolder() const { return disk_ / "ProgramFiles" / "Settings" / "Listwarden"; }
  void writeImport(int n, const std::vector<byte>& bytes) const {
    std::ofstream out(programFolder() / "Import" / (std::to_string(n) + ".dat"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<byte> readExport() const {
    std::ifstream in(programFolder() / "Export" / "export.dat", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path disk_;
  std::unique_ptr<rcvemu::Receiver> receiver_;
};

// A record file image: type word, then recognisable bytes in every record, padding left zero.
std::vector<byte> RecordBytes(uint32_t type) {
  std::vector<byte> bytes(UPDATE_RECORD_SIZE, 0);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<byte>(type >> (8 * i));
  SatelliteRecord sat{};
  sat.tpCount = 12;
  sat.position = 192;
  memcpy(sat.name, "Astra 19.2E", 11);
  ServiceRecord svc{};
  svc.serviceId = 28006;
  svc.pmtPid = 101;
  svc.pcrPid = 255;
  svc.tuners = 3;
  memcpy(svc.name, "Das Erste HD", 12);
  memcpy(svc.provider, "ARD", 3);
  TransponderRecord tp{};
  tp.frequency = 11494;
  tp.identA = 1019;
  tp.identB = 1;
  memcpy(&bytes[UR_SATELLITE_OFFSET], &sat, sizeof sat);
  memcpy(&bytes[UR_OLD_SERVICE_OFFSET], &svc, sizeof svc);
  memcpy(&bytes[UR_OLD_TRANSPONDER_OFFSET], &tp, sizeof tp);
  svc.pcrPid = 256;
  tp.frequency = 11523;
  memcpy(&bytes[UR_NEW_SERVICE_OFFSET], &svc, sizeof svc);
  memcpy(&bytes[UR_NEW_TRANSPONDER_OFFSET], &tp, sizeof tp);
  return bytes;
}

std::vector<byte> BufferBytes() {
  std::vector<byte> bytes(UPDATE_RECORD_SIZE, 0);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<byte>(chsvcType >> (8 * i));
  memcpy(&bytes[UR_SATELLITE_OFFSET], &satTable, sizeof satTable);
  memcpy(&bytes[UR_OLD_SERVICE_OFFSET], &oldserviceInfo, sizeof oldserviceInfo);
  memcpy(&bytes[UR_OLD_TRANSPONDER_OFFSET], &oldtransponderTable, sizeof oldtransponderTable);
  memcpy(&bytes[UR_NEW_SERVICE_OFFSET], &newserviceInfo, sizeof newserviceInfo);
  memcpy(&bytes[UR_NEW_TRANSPONDER_OFFSET], &newtransponderTable, sizeof newtransponderTable);
  return bytes;
}

TEST_F(UpdateRecordFile, RecordFileFillsTheSixBuffers) {
  const std::vector<byte> record = RecordBytes(1);
  writeImport(41, record);
  ASSERT_EQ(1, ReadChannelList(41));
  EXPECT_EQ(record, BufferBytes());
  EXPECT_EQ(1u, chsvcType);
  EXPECT_STREQ("Das Erste HD", newserviceInfo.name);
}

TEST_F(UpdateRecordFile, MissingRecordIsTheEndOfTheSequence) {
  writeImport(1, RecordBytes(0));
  EXPECT_EQ(0, ReadChannelList(2));
  EXPECT_EQ(0, ReadChannelList(0));
}

TEST_F(UpdateRecordFile, DamagedRecordsAreReportedAndLeaveNoPartialRecord) {
  struct Case {
    const char* what;
    std::vector<byte> bytes;
  };
  std::vector<byte> shortFile = RecordBytes(0);
  shortFile.resize(UPDATE_RECORD_SIZE - 1);
  const Case cases[] = {
      {"one byte short", shortFile},
      {"empty", {}},
      {"type word 2", RecordBytes(2)},
      {"type word with a high byte", RecordBytes(0x01000000)},
  };
  for (const Case& c : cases) {
    writeImport(5, RecordBytes(0));
    ASSERT_EQ(1, ReadChannelList(5));  // leaves a full record in the buffers
    writeImport(6, c.bytes);
    EXPECT_EQ(-1, ReadChannelList(6)) << c.what;
    EXPECT_EQ(std::vector<byte>(UPDATE_RECORD_SIZE, 0), BufferBytes()) << c.what;
  }
}

TEST_F(UpdateRecordFile, UnterminatedTextFieldsEndWithinTheirFields) {
  std::vector<byte> record = RecordBytes(0);
  memset(&record[UR_SATELLITE_OFFSET + offsetof(SatelliteRecord, name)], 'S', sizeof satTable.name);
  for (int base : {UR_OLD_SERVICE_OFFSET, UR_NEW_SERVICE_OFFSET}) {
    memset(&record[base + offsetof(ServiceRecord, name)], 'N', sizeof oldserviceInfo.name);
    memset(&record[base + offsetof(ServiceRecord, provider)], 'P', sizeof oldserviceInfo.provider);
  }
  writeImport(3, record);
  ASSERT_EQ(1, ReadChannelList(3));
  EXPECT_EQ(std::string(15, 'S'), satTable.name);
  for (const ServiceRecord* s : {&oldserviceInfo, &newserviceInfo}) {
    EXPECT_EQ(std::string(22, 'N'), s->name);
    EXPECT_EQ(std::string(20, 'P'), s->provider);
  }
}

TEST_F(UpdateRecordFile, ExportRecordReadsBackWithTheCurrentServiceType) {
  writeImport(9, RecordBytes(0));
  ASSERT_EQ(1, ReadChannelList(9));
  ASSERT_EQ(1, WriteExportRecord(1));
  const std::vector<byte> exported = readExport();
  std::vector<byte> expected = RecordBytes(1);
  EXPECT_EQ(expected, exported);

  writeImport(10, exported);
  memset(&newserviceInfo, 0x55, sizeof newserviceInfo);
  ASSERT_EQ(1, ReadChannelList(10));
  EXPECT_EQ(expected, BufferBytes());
}

TEST_F(UpdateRecordFile, LongerOldExportLeavesNoStaleBytes) {
  fs::create_directories(programFolder() / "Export");
  {
    std::ofstream old(programFolder() / "Export" / "export.dat", std::ios::binary);
    old << std::string(700, '\xAA');
  }
  writeImport(1, RecordBytes(0));
  ASSERT_EQ(1, ReadChannelList(1));
  ASSERT_EQ(1, WriteExportRecord(0));
  EXPECT_EQ(RecordBytes(0), readExport());
}

}  // namespace
