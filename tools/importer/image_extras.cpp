// Favourites, timers and the current service added to an imported receiver image by name.

#include "image_extras.h"

namespace importer {
namespace {

bool find_service(const nlohmann::json& image, const nlohmann::json& name, nlohmann::json& ref, std::string& error) {
  for (const char* key : {"tvServices", "radioServices"}) {
    const nlohmann::json list = image.value(key, nlohmann::json::array());
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i]["name"] == name) {
        ref = {{key[0] == 't' ? "tv" : "radio", i}};
        return true;
      }
  }
  error = "the image has no service named " + name.dump();
  return false;
}

bool add_favourites(nlohmann::json& image, const nlohmann::json& groups, std::string& error) {
  nlohmann::json& out = image["favourites"] = nlohmann::json::array();
  for (const nlohmann::json& group : groups) {
    nlohmann::json entry = {{"name", group.value("name", "")}, {"services", nlohmann::json::array()}};
    for (const nlohmann::json& name : group.value("services", nlohmann::json::array())) {
      nlohmann::json ref;
      if (!find_service(image, name, ref, error)) return false;
      entry["services"].push_back(ref);
    }
    out.push_back(std::move(entry));
  }
  return true;
}

bool add_timers(nlohmann::json& image, const nlohmann::json& timers, std::string& error) {
  nlohmann::json& out = image["timers"] = nlohmann::json::array();
  for (nlohmann::json timer : timers) {
    nlohmann::json ref;
    if (!find_service(image, timer.value("service", nlohmann::json()), ref, error)) return false;
    timer["service"] = ref;
    out.push_back(std::move(timer));
  }
  return true;
}

}  // namespace

bool add_extras(nlohmann::json& image, const nlohmann::json& extras, std::string& error) {
  if (!extras.is_object()) return error = "the extras must be an object", false;
  if (extras.contains("favourites") && !add_favourites(image, extras["favourites"], error)) return false;
  if (extras.contains("timers") && !add_timers(image, extras["timers"], error)) return false;
  if (!extras.contains("current")) return true;
  nlohmann::json ref;
  if (!find_service(image, extras["current"], ref, error)) return false;
  image["current"] = ref;
  return true;
}

}  // namespace importer
