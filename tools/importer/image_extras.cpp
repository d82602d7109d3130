// Favourites, timers and the current service added to an imported receiver image.

#include "image_extras.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace importer {
namespace {

using nlohmann::json;

// Resolves the services that a small JSON file names into index references and stores them in a
// finished image. The image must have its services and satellites already, since find_service
// searches them for each favourite, timer and current service. The helpers carry the path of the
// field they are reading, so that a message can point to the exact entry. Each section is built
// apart and put into the image once all of it has resolved, but a later section that fails leaves
// the earlier ones in place.
constexpr uint32_t kMaxPosition = 3599;
constexpr uint32_t kMaxServiceId = 0xFFFF;

// Returns false so that a check can report and leave in one statement.
bool fail(std::string& error, const std::string& field, const std::string& why) {
  error = field + ": " + why;
  return false;
}

// At the top level `field` is empty and the key stands alone, without a leading dot; "timers[1]"
// and "service" give "timers[1].service".
std::string member(const std::string& field, std::string_view key) {
  return field.empty() ? std::string(key) : field + "." + std::string(key);
}

std::string element(const std::string& field, std::size_t index) { return field + "[" + std::to_string(index) + "]"; }

// An unknown key is refused, so that a misspelt one does not silently drop a setting.
bool known_keys(const json& object, std::initializer_list<std::string_view> keys, const std::string& field,
                std::string& error) {
  // Stops at the first key that is not in the list, so one message names one key.
  for (const auto& item : object.items())
    if (std::find(keys.begin(), keys.end(), item.key()) == keys.end()) return fail(error, member(field, item.key()), "unknown key");
  return true;
}

// The key must exist, since at() throws on a missing one. `value` is left as it was on failure.
bool unsigned_member(const json& object, const char* key, uint32_t max, const std::string& field, uint32_t& value,
                     std::string& error) {
  const json& v = object.at(key);
  // Negative numbers and fractions are not unsigned in the JSON type, nor is 5.0. The range is
  // tested on 64 bits before narrowing, so 4294967297 is refused and does not wrap to 1.
  if (!v.is_number_unsigned() || v.get<uint64_t>() > max)
    return fail(error, member(field, key), "must be a whole number from 0 to " + std::to_string(max));
  value = v.get<uint32_t>();
  return true;
}

// `name` points into the extras' JSON and is valid just as long as that value lives.
struct Wanted {
  const json* name = nullptr;  // by name, or else by:
  bool anyPosition = true;
  uint32_t position = 0;
  uint32_t serviceId = 0;
};

// A string is taken as a name without a further check; an object needs "serviceId", while
// "position" is optional and its absence sets anyPosition.
bool read_wanted(const json& value, const std::string& field, Wanted& wanted, std::string& error) {
  if (value.is_string()) {
    wanted.name = &value;
    return true;
  }
  if (!value.is_object() || !value.contains("serviceId"))
    return fail(error, field, "must be a service name or an object with \"serviceId\" (and \"position\")");
  if (!known_keys(value, {"position", "serviceId"}, field, error) ||
      !unsigned_member(value, "serviceId", kMaxServiceId, field, wanted.serviceId, error))
    return false;
  wanted.anyPosition = !value.contains("position");
  return wanted.anyPosition || unsigned_member(value, "position", kMaxPosition, field, wanted.position, error);
}

// A member of an image entry, null when it is missing (the image is checked when it is loaded).
const json& field_of(const json& object, const char* key) {
  // One shared null serves every missing member, which lets callers compare or test the type
  // without asking first whether it is there.
  static const json missing;
  const auto found = object.is_object() ? object.find(key) : object.end();
  return object.is_object() && found != object.end() ? *found : missing;
}

// The position of every satellite entry, null where an entry has none.
std::vector<json> positions_of(const json& image) {
  // An entry without a position still adds a null, so that the index here stays the satellite
  // index the services use.
  std::vector<json> positions;
  const json& satellites = field_of(image, "satellites");
  if (satellites.is_array())
    for (const json& satellite : satellites) positions.push_back(field_of(satellite, "position"));
  return positions;
}

// Names must be equal to the letter, capitals included. A service that lacks the compared member
// gives null, which equals neither a string nor a number and so does not match.
bool matches(const json& service, const Wanted& wanted, const std::vector<json>& positions) {
  if (wanted.name) return field_of(service, "name") == *wanted.name;
  if (field_of(service, "serviceId") != wanted.serviceId) return false;
  if (wanted.anyPosition) return true;
  const json& satellite = field_of(service, "satellite");
  // The image may not have been loaded yet, so a satellite index of the wrong type or beyond the
  // list counts as no match and is not used.
  if (!satellite.is_number_unsigned() || satellite.get<std::size_t>() >= positions.size()) return false;
  // A null position is unequal to any number, 0 included, so an entry without a position matches
  // only when none was asked for.
  return positions[satellite.get<std::size_t>()] == wanted.position;
}

// dump() puts the name in quotes, which shows stray spaces at its ends.
std::string describe(const Wanted& wanted) {
  if (wanted.name) return "no service named " + wanted.name->dump();
  return "no service with ID " + std::to_string(wanted.serviceId) +
         (wanted.anyPosition ? std::string() : " at position " + std::to_string(wanted.position));
}

// The reference ({"tv": n} or {"radio": n}) of the service that the extras name in a field.
bool find_service(const json& image, const json& value, const std::string& field, json& ref, std::string& error) {
  Wanted wanted;
  if (!read_wanted(value, field, wanted, error)) return false;
  const std::vector<json> positions = positions_of(image);
  // TV is searched first and the first match returns, so a name that both lists have gives the TV
  // service.
  for (const char* key : {"tvServices", "radioServices"}) {
    const json& list = field_of(image, key);
    for (std::size_t i = 0; list.is_array() && i < list.size(); ++i)
      if (matches(list[i], wanted, positions)) {
        // The index counts within its own list, so "tv" 3 and "radio" 3 are different services.
        // The inner pair starts with a string, which makes the JSON an object such as {"tv": 3}.
        ref = {{key[0] == 't' ? "tv" : "radio", i}};
        return true;
      }
  }
  return fail(error, field, "the image has " + describe(wanted));
}

// Replaces the favourites as a whole and does not add to those in the image. A failure in any
// group leaves the old ones untouched, since the new list is built in `out`.
bool add_favourites(json& image, const json& groups, std::string& error) {
  if (!groups.is_array()) return fail(error, "favourites", "must be an array of groups");
  json out = json::array();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const json& group = groups[g];
    const std::string field = element("favourites", g);
    if (!group.is_object()) return fail(error, field, "must be an object with \"name\" and \"services\"");
    if (!known_keys(group, {"name", "services"}, field, error)) return false;
    // Missing members get a default: an empty name, no services. Reading them as JSON lets a wrong
    // type reach the checks below and get a message with its field.
    const json name = group.value("name", json(""));
    const json services = group.value("services", json::array());
    if (!name.is_string()) return fail(error, member(field, "name"), "must be a string");
    if (!services.is_array()) return fail(error, member(field, "services"), "must be an array of services");
    json entry = {{"name", name}, {"services", json::array()}};
    for (std::size_t i = 0; i < services.size(); ++i) {
      json ref;
      if (!find_service(image, services[i], element(member(field, "services"), i), ref, error)) return false;
      entry["services"].push_back(ref);
    }
    out.push_back(std::move(entry));
  }
  image["favourites"] = std::move(out);
  return true;
}

