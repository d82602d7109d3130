// The models' description is a hand-edited file: every fault in it is a message naming the field,
// never an exception out of the JSON library.

#include "model_description.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Feeds JSON descriptions to read_description and checks the outcome: a sound one must fill the
// FirmwareDat, a faulty one must be refused with a message that opens with the field's path. Each
// faulty case replaces one value in a fresh copy of the same sound description, so the faults
// cannot influence each other.
json good_description() {
  return json::parse(R"({"compileDate": "2013-05-27", "models": [
      {"systemId": 22010, "name": "QMX-S 5000 HD", "family": "satellite", "remoteType": 1, "recordingSlots": 2}]})");
}

TEST(ModelDescription, GoodDescriptionGivesItsModel) {
  hostlib::FirmwareDat dat;
  std::string error;
  ASSERT_TRUE(fwdat::read_description(good_description(), dat, error)) << error;
  ASSERT_EQ(dat.models.size(), 1u);
  EXPECT_EQ(dat.models[0].systemId, 22010);
  // No field of the description holds this 5; the reader has to derive it.
  EXPECT_EQ(dat.models[0].systemType, 5u);
  EXPECT_EQ(dat.year, 2013);
}

TEST(ModelDescription, FaultsNameTheirField) {
  struct Case {
    const char* pointer;
    json value;
    const char* message;
  };
  const Case cases[] = {
      {"/models/0/family", 5, "models[0].family: must be"},
      {"/models/0/family", nullptr, "models[0].family: must be"},
      {"/models/0/family", "satelite", "models[0].family: must be"},
      {"/models/0/name", 7, "models[0].name: must be text"},
      {"/models/0/systemId", "22010", "models[0].systemId: must be a whole number"},
      {"/models/0/systemId", 70000, "models[0].systemId: must be a whole number 0..65535"},
      {"/models/0", json::array(), "models[0]: must be an object"},
      {"/models", json::object(), "models: must be a non-empty array"},
      {"/compileDate", 2013, "compileDate: must be"},
  };
  for (const Case& c : cases) {
    json description = good_description();
    // The pointer leads to a value that already exists, so the assignment replaces it and leaves
    // the rest sound.
    description[json::json_pointer(c.pointer)] = c.value;
    hostlib::FirmwareDat dat;
    std::string error;
    EXPECT_FALSE(fwdat::read_description(description, dat, error)) << c.pointer;
    // rfind from position 0 can match only at the start, so the wording after the expected prefix
    // is free.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.pointer << ": " << error;
  }
}

}  // namespace
