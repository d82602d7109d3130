// Records matched on their own transport stream and moves written by tuning, through the emulated
// receiver: a transponder that moved takes all its services along with one confirmed record, a
// DVB-S/DVB-S2 switch on the same ids is offered and written, a record never touches a service
// with the same keys on another satellite or stream, and a record already applied asks nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/key_step.h"
#include "core/program_settings.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "display/info_window.h"
#include "update/download.h"
#include "update/walk.h"
#include "update_test_image.h"
#include "update_test_records_box.h"

using listwarden::testing::json;
using listwarden::testing::kCableModel;
using listwarden::testing::kTerrestrialModel;
using listwarden::testing::record_bytes;
using listwarden::testing::RecordService;
using listwarden::testing::RecordSpec;
using ::testing::HasSubstr;

namespace {

// Starts the receiver with the records and runs idle events until the first question is up or
// the walk is over.
class Streams : public listwarden::testing::RecordsBox {
 protected:
  void walk(const json& image, const std::vector<RecordSpec>& records) {
    ASSERT_NO_FATAL_FAILURE(boot(image, records));
    next();
  }
  // Idle events until the next question or the end of the walk.
  void next() {
    box_->receiver().run_until([] { return action == WALK_ASK_FREQUENCY || action == WALK_ASK_INSERT || action == WALK_ASK_REPLACE || dialogisActive != -1 || exitTick != 0; },
                              2000);
  }
};

json tp(unsigned identA, unsigned identB, unsigned frequency, const char* pol, const char* system = "DVB-S") {
  return {{"frequency", frequency}, {"symbolRate", 27500}, {"identA", identA},
          {"identB", identB},       {"polarisation", pol}, {"system", system}};
}

json svc(unsigned serviceId, const std::string& name, unsigned satellite, unsigned transponder) {
  return {{"name", name},           {"serviceId", serviceId},     {"pmtPid", 0},   {"pcrPid", 0},
          {"satellite", satellite}, {"transponder", transponder}, {"tuners", 3}};
}

RecordService on(unsigned serviceId, const std::string& name, unsigned identA, unsigned identB, uint32_t frequency,
                 uint8_t polarisation, uint8_t system = 0, uint8_t modulation = 0) {
  RecordService s;
  s.serviceId = static_cast<uint16_t>(serviceId);
  s.name = name.substr(0, 22);
  s.frequency = frequency;
  s.identA = static_cast<uint16_t>(identA);
  s.identB = static_cast<uint16_t>(identB);
  s.polarisation = polarisation;
  s.system = system;
  s.modulation = modulation;
  return s;
}

RecordSpec record(uint16_t position, const char* satellite, const RecordService& oldService,
                  const RecordService& newService) {
  RecordSpec r;
  r.position = position;
  r.satelliteName = satellite;
  r.oldService = oldService;
  r.newService = newService;
  return r;
}

// 13.0E: ONID/TSID 318/6500 at 10949 V carries 42 services (SID 1 to 42, PIDs 0), 318/7 at 11034 H
// one more; the first service's name is longer than a record holds.
constexpr unsigned kMoved = 42;
const std::string kLongName = "Viasat History HD mit langem Namen";

json moved_stream_image() {
  json tv = json::array();
  for (unsigned i = 1; i <= kMoved; ++i) tv.push_back(svc(i, i == 1 ? kLongName : "S " + std::to_string(i), 0, 0));
  tv.push_back(svc(100, "Other", 0, 1));
  return {{"model", listwarden::testing::kSatelliteModel},
          {"family", "satellite"},
          {"satellites", json::array({{{"name", "Hotbird 13.0E"}, {"position", 130},
                                       {"transponders", {tp(318, 6500, 10949, "V"), tp(7, 6500, 11034, "H")}}}})},
          {"tvServices", tv},
          {"radioServices", json::array()}};
}

// One record per service of the stream, all naming the same move to 12015 H.
std::vector<RecordSpec> moved_stream_records() {
  std::vector<RecordSpec> records;
  for (unsigned i = 1; i <= kMoved; ++i) {
    const std::string name = i == 1 ? kLongName : "S " + std::to_string(i);
    records.push_back(record(130, "Hotbird 13.0E", on(i, name, 318, 6500, 10949, 0), on(i, name, 318, 6500, 12015, 1)));
  }
  return records;
}

TEST_F(Streams, OneConfirmedMoveTakesTheWholeTransponderAlong) {
  ASSERT_NO_FATAL_FAILURE(walk(moved_stream_image(), moved_stream_records()));
  ASSERT_EQ(action, 1);
  ASSERT_EQ(last, 1);
  box_->receiver().press(KEY_OK);
  next();
  EXPECT_EQ(last, static_cast<int32_t>(kMoved)) << "no other record asks";
  EXPECT_EQ(dialogisActive, DIALOG_RESTART);

  json expected = before_;
  json& moved = expected["satellites"][0]["transponders"][0];
  moved["frequency"] = 12015;
  moved["polarisation"] = "H";
  EXPECT_EQ(now(), expected) << "the transponder is retuned; every service keeps its place, name and transponder";
  EXPECT_EQ(now()["tvServices"][0]["name"], kLongName);

  const std::string log = box_->log();
  EXPECT_THAT(log, HasSubstr("Record 1: frequency change\r\n"));
  const auto retuned = log.find("Record 1: transponder retuned\r\n");
  ASSERT_NE(retuned, std::string::npos);
  EXPECT_GT(log.find("Record 1: frequency change applied\r\n"), retuned);
  for (unsigned n = 2; n <= kMoved; ++n)
    EXPECT_THAT(log, HasSubstr("Record " + std::to_string(n) + ": already present\r\n")) << n;
}

struct SwitchCase {
  const char* what;
  const char* fromName;
  uint8_t fromSystem;
  const char* toName;
  uint8_t toSystem, toModulation;
};

class SystemSwitch : public Streams, public ::testing::WithParamInterface<SwitchCase> {};

// The same ids, the same frequency, another system: offered and written; the same record a second
// time is already present, and the walk ends with the restart question.
TEST_P(SystemSwitch, IsOfferedWrittenAndThenPresent) {
  const SwitchCase& c = GetParam();
  json image = moved_stream_image();
  image["satellites"][0]["transponders"][1] = tp(7, 6500, 11034, "H", c.fromName);
  const RecordSpec change = record(130, "Hotbird 13.0E", on(100, "Other", 7, 6500, 11034, 1, c.fromSystem),
                                   on(100, "Other", 7, 6500, 11034, 1, c.toSystem, c.toModulation));
  ASSERT_NO_FATAL_FAILURE(walk(image, {change, change}));
  ASSERT_EQ(action, 1) << "same keys on another system are a change, not a service already present";
  box_->receiver().press(KEY_OK);
  next();
  EXPECT_EQ(last, 2);
  EXPECT_EQ(dialogisActive, DIALOG_RESTART);
  const json after = now();
  const json& switched = after["satellites"][0]["transponders"][1];
  EXPECT_EQ(switched["system"], c.toName);
  EXPECT_EQ(switched["frequency"], 11034);
  EXPECT_EQ(after["satellites"][0]["transponders"].size(), 2u);
  EXPECT_EQ(after["tvServices"], before_["tvServices"]);
  EXPECT_THAT(box_->log(), HasSubstr("Record 1: transponder retuned\r\n"));
  EXPECT_THAT(box_->log(), HasSubstr("Record 2: already present\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Systems, SystemSwitch,
                         ::testing::Values(SwitchCase{"ToS2", "DVB-S", 0, "DVB-S2", 1, 2},
                                           SwitchCase{"ToS", "DVB-S2", 1, "DVB-S", 0, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

// Service (70, 0, 0) on four streams: 16.0E 1/1 first in the table, then 19.2E 2/1, 19.2E 1/1 and
// 1.9E 1/1; (80, 0, 0) only on 16.0E.
json colliding_image() {
  return {{"model", listwarden::testing::kSatelliteModel},
          {"family", "satellite"},
          {"satellites",
           {{{"name", "Astra 19.2E"}, {"position", 192}, {"transponders", {tp(1, 1, 11494, "H"), tp(2, 1, 11523, "H")}}},
            {{"name", "Eutelsat 16E"}, {"position", 160}, {"transponders", json::array({tp(1, 1, 10721, "H")})}},
            {{"name", "Bulsatcom 1.9E"}, {"position", 19}, {"transponders", json::array({tp(1, 1, 11095, "V")})}}}},
          {"tvServices",
           {svc(70, "16E 70", 1, 0), svc(70, "Astra 2/1 70", 0, 1), svc(70, "Astra 1/1 70", 0, 0),
            svc(70, "Viasat History HD", 2, 0), svc(80, "16E 80", 1, 0)}},
          {"radioServices", json::array()}};
}

struct CollisionCase {
  const char* what;
  RecordSpec record;
  int action;
  const char* logged;
  int changed;  // the TV service the OK rewrites, -1 for a new service (appended)
};

class Collision : public Streams, public ::testing::WithParamInterface<CollisionCase> {};

// Each record changes the service on its own stream or adds one; no other service changes.
TEST_P(Collision, OnlyTheRecordsOwnStreamIsTouched) {
  const CollisionCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(walk(colliding_image(), {c.record}));
  ASSERT_EQ(action, c.action);
  EXPECT_THAT(box_->log(), HasSubstr(std::string("Record 1: ") + c.logged + "\r\n"));
  box_->receiver().press(KEY_OK);
  const json after = now();
  const std::size_t count = before_["tvServices"].size();
  ASSERT_EQ(after["tvServices"].size(), count + (c.changed == -1 ? 1 : 0));
  for (std::size_t i = 0; i < count; ++i)
    if (static_cast<int>(i) != c.changed) EXPECT_EQ(after["tvServices"][i], before_["tvServices"][i]) << i;
  const json& target = after["tvServices"][c.changed == -1 ? count : static_cast<std::size_t>(c.changed)];
  EXPECT_EQ(target["serviceId"], c.record.newService.serviceId);
  const std::size_t sat = target["satellite"];
  EXPECT_EQ(after["satellites"][sat]["position"], c.record.position);
  for (std::size_t s = 0; s < 3; ++s)
    if (s != sat) EXPECT_EQ(after["satellites"][s], before_["satellites"][s]) << s;
}

const CollisionCase kCollisionCases[] = {
    {"MoveOnTheFirstStreamOfItsSatellite",
     record(192, "Astra 19.2E", on(70, "Astra 1/1 70", 1, 1, 11494, 1), on(70, "Astra 1/1 70", 5, 1, 12000, 1)),
     1, "frequency change", 2},
    {"MoveOfAServiceWhoseKeysComeFirstOnAnotherSatellite",
     record(19, "Bulsatcom 1.9E", on(70, "Viasat History HD", 1, 1, 11095, 0), on(70, "Viasat History HD", 1, 1, 11140, 0)),
     1, "frequency change", 3},
    {"NewServiceWithTheKeysOfServicesElsewhere",
     record(192, "Astra 19.2E", on(71, "Gone", 1, 1, 11494, 1), on(70, "New 70", 6, 1, 12100, 1)), 2, "new service", -1},
    {"NewServiceWithTheKeysAndIdsOfAnotherSatellite",
     record(192, "Astra 19.2E", on(81, "Gone", 1, 1, 11494, 1), on(80, "New 80", 1, 1, 11494, 1)), 2, "new service", -1},
};

INSTANTIATE_TEST_SUITE_P(Records, Collision, ::testing::ValuesIn(kCollisionCases),
                         [](const auto& info) { return std::string(info.param.what); });

struct SingleFamily {
  const char* family;
  unsigned model;
  json transponder;     // as the image holds it before
  uint16_t symbolRate;  // the record's, 0 where the family has none
  uint8_t modulation;   // the record's, as the receiver's transponder has it
  const char* satellite;
};

class FamilyRetune : public Streams, public ::testing::WithParamInterface<SingleFamily> {};

// A terrestrial multiplex or a cable channel moved with its ids: the transponder is retuned, with
// every other field of it as it was.
TEST_P(FamilyRetune, MovesTheMultiplexWithItsIds) {
  const SingleFamily& f = GetParam();
  json satellite = {{"transponders", {f.transponder, {{"frequency", 594000}, {"symbolRate", 6900}, {"identA", 10}, {"identB", 8383}}}}};
  if (std::string(f.family) == "terrestrial") {
    satellite["name"] = "DVB-T";
    satellite["transponders"][1].erase("symbolRate");
  }
  const json image = {{"model", f.model},
                      {"family", f.family},
                      {"satellites", json::array({satellite})},
                      {"tvServices", {svc(312, "Spektrum", 0, 0), svc(313, "Spektrum+", 0, 0), svc(400, "M4", 0, 1)}},
                      {"radioServices", json::array()}};
  RecordService before = on(312, "Spektrum", 3, 8903, 562000, 0);
  before.symbolRate = f.symbolRate;
  before.modulation = f.modulation;
  RecordService after = before;
  after.frequency = 570000;
  ASSERT_NO_FATAL_FAILURE(walk(image, {record(0, f.satellite, before, after)}));
  ASSERT_EQ(action, 1) << box_->log();
  box_->receiver().press(KEY_OK);
  json expected = before_;
  expected["satellites"][0]["transponders"][0]["frequency"] = 570000;
  EXPECT_EQ(now(), expected);
  EXPECT_THAT(box_->log(), HasSubstr("Record 1: transponder retuned\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Families, FamilyRetune,
    ::testing::Values(SingleFamily{"terrestrial", kTerrestrialModel, {{"frequency", 562000}, {"identA", 3}, {"identB", 8903}, {"opaque16", 7}}, 0, 0, "DVB-T"},
                      SingleFamily{"cable", kCableModel,
                                   {{"frequency", 562000}, {"symbolRate", 6900}, {"identA", 3}, {"identB", 8903}, {"modulation", 3}, {"opaque0", 9}},
                                   6900, 3, "Cable"}),
    [](const auto& info) { return std::string(info.param.family); });

}  // namespace
