// The per-family transponder and satellite codecs on plain byte buffers.
#include <gtest/gtest.h>
#include <string.h>

#include "channeltables/field_table.h"
#include "channeltables/transponder_tables.h"

namespace {

// The layout check refuses each kind of broken table, so a table that compiles is really sound.
struct TinyRecord {
  uint16_t a;
  uint8_t b;
};
#define TINY(field) NEUTRAL_FIELD(TinyRecord, field)
// Read from the asserts' use, a row gives the firmware byte offset, word width in bytes, first bit
// and bit count, then the neutral field and the first bit within it. Here the two halves of byte 2
// fill bits 0-3 and 4-7 of b, so sharing a byte is fine as long as no bit is shared.
constexpr FieldSpec kTinySound[] = {{0, 2, 0, 16, TINY(a), 0}, {2, 1, 0, 4, TINY(b), 0}, {2, 1, 4, 4, TINY(b), 4}};
// Byte 1 is already the second byte of the word read into a.
constexpr FieldSpec kTinyBitTwice[] = {{0, 2, 0, 16, TINY(a), 0}, {1, 1, 0, 8, TINY(b), 0}};
// Only 8 bits are wanted, but the 2-byte word at offset 2 would touch byte 3 of a 3-byte record.
constexpr FieldSpec kTinyPastRecord[] = {{2, 2, 0, 8, TINY(b), 0}};
// Bits 4 to 11 do not exist in a one-byte word.
constexpr FieldSpec kTinyPastWord[] = {{0, 1, 4, 8, TINY(b), 0}};
// The firmware bits are distinct, but bits 0-3 and 2-5 of b overlap in bits 2 and 3.
constexpr FieldSpec kTinyNeutralTwice[] = {{0, 1, 0, 4, TINY(b), 0}, {1, 1, 0, 4, TINY(b), 2}};
constexpr FieldSpec kTinyBadWidth[] = {{0, 3, 0, 8, TINY(b), 0}};
static_assert(FieldsFit(kTinySound, FIELD_COUNT(kTinySound), 3, sizeof(TinyRecord)));
static_assert(!FieldsFit(kTinyBitTwice, FIELD_COUNT(kTinyBitTwice), 3, sizeof(TinyRecord)));
static_assert(!FieldsFit(kTinyPastRecord, FIELD_COUNT(kTinyPastRecord), 3, sizeof(TinyRecord)));
static_assert(!FieldsFit(kTinyPastWord, FIELD_COUNT(kTinyPastWord), 3, sizeof(TinyRecord)));
static_assert(!FieldsFit(kTinyNeutralTwice, FIELD_COUNT(kTinyNeutralTwice), 3, sizeof(TinyRecord)));
static_assert(!FieldsFit(kTinyBadWidth, FIELD_COUNT(kTinyBadWidth), 3, sizeof(TinyRecord)));
// Byte 3 lies behind the last field and is free; byte 1 belongs to a.
static_assert(FieldsLeaveFree(kTinySound, FIELD_COUNT(kTinySound), 3, 1) &&
              !FieldsLeaveFree(kTinySound, FIELD_COUNT(kTinySound), 1, 1));
#undef TINY

using Decoder = int (*)(const byte*, TransponderRecord*);
using Encoder = int (*)(byte*, const TransponderRecord*);

struct TransponderFamilyCase {
  const char* name;
  Decoder decode;
  Encoder encode;
  unsigned size;
  byte firstByteMask;  // the bits of byte 0 an encode gives back
};

// Cable has mask 0x00 because its decode takes nothing from byte 0, so its encode must write 0
// there.
const TransponderFamilyCase kFamilies[] = {
    {"satellite", FlashTransponderTablesDecode_ST_QMXS, FlashTransponderTablesEncode_ST_QMXS, 16, 0xFF},
    {"terrestrial", FlashTransponderTablesDecode_ST_QMXT, FlashTransponderTablesEncode_ST_QMXT, 16, 0xFF},
    {"cable", FlashTransponderTablesDecode_ST_QMXC, FlashTransponderTablesEncode_ST_QMXC, 12, 0x00},
};

TEST(TransponderCodec, FirmwareRecordsComeBackBitForBit) {
  // The mixed pattern shows swapped fields, all ones shows dropped bits, and the last sets just
  // the lowest and highest bit of each word (0x8001, and 0x80000001 at bytes 4 to 7), which shows
  // shifts that are off by one.
  const byte patterns[][16] = {
      {0xA5, 0x5A, 0xC3, 0x3C, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x0F, 0xE1, 0x2D, 0x4B},
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
      {0x01, 0x80, 0x01, 0x80, 0x01, 0x00, 0x00, 0x80, 0x01, 0x80, 0x01, 0x80, 0x01, 0x80, 0x01, 0x80},
  };
  for (const TransponderFamilyCase& family : kFamilies) {
    for (const auto& pattern : patterns) {
      TransponderRecord record;
      byte back[16];
      // The filler makes a byte or bit that encode leaves untouched differ from the pattern, and
      // serves as the guard behind a 12-byte cable record.
      memset(back, 0xEE, sizeof back);
      ASSERT_EQ(1, family.decode(pattern, &record));
      ASSERT_EQ(1, family.encode(back, &record));
      EXPECT_EQ(pattern[0] & family.firstByteMask, back[0]) << family.name;
      EXPECT_EQ(0, memcmp(pattern + 1, back + 1, family.size - 1)) << family.name;
      if (family.size < 16) EXPECT_EQ(0xEE, back[family.size]) << family.name << ": wrote past the record";
    }
  }
}

// A round trip would still pass if decode and encode agreed on the same wrong place, so fixed
// bytes pin each field down.
TEST(TransponderCodec, SatelliteFieldsLieWhereTheFirmwareKeepsThem) {
  // Words are little-endian: 0x10, 0x2C is 0x2C10 = 11280. In byte 1 (0xF1) only bits 1-3 are
  // clear, which is opaque36. The word 0x0003 at byte 12 splits into opaque32 (bit 0) and opaque42
  // (the 15 bits above).
  const byte firmware[16] = {7, 0xF1, 0x0D, 0x42, 0x10, 0x2C, 0, 0, 0x60, 0x6D, 0x34, 0x12, 0x03, 0x00, 0x78, 0x56};
  TransponderRecord r;
  ASSERT_EQ(1, FlashTransponderTablesDecode_ST_QMXS(firmware, &r));
  EXPECT_EQ(7, r.satIndex);
  EXPECT_EQ(1, r.polarisation);
  EXPECT_EQ(0, r.opaque36);
  EXPECT_EQ(1, r.system);
  EXPECT_EQ(3, r.modulation);
  EXPECT_EQ(0x0B, r.opaque24);  // bit 0 from byte 1 bit 7, bits 1-3 from byte 2 bits 0-2 (5)
  EXPECT_EQ(1u, r.opaque20);
  EXPECT_EQ(0, r.opaque38);
  EXPECT_EQ(0x42, r.opaque40);
  EXPECT_EQ(11280u, r.frequency);
  EXPECT_EQ(28000, r.symbolRate);
  EXPECT_EQ(0x1234, r.identA);
  EXPECT_EQ(1u, r.opaque32);
  EXPECT_EQ(1, r.opaque42);
  EXPECT_EQ(0x5678, r.identB);
}

TEST(TransponderCodec, FieldsTheFamilyLacksDecodeAsZero) {
  byte ones[16];
  // With all ones as input, a zero can only come from decode clearing the field itself; the
  // records start uninitialised.
  memset(ones, 0xFF, sizeof ones);
  TransponderRecord ter, cab;
  ASSERT_EQ(1, FlashTransponderTablesDecode_ST_QMXT(ones, &ter));
  EXPECT_EQ(0, ter.symbolRate);
  EXPECT_EQ(0, ter.system);
  EXPECT_EQ(0, ter.modulation);
  EXPECT_EQ(0, ter.polarisation);
  ASSERT_EQ(1, FlashTransponderTablesDecode_ST_QMXC(ones, &cab));
  EXPECT_EQ(0, cab.satIndex);
  EXPECT_EQ(0, cab.system);
  EXPECT_EQ(0, cab.polarisation);
  EXPECT_EQ(0xFFFFFFu, cab.frequency);
}

TEST(TransponderCodec, WideValuesAreCutToTheirBits) {
  TransponderRecord r;
  memset(&r, 0, sizeof r);
  r.frequency = 16777216 + 5;  // 2^24 + 5
  byte cable[12];
  ASSERT_EQ(1, FlashTransponderTablesEncode_ST_QMXC(cable, &r));
  TransponderRecord back;
  FlashTransponderTablesDecode_ST_QMXC(cable, &back);
  EXPECT_EQ(5u, back.frequency);

  // Clears the oversized frequency of the cable case, so only the fields set below are under test.
  memset(&r, 0, sizeof r);
  r.modulation = 7;    // 2 bits
  r.system = 2;        // bit 0
  r.opaque20 = 2;      // bit 0
  r.opaque36 = 0x0F;   // 3 bits
  r.opaque42 = 0xFFFF; // 15 bits
  byte sat[16];
  ASSERT_EQ(1, FlashTransponderTablesEncode_ST_QMXS(sat, &r));
  FlashTransponderTablesDecode_ST_QMXS(sat, &back);
  EXPECT_EQ(3, back.modulation);
  EXPECT_EQ(0, back.system);
  EXPECT_EQ(0u, back.opaque20);
  EXPECT_EQ(7, back.opaque36);
  EXPECT_EQ(0x7FFF, back.opaque42);
  EXPECT_EQ(0u, back.opaque32);  // the 15-bit field must not spill into its neighbour
}

TEST(SatelliteCodec, DecodesPerFamily) {
  byte firmware[84];
  // Every byte gets a different value, so a field read from a wrong offset shows: bytes 74 and 75
  // hold 0x4B and 0x4C, hence position 0x4C4B.
  for (unsigned i = 0; i < sizeof firmware; ++i) firmware[i] = (byte)(i + 1);
  // The 16 bytes end at "LONG"; decode keeps 15 characters and ends the name itself.
  memcpy(firmware + 4, "ASTRA 19.2E LONG NAME", 16);  // no terminator within the field
  SatelliteRecord s;
  ASSERT_EQ(1, FlashSatTablesDecode_ST_QMXS(firmware, &s));
  EXPECT_EQ(0x0201, s.tpCount);
  EXPECT_EQ(0x0403, s.opaque2);
  EXPECT_STREQ("ASTRA 19.2E LON", s.name);
  EXPECT_EQ(0, memcmp(s.settingsA, firmware + 20, 16));
  EXPECT_EQ(0, memcmp(s.settingsB, firmware + 36, 16));
  EXPECT_EQ(0, memcmp(s.opaque52, firmware + 52, 22));
  EXPECT_EQ(0x4C4B, s.position);
  EXPECT_EQ(0, memcmp(s.opaque76, firmware + 76, 8));

  // The same s is reused on purpose: position still holds 0x4C4B from the satellite decode and
  // must come back as 0.
  byte ter[20] = {3, 0};
  memcpy(ter + 2, "Terrestrial DVB-T2", 18);
  ASSERT_EQ(1, FlashSatTablesDecode_ST_QMXT(ter, &s));
  EXPECT_EQ(3, s.tpCount);
  EXPECT_STREQ("Terrestrial DVB", s.name);
  EXPECT_EQ(0, s.position);

  const byte cab[2] = {0x34, 0x12};
  ASSERT_EQ(1, FlashSatTablesDecode_ST_QMXC(cab, &s));
  SatelliteRecord expected;
  memset(&expected, 0, sizeof expected);
  expected.tpCount = 0x1234;
  memcpy(expected.name, "Cable", 5);
  // Comparing the whole record also catches remains of the longer terrestrial name behind "Cable".
  EXPECT_EQ(0, memcmp(&expected, &s, sizeof s));
}

}  // namespace
