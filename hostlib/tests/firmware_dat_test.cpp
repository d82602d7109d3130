/*
 * Builds files with the writer and reads them back at literal offsets, so a wrong layout constant
 * in the writer cannot hide itself. The cases cover a well-formed file with two models, a
 * deliberately damaged one, names longer than their field, and a date changed in finished bytes.
 */
#include "hostlib/firmware_dat.h"

#include <gtest/gtest.h>

#include "hostlib/little_endian.h"

namespace {

std::uint32_t word(const std::string& bytes, std::size_t at) {
  return hostlib::read_le(reinterpret_cast<const std::uint8_t*>(bytes.data() + at), 4);
}

TEST(FirmwareDat, FieldsLieWhereTheFirmwareReadsThem) {
  hostlib::FirmwareDat file;
  file.year = 2012, file.month = 2, file.day = 29;
  file.models = {{0x1234, "QMX-S", 5, 2, 4}, {22030, "QMX-C", 7, 1, 0}};
  const std::string bytes = hostlib::firmware_dat_bytes(file);
  ASSERT_EQ(bytes.size(), 20u + 2u * 348u);
  EXPECT_EQ(word(bytes, 0), 0x12345678u);
  EXPECT_EQ(word(bytes, 4), 2012u << 16 | 2u << 8 | 29u);
  EXPECT_EQ(word(bytes, 8), 0u);
  EXPECT_EQ(word(bytes, 12), 2u);
  const std::size_t second = 20 + 348;
  // The system ID fills only two bytes, so the mask drops the other two that the four-byte read
  // brings along.
  EXPECT_EQ(word(bytes, 20) & 0xFFFF, 0x1234u);
  // The explicit length of 6 keeps the zero in the expected string, so the terminator is compared
  // too.
  EXPECT_EQ(bytes.substr(24, 6), std::string("QMX-S\0", 6));
  EXPECT_EQ(word(bytes, 20 + 292), 5u);
  EXPECT_EQ(word(bytes, 20 + 320), 2u);
  EXPECT_EQ(word(bytes, 20 + 324), 4u);
  EXPECT_EQ(word(bytes, second) & 0xFFFF, 22030u);
  EXPECT_EQ(word(bytes, second + 292), 7u);
}

TEST(FirmwareDat, DamagedFilesAsAsked) {
  hostlib::FirmwareDat file;
  file.models = {{1, "A", 5}, {2, "B", 6}};
  file.magic = 0x12345679;
  file.zeroWord = 1;
  file.declaredCount = 0xFFFFFFFF;
  file.rawName = std::string(300, 'N');  // longer than the field: cut, nothing spills over
  const std::string bytes = hostlib::firmware_dat_bytes(file);
  EXPECT_EQ(word(bytes, 0), 0x12345679u);
  EXPECT_EQ(word(bytes, 8), 1u);
  EXPECT_EQ(word(bytes, 12), 0xFFFFFFFFu);
  EXPECT_EQ(bytes.substr(24, 288), std::string(288, 'N'));
  // The 300-character name is cut at 288, ending at byte 312, where this system type begins; an
  // intact 5 shows nothing spilled over.
  EXPECT_EQ(word(bytes, 20 + 292), 5u);
  EXPECT_EQ(bytes.substr(20 + 348 + 4, 2), std::string("B\0", 2)) << "the raw name is the first model's only";

  hostlib::FirmwareDat longName;
  longName.models = {{1, std::string(400, 'x'), 6, 1, 2}};
  const std::string cut = hostlib::firmware_dat_bytes(longName);
  EXPECT_EQ(cut.size(), 20u + 348u);
  EXPECT_EQ(word(cut, 20 + 292), 6u);
}

TEST(FirmwareDat, CompileDateOfAnExistingFile) {
  std::string bytes = hostlib::firmware_dat_bytes({.models = {{1, "A", 5}}});
  ASSERT_TRUE(hostlib::set_firmware_dat_date(bytes, 2012, 2, 29));
  EXPECT_EQ(word(bytes, 4), 2012u << 16 | 2u << 8 | 29u);
  // One byte short of the 20-byte header, although the date field itself would fit.
  std::string tooShort(19, '\0');
  EXPECT_FALSE(hostlib::set_firmware_dat_date(tooShort, 2012, 2, 29));
  EXPECT_EQ(tooShort, std::string(19, '\0'));
}

}  // namespace
