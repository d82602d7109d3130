// Receiver images: the bundled receivers round-trip exactly, and faulty images are refused with a
// message naming the fault, leaving no receiver loaded.

#include <gtest/gtest.h>

#include <fstream>

#include "firmware/blocks.h"
#include "firmware/firmware.h"

namespace fw = rcvemu::firmware;

namespace {

// A path that can't be opened leaves the stream failed, and parse then throws on the empty input.
// A missing file therefore ends the test with an exception and can't pass as an empty document.
nlohmann::json read_json(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

// The smallest satellite receiver: one satellite with two transponders and one TV service.
nlohmann::json small_image() {
  // Each call parses a new document, so a test may change its copy freely. The favourite, the
  // timer and the current service all refer to TV service 0, which in turn refers to satellite 0
  // and transponder 0, so every index here resolves.
  return nlohmann::json::parse(R"({
    "model": 22010, "family": "satellite",
    "satellites": [{"name": "19.2E Astra", "position": 192, "transponders": [
      {"frequency": 11494, "symbolRate": 22000, "polarisation": "H", "system": "DVB-S2", "modulation": 2,
       "identA": 1019, "identB": 1},
      {"frequency": 12188, "symbolRate": 27500, "polarisation": "H", "system": "DVB-S", "identA": 1089, "identB": 1,
       "opaque42": 32767, "opaque40": 200}]}],
    "tvServices": [{"name": "Das Erste HD", "provider": "ARD", "serviceId": 10301, "pmtPid": 5100, "pcrPid": 5101,
                    "satellite": 0, "transponder": 0, "tuners": 3, "scrambled": false, "opaque104": "010203040506"}],
    "radioServices": [], "favourites": [{"name": "Deutsch", "services": [{"tv": 0}]}],
    "timers": [{"service": {"tv": 0}, "start": "2026-04-12 20:15", "duration": 90, "fileName": "Tatort.rec"}],
    "current": {"tv": 0}})");
}

// The loaded receiver is global state, reached through free functions and global block pointers.
// TearDown also runs after a failed ASSERT, so no receiver leaks into the next test.
class FirmwareImage : public ::testing::Test {
 protected:
  void TearDown() override { fw::reset(); }
};

}  // namespace