// Keys are not checked against a list here, because a timer's other fields are copied through.
bool add_timers(json& image, const json& timers, std::string& error) {
  if (!timers.is_array()) return fail(error, "timers", "must be an array of timers");
  json out = json::array();
  for (std::size_t t = 0; t < timers.size(); ++t) {
    json timer = timers[t];
    const std::string field = element("timers", t);
    if (!timer.is_object()) return fail(error, field, "must be an object");
    // Must come before timer["service"], which on a missing key would add a null member.
    if (!timer.contains("service")) return fail(error, member(field, "service"), "missing");
    json ref;
    if (!find_service(image, timer["service"], member(field, "service"), ref, error)) return false;
    // The name or ID is overwritten by the reference, in a copy, so the extras themselves stay as
    // read.
    timer["service"] = ref;
    out.push_back(std::move(timer));
  }
  image["timers"] = std::move(out);
  return true;
}

}  // namespace

// The caller should drop the image when this returns false: with good favourites and a bad timer,
// the favourites have been replaced already.
bool add_extras(json& image, const json& extras, std::string& error) {
  if (!extras.is_object()) return error = "the extras must be an object", false;
  if (!known_keys(extras, {"favourites", "timers", "current"}, "", error)) return false;
  if (extras.contains("favourites") && !add_favourites(image, extras.at("favourites"), error)) return false;
  if (extras.contains("timers") && !add_timers(image, extras.at("timers"), error)) return false;
  if (!extras.contains("current")) return true;
  json ref;
  if (!find_service(image, extras.at("current"), "current", ref, error)) return false;
  image["current"] = ref;
  return true;
}

}  // namespace importer
