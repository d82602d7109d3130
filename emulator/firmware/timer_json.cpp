// Timers of a receiver image to and from the firmware's timer records.

#include "timer_json.h"

#include <cstdio>
#include <cstring>

#include "firmware_state.h"
#include "json_fields.h"
#include "hostlib/latin1.h"
#include "mjd.h"
#include "service_ref.h"

namespace rcvemu::firmware::detail {
namespace {

// Converts timers between JSON entries and the list in the shared firmware state. Each entry is
// built in a local record and appended only when all its fields are accepted, so a failure keeps
// the timers before it but adds no partial one. A start time normally travels as text, with the
// raw word as the form for values that are no valid clock time. Services must be loaded first,
// because each timer's reference is checked against them.
constexpr std::size_t kFileNameChars = sizeof(RcvTimerInfo::fileName) - 1;

// "YYYY-MM-DD HH:MM" as the start word; false for text that is no valid date and time.
bool parse_start(const std::string& text, uint32_t& word) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  char end = 0;
  // The extra %c catches trailing text: a sixth conversion makes the result 6, and the string is
  // refused.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &year, &month, &day, &hour, &minute, &end) != 5) return false;
  if (hour > 23 || minute > 59 || hour < 0 || minute < 0) return false;
  const int32_t mjd = mjd_from_civil(year, month, day);
  const CivilDate back = civil_from_mjd(mjd);
  // Converting back exposes dates that do not exist, such as 30 February, which would return as a
  // different day. The day number must also fit the upper 16 bits.
  if (back.year != year || back.month != month || back.day != day || mjd < 0 || mjd > 0xFFFF) return false;
  // Day number 60310 (2024-01-01) at 20:15 gives 0xEB96140F: the day in the upper half, then one
  // byte each for hour and minute.
  word = static_cast<uint32_t>(mjd) << 16 | static_cast<uint32_t>(hour) << 8 | static_cast<uint32_t>(minute);
  return true;
}

void dump_start(nlohmann::json& out, uint32_t word) {
  const uint32_t hour = (word >> 8) & 0xFF, minute = word & 0xFF;
  // A word whose low bytes are no clock time is kept as a plain number, which load_start() accepts
  // under the same key, so the value survives a dump and reload.
  if (hour > 23 || minute > 59) {
    out["startTime"] = word;
    return;
  }
  const CivilDate date = civil_from_mjd(static_cast<int32_t>(word >> 16));
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02u:%02u", date.year, date.month, date.day, hour, minute);
  out["start"] = text;
}

void load_start(FieldReader& in, RcvTimerInfo& timer) {
  // The raw form is taken first; a "start" given beside it stays unread, and finish() then refuses
  // it. Without "startTime", a missing "start" is a fault.
  if (in.has("startTime")) {
    timer.startTime = in.number("startTime", 0xFFFFFFFFu);
    return;
  }
  const nlohmann::json& start = in.field("start");
  uint32_t word = 0;
  if (in.ok() && (!start.is_string() || !parse_start(start.get<std::string>(), word)))
    return in.fail("start", "must be \"YYYY-MM-DD HH:MM\"");
  timer.startTime = word;
}

bool load_timer(const nlohmann::json& entry, std::size_t index, std::string& error) {
  FieldReader in(entry, "timers[" + std::to_string(index) + "]", error);
  RcvTimerInfo timer{};
  ServiceRef ref;
  if (!in.ok() || !load_service_ref(in.field("service"), in.path() + ".service", ref, error)) return false;
  timer.svcType = static_cast<byte>(ref.type);
  timer.svcNum = static_cast<word>(ref.number);
  timer.status = static_cast<byte>(in.number("status", 0xFF));
  timer.tuner = static_cast<byte>(in.number("tuner", 0xFF));
  timer.reservationType = static_cast<byte>(in.number("reservationType", 0xFF));
  timer.duration = static_cast<word>(in.number("duration", 0xFFFF, true));
  load_start(in, timer);
  const std::string fileName = in.text("fileName", kFileNameChars);
  // The record was zero-initialised and the text is at least one character shorter than the array,
  // so the copied name stays terminated.
  fileName.copy(timer.fileName, fileName.size());
  if (!in.finish()) return false;
  state().timers.push_back(timer);
  return true;
}

}  // namespace

bool load_timers(const nlohmann::json& timers, std::string& error) {
  // Null stands for an image without timers and is no fault.
  if (timers.is_null()) return true;
  if (!timers.is_array()) return error = "timers: must be an array", false;
  if (timers.size() > kTimerCapacity) return error = "timers: more than " + std::to_string(kTimerCapacity), false;
  for (std::size_t i = 0; i < timers.size(); ++i)
    if (!load_timer(timers[i], i, error)) return false;
  return true;
}

nlohmann::json dump_timers() {
  nlohmann::json out = nlohmann::json::array();
  for (const RcvTimerInfo& timer : state().timers) {
    nlohmann::json entry = {{"service", dump_service_ref(timer.svcType, timer.svcNum)}, {"duration", timer.duration}};
    dump_start(entry, timer.startTime);
    put_nonzero(entry, "status", timer.status);
    put_nonzero(entry, "tuner", timer.tuner);
    put_nonzero(entry, "reservationType", timer.reservationType);
    // The length is bounded by the array, since a stored name may fill it without a terminator.
    const std::string fileName(timer.fileName, strnlen(timer.fileName, sizeof timer.fileName));
    if (!fileName.empty()) entry["fileName"] = hostlib::latin1_to_utf8(fileName);
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace rcvemu::firmware::detail
