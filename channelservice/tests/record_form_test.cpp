// The readable record form: exact round trips, ISO 8859-1 text, and refused input naming the field.
#include <gtest/gtest.h>

#include <random>

#include "record_files.h"
#include "record_json.h"

using namespace channelservice;
using Json = nlohmann::ordered_json;

TEST(RecordForm, ArbitraryBytesComeBackBitForBit) {
  // The fixed seed gives the same records in each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    RecordBytes record;
    // Keeps the low eight bits. Padding is filled as well, so the form must show it whenever it is
    // not zero.
    for (auto& b : record) b = static_cast<std::uint8_t>(random());
    auto text = record_json_text(record);
    EXPECT_EQ(record_from_json(Json::parse(text)), record);
  }
}

TEST(RecordForm, TextIsLatin1ShownAsEscapesAndZeroPaddingIsLeftOut) {
  RecordBytes record{};
  // The literal is split because a hex escape takes in all hex digits that follow, and the c of
  // "ck" is one.
  const char name[] = "Fr\xFChst\xFC" "ck TV";  // ISO 8859-1
  // Leaves out the terminator; the rest of the name field is zero from the initialisation.
  std::copy(name, name + sizeof name - 1, record.begin() + kNewServiceOffset + 38);
  auto text = record_json_text(record);
  EXPECT_NE(text.find(R"("name": "Fr\u00fchst\u00fcck TV")"), std::string::npos) << text;
  EXPECT_EQ(text.find("pad"), std::string::npos);
  EXPECT_EQ(text.find("unused82"), std::string::npos);
  EXPECT_EQ(record_from_json(Json::parse(text)), record);
}

TEST(RecordForm, RefusesInputThatHasNoRecordForm) {
  // named is the part of the error message that tells the keeper which field is wrong.
  struct Case {
    const char* json;
    const char* named;
  } cases[] = {
      {R"({"newService": {"nmae": "x"}})", "unknown field 'nmae'"},
      {R"({"oldServices": {}})", "unknown key 'oldServices'"},
      {R"({"newService": {"tuners": 256}})", "newService.tuners: above 255"},
      {R"({"newService": {"serviceId": -1}})", "newService.serviceId"},
      {R"({"serviceType": 1.5})", "serviceType"},
      {R"({"newService": {"name": "\u0416"}})", "ISO 8859-1"},                      // Cyrillic
      {R"({"newService": {"name": "12345678901234567890123"}})", "longer than 22"},  // 23 characters
      {R"({"satellite": {"settingsA": "00"}})", "32 lower-case hex digits"},
      {R"({"satellite": {"opaque76": "ABCDEF0123456789"}})", "lower-case hex"},
      {R"([1, 2])", "expected a JSON object"},
  };
  for (const Case& c : cases) {
    try {
      // The texts must be valid JSON, since only RecordFormatError is caught: a parser error would
      // leave the loop and end the test.
      record_from_json(Json::parse(c.json));
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const RecordFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.json << ": " << e.what();
    }
  }
}

TEST(RecordForm, EveryBundledRecordLoads) {
  auto files = record_files_in(CHANNELSERVICE_RECORDS_DIR);
  // Without this check an empty or wrong directory would let the loop pass without reading a
  // record.
  ASSERT_GE(files.size(), 5u);
  for (const auto& file : files) {
    RecordBytes record = read_record_file(file);
    // The type is 0 for television or 1 for radio.
    EXPECT_LE(read_le(record, kTypeOffset, 4), 1u) << file;
  }
}