TEST_F(FirmwareImage, BundledReceiversRoundTripExactly) {
  for (const char* name : {"satellite", "terrestrial", "cable"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(RCVEMU_SOURCE_DIR) + "/receivers/" + name + ".json";
    std::string error;
    // A failed ASSERT leaves the whole test, so the names after a faulty receiver are not tried.
    // Each load replaces the receiver of the round before, with no reset between them.
    ASSERT_TRUE(fw::load_image(path, error)) << error;
    // Parsed values are compared, not text: key order and white space in the file don't matter,
    // but a key that the dump adds or drops does.
    EXPECT_EQ(fw::dump_image(), read_json(path));
  }
}

TEST_F(FirmwareImage, SavedFileLoadsToTheSameReceiver) {
  std::string error;
  ASSERT_TRUE(fw::load_image_json(small_image(), error)) << error;
  const std::string file = ::testing::TempDir() + "/firmware_image_saved.json";
  ASSERT_TRUE(fw::save_image(file, error)) << error;
  // This dump must be taken before the second load, which replaces the receiver it describes.
  const nlohmann::json dumped = fw::dump_image();
  ASSERT_TRUE(fw::load_image(file, error)) << error;
  EXPECT_EQ(fw::dump_image(), dumped);
  // Two equal dumps could both have lost the same field, so a few values are also checked against
  // the input.
  EXPECT_EQ(fw::system_id(), 22010);
  EXPECT_EQ(dumped["tvServices"][0]["name"], "Das Erste HD");
  EXPECT_EQ(dumped["satellites"][0]["transponders"][1]["opaque42"], 32767);
}

TEST_F(FirmwareImage, BlocksHoldTheFamilyLayouts) {
  std::string error;
  ASSERT_TRUE(fw::load_image_json(small_image(), error)) << error;
  // The radio block lies at a higher address than the TV block. The ASSERT also guards the direct
  // reads below, since two null pointers would fail it. Byte 3 holds bits 24-31 of the service
  // word, so tuners 3 at bit 26 gives 3 << 2 = 0x0C.
  ASSERT_GT(_radioSvc, _tvSvc);
  // Service word 0: satellite 0, transponder 0, tuners 3 at bits 26-27.
  EXPECT_EQ(_tvSvc[3], 0x0C);
  // The service ID is stored low byte first: 10301 is 0x283D, so byte 4 is 0x3D and byte 5 is
  // 0x28.
  EXPECT_EQ(_tvSvc[4] | _tvSvc[5] << 8, 10301);
  // Satellite record: 2 transponders, name at 4, position at 74; the next record ends the list.
  EXPECT_EQ(_satInfo[0], 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(_satInfo + 4), "19.2E Astra");
  EXPECT_EQ(_satInfo[74] | _satInfo[75] << 8, 192);
  // A satellite record takes 84 bytes, so this is the transponder count of the record after the
  // only satellite.
  EXPECT_EQ(_satInfo[84], 0);
  // Record count before the transponder block; record 0: horizontal (bit 0 of byte 1), DVB-S2
  // (bit 4), 8PSK (bits 5-6); frequency at 4.
  EXPECT_EQ(_tpInfo[-4], 2);
  // Modulation 2 shifted to bit 5 is 0x40, which makes the whole byte 0x51.
  EXPECT_EQ(_tpInfo[1], 0x01 | 0x10 | 0x40);
  EXPECT_EQ(_tpInfo[4] | _tpInfo[5] << 8, 11494);
  // Records are 16 bytes long, so this is byte 13 of record 1. The value 32767 shifted left by one
  // is 0xFFFE, whose high byte is 0xFF.
  EXPECT_EQ(_tpInfo[16 + 13], 0xFF);  // opaque42 in bits 1-15 of bytes 12-13
  EXPECT_EQ(_nTvSvc, 1);
}

TEST_F(FirmwareImage, FaultyImagesAreRefusedWithTheirPath) {
  struct Case {
    const char* pointer;  // JSON pointer of the changed field
    nlohmann::json value;
    // Only a part of the expected error, enough to show the path of the field and the kind of
    // fault.
    const char* message;
  };
  // Several cases sit just past a limit: 64 characters where 63 fit, transponder 2 where only 0
  // and 1 exist, TV service 1 where only 0 exists, and radio service 0 in an empty list.
  const Case cases[] = {
      {"/family", "satelite", "image.family: must be"},
      {"/model", 70000, "image.model: 70000 is out of range"},
      {"/tvServices/0/pmtPid", -1, "tvServices[0].pmtPid: -1 is out of range"},
      {"/tvServices/0/transponder", 2, "tvServices[0].transponder: satellite 0 has no transponder 2"},
      {"/tvServices/0/name", std::string(64, 'x'), "tvServices[0].name: 64 characters, at most 63 fit"},
      {"/tvServices/0/name", "\xD0\x9F\xD0\xB5", "tvServices[0].name: has a character outside ISO 8859-1"},
      {"/tvServices/0/serviceID", 1, "tvServices[0]: unknown key \"serviceID\""},
      {"/tvServices", nullptr, "image.tvServices: must not be null"},
      {"/tvServices/0/name", nullptr, "tvServices[0].name: must not be null"},
      {"/satellites/0/transponders/0/polarisation", "X", "satellites[0].transponders[0].polarisation: must be"},
      {"/satellites/0/name", "Astra 1KR/1L/1M/1N", "satellites[0].name: 18 characters, at most 15 fit"},
      {"/favourites/0/services/0", nlohmann::json{{"tv", 1}}, "favourites[0].services[0]: no tv service 1"},
      {"/timers/0/start", "2026-02-30 20:15", "timers[0].start: must be"},
      {"/current", nlohmann::json{{"radio", 0}}, "current: no radio service 0"},
      {"/capacities", nlohmann::json{{"tvServices", 0}}, "capacities.tvServices: 0 is out of range 1..65535"},
      {"/capacities", nlohmann::json{{"transponders", 70000}}, "capacities.transponders: 70000 is out of range"},
      {"/capacities", nlohmann::json{{"satellites", 256}}, "capacities.satellites: 256 is out of range"},
      {"/capacities", nlohmann::json{{"tvSvc", 100}}, "capacities: unknown key \"tvSvc\""},
      {"/capacities", nlohmann::json{{"tvServices", 100}, {"radioServices", 0}}, "capacities.radioServices: 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    // Starting from a valid image in each round keeps the changed field as the only fault.
    nlohmann::json image = small_image();
    // Indexing by JSON pointer replaces a field that exists and creates one that doesn't, which is
    // how the misspelt serviceID and the capacities object get into the image.
    image[nlohmann::json::json_pointer(c.pointer)] = c.value;
    std::string error;
    EXPECT_FALSE(fw::load_image_json(image, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_FALSE(fw::loaded());
    // A refusal has to leave the block pointer null as well as the loaded flag false, because the
    // blocks are read directly through such pointers.
    EXPECT_EQ(_tvSvc, nullptr);
  }
}

TEST_F(FirmwareImage, TooManyServicesForTheFamilyAreRefused) {
  nlohmann::json image = small_image();
  // A copy, not a reference, so it stays valid while the image around it changes.
  const nlohmann::json service = image["tvServices"][0];
  image["radioServices"] = nlohmann::json::array();
  const uint32_t capacity = fw::detail::default_capacity(fw::Family::satellite).radioServices;
  // The loop includes the capacity itself and so adds one service too many: a capacity of 3 would
  // get 4 entries. That is the shortest list that must be refused.
  for (uint32_t i = 0; i <= capacity; ++i) image["radioServices"].push_back(service);
  std::string error;
  EXPECT_FALSE(fw::load_image_json(image, error));
  EXPECT_EQ(error, "radioServices: more than " + std::to_string(capacity));
}

TEST_F(FirmwareImage, UnreadableFilesGiveAMessage) {
  std::string error;
  EXPECT_FALSE(fw::load_image("/nonexistent/receiver.json", error));
  EXPECT_EQ(error, "cannot open receiver image /nonexistent/receiver.json");
  const std::string file = ::testing::TempDir() + "/firmware_image_broken.json";
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // load_image opens the file. The object breaks off after the comma, which makes it invalid JSON.
  std::ofstream(file) << "{\"model\": 1,";
  EXPECT_FALSE(fw::load_image(file, error));
  EXPECT_EQ(error, file + ": not valid JSON");
}
