/*
 * Builds a record's one-line summary from its JSON form: record_summary converts the record once
 * and passes the old and the new half to the same helper, so both sides of the arrow read alike.
 */
#include "record_summary.h"

#include <cstdio>

#include "record_json.h"

namespace channelservice {
namespace {

std::string shown_text(const nlohmann::ordered_json& value) {
  return value.is_string() ? value.get<std::string>() : std::string("(raw bytes)");
}

// The buffer holds the numbers only: four of at most ten digits plus separators make 44
// characters. The name is appended outside it, so no length limit applies to it here.
std::string service_text(const nlohmann::ordered_json& service, const nlohmann::ordered_json& transponder) {
  char line[96];
  std::snprintf(line, sizeof line, "%u/%u/%u @%u", service["serviceId"].get<unsigned>(),
                service["pmtPid"].get<unsigned>(), service["pcrPid"].get<unsigned>(),
                transponder["frequency"].get<unsigned>());
  return std::string(line) + " \"" + shown_text(service["name"]) + "\"";
}

}  // namespace

// 1800 is still east, "180.0E"; 1801 gives 3600 - 1801 = 1799, so "179.9W". From 3600 up the raw
// number is shown, as "3600?".
std::string position_text(unsigned position) {
  if (position >= 3600) return std::to_string(position) + "?";
  bool west = position > 1800;
  unsigned tenths = west ? 3600 - position : position;
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u%c", tenths / 10, tenths % 10, west ? 'W' : 'E');
  return text;
}

std::string record_summary(const RecordBytes& record) {
  auto form = record_to_json(record);
  std::string type = form["serviceType"] == 0 ? "TV" : form["serviceType"] == 1 ? "radio" : "type?";
  return type + " " + position_text(form["satellite"]["position"].get<unsigned>()) + "  " +
         service_text(form["oldService"], form["oldTransponder"]) + " -> " +
         service_text(form["newService"], form["newTransponder"]);
}

}  // namespace channelservice
