/*
 * Turns services and transponders of a receiver image into the one-line texts of a comparison.
 * Services refer to satellites and transponders by index, so each text is built together with the
 * image those indexes belong to; describe_changes therefore takes two images. Everything about
 * tuning goes through describe_transponder, which checks the indexes before it looks anything up.
 * Absent fields are replaced by defaults, so incomplete services still get a text.
 */
#include "describe.h"

#include "service_changes.h"

namespace receiverdiff {
namespace {

using nlohmann::json;

std::string satellite_name(const json& image, unsigned satellite) {
  const json& sats = array_field(image, "satellites");
  // With a single satellite the name would tell nothing apart, so it is left out.
  if (sats.size() < 2 || satellite >= sats.size()) return {};
  return sats[satellite].value("name", "") + " ";
}

std::string transponder_text(const json& image, const json& tp) {
  if (image.value("family", "") != "satellite") return std::to_string(tp.value("frequency", 0u)) + " kHz";
  return std::to_string(tp.value("frequency", 0u)) + " MHz " + tp.value("polarisation", "?") + " " +
         std::to_string(tp.value("symbolRate", 0u)) + " kS/s " + tp.value("system", "?");
}

}  // namespace

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Slots count from 0 in the data and from 1 in the text: slot 0 is "1".
std::string number(std::size_t slot) { return std::to_string(slot + 1); }
// Widened before adding, so the largest int does not overflow.
std::string number(int slot) { return std::to_string(static_cast<long long>(slot) + 1); }

std::string describe_transponder(const json& image, unsigned satellite, unsigned transponder) {
  const json& sats = array_field(image, "satellites");
  // A bad index is reported as it stands, counted from 0, instead of being used for a lookup.
  if (satellite >= sats.size() || transponder >= array_field(sats[satellite], "transponders").size())
    return "satellite " + std::to_string(satellite) + " transponder " + std::to_string(transponder) + " (missing)";
  return satellite_name(image, satellite) + transponder_text(image, sats[satellite]["transponders"][transponder]);
}

std::string describe_service(const json& image, const json& service) {
  return quoted(service.value("name", "")) + " (sid " + std::to_string(service.value("serviceId", 0)) + ", pmt " +
         std::to_string(service.value("pmtPid", 0)) + ", pcr " + std::to_string(service.value("pcrPid", 0)) + ") on " +
         describe_transponder(image, service.value("satellite", 0u), service.value("transponder", 0u));
}

// Returns the differences joined by "; ", or an empty string when there are none.
std::string describe_changes(const json& beforeImage, const json& before, const json& afterImage, const json& after) {
  std::string out;
  const auto add = [&](const std::string& text) { out += (out.empty() ? "" : "; ") + text; };
  const std::string tpBefore = describe_transponder(beforeImage, before.value("satellite", 0u), before.value("transponder", 0u));
  const std::string tpAfter = describe_transponder(afterImage, after.value("satellite", 0u), after.value("transponder", 0u));
  const unsigned numberBefore = before.value("transponder", 0u), numberAfter = after.value("transponder", 0u);
  // The tuning texts are compared first, because a transponder may have another index in the
  // second image and still be the same one.
  if (tpBefore != tpAfter)
    add("transponder " + tpBefore + " -> " + tpAfter);
  else if (numberBefore != numberAfter)  // an equal twin of the transponder
    add("transponder number " + std::to_string(numberBefore) + " -> " + std::to_string(numberAfter) + " (same tuning)");
  // The union of both key sets, so a field that was added or removed is seen too; it shows "-" on
  // the side that lacks it.
  json keys = before;
  keys.update(after);
  for (const auto& [key, value] : keys.items()) {
    // Both indexes are already covered by the transponder comparison above.
    if (key == "satellite" || key == "transponder") continue;
    const json was = before.value(key, json()), now = after.value(key, json());
    if (was != now) add(key + " " + (was.is_null() ? "-" : was.dump()) + " -> " + (now.is_null() ? "-" : now.dump()));
  }
  return out;
}

}  // namespace receiverdiff
