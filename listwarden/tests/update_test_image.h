#ifndef LISTWARDEN_TESTS_UPDATE_TEST_IMAGE_H
#define LISTWARDEN_TESTS_UPDATE_TEST_IMAGE_H

// Small receiver images for the update engine's tests, and what their favourites and timers point
// at. A service is told apart by its identity, its three keys and its name, so a test can see that
// a reference follows its service when services move.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "firmware/firmware.h"
#include "support/receiver_models.h"
#include "update_test_archive.h"

namespace listwarden::testing {

using nlohmann::json;

inline json image_transponder(unsigned identA, unsigned identB, unsigned frequency) {
  return {{"frequency", frequency}, {"symbolRate", 27500}, {"identA", identA},
          {"identB", identB},       {"polarisation", "H"}, {"system", "DVB-S"}};
}

// TV service i of the images: keys 100 + i, 200 + i, 300 + i, name "TV i", on transponder tp.
inline json image_service(unsigned i, const std::string& prefix = "TV ", unsigned satellite = 0, unsigned tp = 0) {
  return {{"name", prefix + std::to_string(i)}, {"serviceId", 100 + i}, {"pmtPid", 200 + i}, {"pcrPid", 300 + i},
          {"satellite", satellite},             {"transponder", tp},    {"tuners", 3}};
}

// TV service i of small_image as a record names it, on its own transponder (1/1 at 11494 MHz for
// even i, 2/1 at 11523 MHz for odd i).
inline RecordService record_of(unsigned i, const std::string& prefix = "TV ") {
  const bool odd = i % 2 == 1;
  return {static_cast<uint16_t>(100 + i), static_cast<uint16_t>(200 + i), static_cast<uint16_t>(300 + i),
          prefix + std::to_string(i), 0, odd ? 11523u : 11494u, 27500, static_cast<uint16_t>(odd ? 2 : 1), 1};
}

// Three records for the small image: record 1 needs no question (its new service exists), record 2
// moves TV 3 to the other transponder (1/1), record 3 is a new service.
inline std::vector<RecordSpec> three_record_walk() {
  std::vector<RecordSpec> records(3);
  records[0].oldService = record_of(70);
  records[0].newService = record_of(4);
  records[1].oldService = record_of(3);
  records[1].newService = record_of(3);
  records[1].newService.pmtPid = 333;
  records[1].newService.identA = 1;
  records[1].newService.frequency = 11494;
  records[2].oldService = record_of(71, "Gone ");
  records[2].newService = record_of(72, "New ");
  return records;
}

// A satellite receiver: Astra 19.2E (position 192, transponders 1/1 and 2/1) and Hotbird 13.0E
// (position 130, transponder 7/318), tvCount TV services on Astra, three radio services (the last
// on Hotbird), and with ten or more TV services a favourite group and two timers.
inline json small_image(unsigned tvCount = 10) {
  json tv = json::array(), radio = json::array();
  for (unsigned i = 0; i < tvCount; ++i) tv.push_back(image_service(i, "TV ", 0, i % 2));
  for (unsigned i = 0; i < 3; ++i) radio.push_back(image_service(50 + i, "Radio ", i == 2 ? 1 : 0));
  json image = {{"model", kSatelliteModel},
                {"family", "satellite"},
                {"satellites",
                 {{{"name", "Astra 19.2E"}, {"position", 192},
                   {"transponders", {image_transponder(1, 1, 11494), image_transponder(2, 1, 11523)}}},
                  {{"name", "Hotbird 13.0E"}, {"position", 130}, {"transponders", {image_transponder(7, 318, 10992)}}}}},
                {"tvServices", tv},
                {"radioServices", radio}};
  if (tvCount >= 10) {
    auto ref = [](const char* type, unsigned n) { return json::object({{type, n}}); };
    image["favourites"] = json::array(
        {json::object({{"name", "Fav"}, {"services", {ref("tv", 0), ref("tv", 5), ref("tv", 7), ref("tv", 9), ref("radio", 1)}}})});
    image["timers"] = json::array(
        {json::object({{"duration", 30u}, {"fileName", "a.rec"}, {"service", ref("tv", 7)}, {"start", "2026-02-01 20:15"}, {"status", 1u}}),
         json::object({{"duration", 30u}, {"fileName", "b.rec"}, {"service", ref("tv", 2)}, {"start", "2026-02-02 20:15"}, {"status", 1u}})});
  }
  return image;
}

inline std::string identity(const json& service) {
  return std::to_string(service["serviceId"].get<unsigned>()) + "/" + std::to_string(service["pmtPid"].get<unsigned>()) +
         "/" + std::to_string(service["pcrPid"].get<unsigned>()) + " " + service["name"].get<std::string>();
}

inline std::string identity_of_ref(const json& image, const json& ref) {
  const bool tv = ref.contains("tv");
  const json& list = image[tv ? "tvServices" : "radioServices"];
  const unsigned number = ref.begin().value().get<unsigned>();
  return number < list.size() ? identity(list[number]) : "missing " + ref.dump();
}

// The identities every favourite entry and every timer of the image refers to, in their order.
inline std::vector<std::string> referenced_identities(const json& image) {
  std::vector<std::string> out;
  for (const json& group : image.value("favourites", json::array()))
    for (const json& ref : group["services"]) out.push_back("fav " + identity_of_ref(image, ref));
  for (const json& timer : image.value("timers", json::array())) out.push_back("timer " + identity_of_ref(image, timer["service"]));
  return out;
}

}  // namespace listwarden::testing

#endif
