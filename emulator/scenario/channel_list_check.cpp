// Checking the channel list a run wrote back.

#include "channel_list_check.h"

namespace rcvemu::scenario {
namespace {

using nlohmann::json;

// Gives a reference into image, or to a shared empty array when the key is missing, so callers
// need no special case. It is valid only as long as image lives.
const json& services_of(const json& image, bool radio) {
  static const json kNone = json::array();
  const char* key = radio ? "radioServices" : "tvServices";
  return image.contains(key) ? image[key] : kNone;
}

// A service's fields as a scenario names them, with its transponder's frequency.
json readable_service(const json& image, const json& service) {
  json out = service;
  // A service that lacks either number counts as 0. Satellite 1 with transponder 4 takes its
  // frequency from satellites[1].transponders[4]; when either lies beyond its list, the service
  // stays without a frequency.
  const auto sat = service.value("satellite", 0u);
  const auto tp = service.value("transponder", 0u);
  if (image.contains("satellites") && sat < image["satellites"].size()) {
    const json& transponders = image["satellites"][sat]["transponders"];
    if (tp < transponders.size() && transponders[tp].contains("frequency")) out["frequency"] = transponders[tp]["frequency"];
  }
  return out;
}

// The first match wins when names repeat, and -1 means none. An entry without a name reads as "".
int find_by_name(const json& services, const std::string& name) {
  for (std::size_t i = 0; i < services.size(); ++i)
    if (services[i].value("name", "") == name) return static_cast<int>(i);
  return -1;
}

Outcome check_service(const json& image, const json& want, bool radio) {
  const json& services = services_of(image, radio);
  const char* table = radio ? "radio" : "tv";
  // An explicit index wins, and a name beside it is then compared like any other field.
  int index = want.contains("index") ? want["index"].get<int>() : find_by_name(services, want.value("name", ""));
  Outcome o;
  o.what = std::string(table) + " service " + (want.contains("index") ? "[" + std::to_string(index) + "]" : "") +
           " " + want.dump();
  // Catches both the -1 of a failed name search and an index past the end, such as 5 in a list of
  // 5. The outcome leaves here with met still false.
  if (index < 0 || static_cast<std::size_t>(index) >= services.size()) {
    o.detail = "no such service (the list has " + std::to_string(services.size()) + ")";
    return o;
  }
  const json found = readable_service(image, services[index]);
  // Only the fields the expectation names are compared; others in the service don't matter.
  // Wanting tuners 3 of service 5 where it has 1 gives "tuners is 1", followed by the whole
  // service.
  for (const auto& [key, value] : want.items()) {
    if (key == "index") continue;
    if (!found.contains(key) || found[key] != value)
      o.detail += (o.detail.empty() ? "" : "; ") + key + " is " + (found.contains(key) ? found[key].dump() : "missing");
  }
  // The detail doubles as the flag: it is still empty when no field differed.
  o.met = o.detail.empty();
  if (!o.met) o.detail += " (service " + std::to_string(index) + ": " + found.dump() + ")";
  return o;
}

Outcome check_count(const json& image, const json& want, bool radio) {
  Outcome o;
  const std::size_t count = services_of(image, radio).size();
  o.what = std::string(radio ? "radio" : "tv") + " services: " + want.dump();
  o.met = want == count;
  if (!o.met) o.detail = "found " + std::to_string(count);
  return o;
}

// Groups that share the name are joined in image order. An unknown group gives an empty list, so
// expecting [] is also met when the group doesn't exist.
std::vector<std::string> favourite_names(const json& image, const std::string& group) {
  std::vector<std::string> names;
  const json groups = image.value("favourites", json::array());
  for (const json& entry : groups)
    if (entry.value("name", "") == group)
      for (const json& ref : entry["services"]) names.push_back(referenced_name(image, ref));
  return names;
}

Outcome check_favourites(const json& image, const std::string& group, const json& want) {
  Outcome o;
  o.what = "favourite group \"" + group + "\" holds " + want.dump();
  const json found = favourite_names(image, group);
  // Arrays compare element by element, so order and repeats count.
  o.met = found == want;
  if (!o.met) o.detail = "it holds " + found.dump();
  return o;
}

Outcome check_timers(const json& image, const json& want) {
  Outcome o;
  o.what = "timers record " + want.dump();
  json found = json::array();
  const json timers = image.value("timers", json::array());
  // A timer whose service can't be found yields the "?" text of referenced_name(), which then
  // shows up in the detail.
  for (const json& timer : timers) found.push_back(referenced_name(image, timer["service"]));
  o.met = found == want;
  if (!o.met) o.detail = "they record " + found.dump();
  return o;
}

Outcome check_absent(const json& image, const std::string& name) {
  Outcome o;
  o.what = "no service named \"" + name + "\"";
  const int tv = find_by_name(services_of(image, false), name);
  const int radio = find_by_name(services_of(image, true), name);
  o.met = tv < 0 && radio < 0;
  // When both tables hold the name, only the TV service is reported.
  if (!o.met) o.detail = tv >= 0 ? "tv service " + std::to_string(tv) : "radio service " + std::to_string(radio);
  return o;
}

Outcome check_unchanged(const json& before, const json& after) {
  Outcome o;
  o.what = "the channel list is unchanged";
  // A deep comparison: the order of array entries matters, that of object keys doesn't.
  o.met = before == after;
  if (!o.met) o.detail = "it changed (see the before and after images of the run)";
  return o;
}

Outcome check_transponders(const json& image, const std::string& satellite, const json& want) {
  Outcome o;
  o.what = "satellite " + satellite + " has " + want.dump() + " transponders";
  // The satellite number comes as text because it is a JSON object key; std::stoul throws when it
  // doesn't begin with a number.
  const std::size_t sat = std::stoul(satellite);
  const json sats = image.value("satellites", json::array());
  // A satellite beyond the list counts as having 0 transponders, so {"7": 0} is met by an image
  // with two satellites.
  const std::size_t found = sat < sats.size() ? sats[sat]["transponders"].size() : 0;
  o.met = want == found;
  if (!o.met) o.detail = "it has " + std::to_string(found);
  return o;
}

}  // namespace

// The mere presence of "radio" picks the table. A reference with neither key gets -1 and, like one
// past the end, comes back as "?" and its JSON: {"tv": 9} in a list of 9 services gives ?{"tv":9}.
std::string referenced_name(const json& image, const json& ref) {
  const bool radio = ref.contains("radio");
  const json& services = services_of(image, radio);
  const auto number = ref.value(radio ? "radio" : "tv", -1);
  if (number < 0 || static_cast<std::size_t>(number) >= services.size()) return "?" + ref.dump();
  return services[number].value("name", "");
}

std::vector<Outcome> check_channel_list(const json& expected, const json& before, const json& after) {
  std::vector<Outcome> out;
  // Only this check looks at the image from before the run. A false value adds no outcome; it
  // doesn't demand a change.
  if (expected.value("unchanged", false)) out.push_back(check_unchanged(before, after));
  if (expected.contains("tvCount")) out.push_back(check_count(after, expected["tvCount"], false));
  if (expected.contains("radioCount")) out.push_back(check_count(after, expected["radioCount"], true));
  const json tv = expected.value("tv", json::array());
  const json radio = expected.value("radio", json::array());
  const json absent = expected.value("absent", json::array());
  for (const json& want : tv) out.push_back(check_service(after, want, false));
  for (const json& want : radio) out.push_back(check_service(after, want, true));
  for (const json& name : absent) out.push_back(check_absent(after, name.get<std::string>()));
  // Kept in a named variable because items() only refers to its object; called on the temporary
  // from value(), it could outlive it inside the loop header.
  const json favourites = expected.value("favourites", json::object());
  for (const auto& [group, want] : favourites.items()) out.push_back(check_favourites(after, group, want));
  if (expected.contains("timers")) out.push_back(check_timers(after, expected["timers"]));
  const json transponders = expected.value("satelliteTransponders", json::object());
  for (const auto& [sat, want] : transponders.items()) out.push_back(check_transponders(after, sat, want));
  return out;
}

}  // namespace rcvemu::scenario
