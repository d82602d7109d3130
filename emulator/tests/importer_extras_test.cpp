// Favourites, timers and the current service that the importer adds to an image from an extras
// file: services by name or by position and service ID, and wrong types named by their field.

#include <gtest/gtest.h>

#include "image_extras.h"

namespace {

using nlohmann::json;

// Das Erste HD on two positions under the same service ID (the second one renamed), and a radio
// service that only position and ID find.
json small_image() {
  // Service ID 28106 belongs to TV service 0 at position 192 and to TV service 1 at position 130,
  // so the ID alone is ambiguous. The satellite index of a service leads to its position.
  return json::parse(R"({
    "satellites": [{"name": "19.2E Astra", "position": 192}, {"name": "13.0E Hot", "position": 130}],
    "tvServices": [{"name": "Das Erste HD", "serviceId": 28106, "satellite": 0},
                   {"name": "Das Erste", "serviceId": 28106, "satellite": 1}],
    "radioServices": [{"name": "Dlf", "serviceId": 28111, "satellite": 0}]})");
}

// Changes the image in place and returns an empty string on success, otherwise the error. The
// extras must be valid JSON, because a parse failure throws here before the importer is called.
std::string add(json& image, const std::string& extras) {
  std::string error;
  return importer::add_extras(image, json::parse(extras), error) ? "" : error;
}

}  // namespace

TEST(ImporterExtras, ServicesAreFoundByNameOrByPositionAndServiceId) {
  struct Case {
    const char* current;
    const char* ref;  // or the error
  };
  // Without a position the first service with the ID is taken, here TV service 0. Names must match
  // exactly, so one trailing space is enough to miss.
  const Case cases[] = {
      {R"("Das Erste HD")", R"({"tv": 0})"},
      {R"({"position": 130, "serviceId": 28106})", R"({"tv": 1})"},
      {R"({"serviceId": 28106})", R"({"tv": 0})"},
      {R"({"position": 192, "serviceId": 28111})", R"({"radio": 0})"},
      {R"("Das Erste HD ")", R"(current: the image has no service named "Das Erste HD ")"},
      {R"({"position": 235, "serviceId": 28106})", "current: the image has no service with ID 28106 at position 235"},
  };
  for (const Case& c : cases) {
    json image = small_image();
    // The case text is itself JSON, a quoted string or an object, and is placed unchanged as the
    // value of "current".
    const std::string error = add(image, std::string(R"({"current": )") + c.current + "}");
    // An opening brace marks an expected reference; other text is an expected error. This works
    // because none of the error messages in the table starts with a brace.
    if (c.ref[0] == '{') EXPECT_EQ(image["current"], json::parse(c.ref)) << c.current << ": " << error;
    else EXPECT_EQ(error, c.ref) << c.current;
  }
}

TEST(ImporterExtras, FavouritesAndTimersMixBothForms) {
  json image = small_image();
  ASSERT_EQ(add(image, R"({
    "favourites": [{"name": "ARD", "services": ["Dlf", {"position": 130, "serviceId": 28106}]}, {"name": "Leer"}],
    "timers": [{"service": {"position": 192, "serviceId": 28106}, "start": "2026-04-12 20:15", "duration": 90}]})"),
            "");
  // The order within a group follows the file, with TV and radio services mixed. A group without a
  // services key becomes an empty list and is no error.
  EXPECT_EQ(image["favourites"], json::parse(R"([{"name": "ARD", "services": [{"radio": 0}, {"tv": 1}]},
                                                 {"name": "Leer", "services": []}])"));
  // Only the service is replaced by its index in the image; start and duration pass through as
  // given.
  EXPECT_EQ(image["timers"], json::parse(R"([{"service": {"tv": 0}, "start": "2026-04-12 20:15", "duration": 90}])"));
  // The first service that is not found ends the import, named by its place in the file.
  EXPECT_EQ(add(image, R"({"favourites": [{"name": "A", "services": ["Dlf", "Das Erste HD", "ZDF HD"]}]})"),
            R"(favourites[0].services[2]: the image has no service named "ZDF HD")");
}

TEST(ImporterExtras, WrongTypesAreErrorsNamingTheField) {
  struct Case {
    const char* extras;
    const char* error;
  };
  // Unknown keys are refused at each level, so a misspelling such as "curent" is reported and not
  // silently ignored. Values are not converted: the string "28106" and the fraction 19.2 are both
  // errors, since a position is given in tenths of a degree, 192 for 19.2E. A null counts as a
  // wrong type, not as a missing key.
  const Case cases[] = {
      {"5", "the extras must be an object"},
      {R"({"curent": "Dlf"})", "curent: unknown key"},
      {R"({"favourites": 5})", "favourites: must be an array of groups"},
      {R"({"favourites": [5]})", R"(favourites[0]: must be an object with "name" and "services")"},
      {R"({"favourites": [{"name": 3}]})", "favourites[0].name: must be a string"},
      {R"({"favourites": [{"name": "A", "services": "Dlf"}]})", "favourites[0].services: must be an array of services"},
      {R"({"favourites": [{"name": "A", "sevices": []}]})", "favourites[0].sevices: unknown key"},
      {R"({"favourites": [{"services": [true]}]})",
       R"(favourites[0].services[0]: must be a service name or an object with "serviceId" (and "position"))"},
      {R"({"timers": {"service": "Dlf"}})", "timers: must be an array of timers"},
      {R"({"timers": ["Dlf"]})", "timers[0]: must be an object"},
      {R"({"timers": [{"start": "2026-04-12 20:15"}]})", "timers[0].service: missing"},
      {R"({"timers": [{"service": {"serviceId": "28106"}}]})", "timers[0].service.serviceId: must be a whole number from 0 to 65535"},
      {R"({"current": {"serviceId": 70000}})", "current.serviceId: must be a whole number from 0 to 65535"},
      {R"({"current": {"serviceId": 28106, "position": -1}})", "current.position: must be a whole number from 0 to 3599"},
      {R"({"current": {"serviceId": 28106, "position": 19.2}})", "current.position: must be a whole number from 0 to 3599"},
      {R"({"current": {"serviceId": 28106, "name": "Das Erste HD"}})", "current.name: unknown key"},
      {R"({"current": null})", R"(current: must be a service name or an object with "serviceId" (and "position"))"},
  };
  for (const Case& c : cases) {
    // A new image for each case keeps anything an earlier case may have added out of the next one.
    json image = small_image();
    // The whole message must match, and extras that are wrongly accepted fail as well, since add
    // then returns an empty string.
    EXPECT_EQ(add(image, c.extras), c.error) << c.extras;
  }
}
