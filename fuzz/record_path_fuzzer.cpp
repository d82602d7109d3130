// Whole update records on a receiver of realistic shape: each input names the receiver family and
// then up to four steps, each a record and the user's answer. A record is either the bytes given
// (read from Import/<n>.dat as the walk reads it) or one built from a service of the receiver, with
// the given bytes laid over it by XOR, so that mutations start from records that find services.
// The update step reads and decides it (showing its screen), the answer is given with the walk's
// own keys (skip, apply in insert or replace mode at a chosen position, cancel), and the step
// completes it. After every step the tables must keep their rules, and no service may change but
// the one the record and the answer name: the moved service, the inserted one (everything after
// it one place down, favourites and timers following), or the replaced one.
//
// Step: form (bit 0 built from the receiver, bit 1 radio, bit 2 new service is another one), two
// service numbers, the answer (bits 0-1: skip, apply, cancel, switch mode then apply; bit 2 set
// the cursor from the position; bit 3 one cursor key, bits 4-5 which), the position, then up to
// 400 record bytes.

#include <cstring>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"
#include "core/entry.h"
#include "core/log.h"
#include "core/program_settings.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "display/info_window.h"
#include "firmware/firmware.h"
#include "platform/key_codes.h"
#include "support/fuzz_receiver.h"
#include "support/receiver_images.h"
#include "support/table_invariants.h"
#include "update/apply.h"
#include "update/download.h"
#include "update/learn_mode.h"
#include "update/tuner_check.h"
#include "update/update_record.h"
#include "update/walk.h"

#include "platform/firmware_models.cpp"

namespace {

using fuzz::TableSnapshot;
using rcvemu::firmware::Family;

constexpr int kSteps = 4;
constexpr std::size_t kStepHeader = 8;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "record path: %s\n", what.c_str());
  __builtin_trap();
}

// Loading an image costs more than the rest of an input, so the receiver is loaded again only when
// the family changes or an earlier input confirmed a change.
bool g_tablesChanged = true;
Family g_loaded = Family::satellite;

void boot(Family family) {
  if (g_tablesChanged || family != g_loaded) {
    std::string error;
    if (!rcvemu::firmware::load_image_json(fuzz::receiver_image(family), error)) {
      std::fprintf(stderr, "fuzz: %s\n", error.c_str());
      std::abort();
    }
    cachedSystemType = 0;
    cachedRecSlots = 0;
    if (const std::string problem = fuzz::broken_table_rule(); !problem.empty()) fail("the image itself: " + problem);
    g_loaded = family;
    g_tablesChanged = false;
  }
  totalsats = 0;
  VerifyChannelList();
  totalchannels = FlashServiceGetTotal(SVC_TV) - 1;
  action = 0;
  channel = 0;
  addmode = 0;
  shutdown = 0;
  magic = 0;
  writelogfile = 1;
  fuzz::remove_file("ProgramFiles/Settings/Listwarden/Logs/Listwarden.log");
}

// A record of service a (and, with bit 2 of the form, service b as the new one) as the learn mode
// would make it from this receiver.
std::string built_record(uint8_t form, uint16_t a, uint16_t b) {
  const int type = form >> 1 & 1;
  const int total = FlashServiceGetTotal(type);
  std::string record(UPDATE_RECORD_SIZE, '\0');
  if (total <= 0) return record;
  ServiceRecord oldService{}, newService{};
  TransponderRecord oldTp{}, newTp{};
  SatelliteRecord sat{};
  FlashServiceGetInfo(type, a % total, &oldService);
  FlashServiceGetInfo(type, (form & 4 ? b : a) % total, &newService);
  FlashTransponderTablesGetInfo(oldService.satIndex, oldService.tpIndex, &oldTp);
  FlashTransponderTablesGetInfo(newService.satIndex, newService.tpIndex, &newTp);
  FlashSatTablesGetInfo(oldService.satIndex, &sat);
  const dword typeWord = static_cast<dword>(type);
  std::memcpy(&record[UR_TYPE_OFFSET], &typeWord, 4);
  std::memcpy(&record[UR_SATELLITE_OFFSET], &sat, sizeof sat);
  std::memcpy(&record[UR_OLD_SERVICE_OFFSET], &oldService, sizeof oldService);
  std::memcpy(&record[UR_OLD_TRANSPONDER_OFFSET], &oldTp, sizeof oldTp);
  std::memcpy(&record[UR_NEW_SERVICE_OFFSET], &newService, sizeof newService);
  std::memcpy(&record[UR_NEW_TRANSPONDER_OFFSET], &newTp, sizeof newTp);
  return record;
}

bool same_keys(const ServiceRecord& a, const ServiceRecord& b) {
  return a.serviceId == b.serviceId && a.pmtPid == b.pmtPid && a.pcrPid == b.pcrPid;
}

const TransponderRecord* transponder_of(const TableSnapshot& tables, const ServiceRecord& service) {
  if (service.satIndex >= tables.transponders.size()) return nullptr;
  const auto& list = tables.transponders[service.satIndex];
  return service.tpIndex < list.size() ? &list[service.tpIndex] : nullptr;
}

bool on_stream(const TableSnapshot& tables, const ServiceRecord& service, const TransponderRecord& stream) {
  const TransponderRecord* tp = transponder_of(tables, service);
  return tp != nullptr && tp->identA == stream.identA && tp->identB == stream.identB &&
         tables.positions[service.satIndex] == satTable.position;
}

// The record's new service as it must stand in the table: its keys, on the record's position and
// new stream, on both tuners.
void check_new_service(const TableSnapshot& after, const ServiceRecord& stored) {
  if (!same_keys(stored, newserviceInfo)) fail("stored service lacks the new keys");
  if (!on_stream(after, stored, newtransponderTable)) fail("stored service is not on the new stream");
  if (stored.tuners != 3) fail("stored service not on both tuners");
}

enum class Change { none, one, inserted, other };

// How one type's services changed: at is the changed or inserted index.
Change service_change(const std::vector<ServiceRecord>& before, const std::vector<ServiceRecord>& after, std::size_t& at) {
  if (after.size() == before.size()) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
      if (!fuzz::same_record(before[i], after[i])) ++changed, at = i;
    return changed == 0 ? Change::none : changed == 1 ? Change::one : Change::other;
  }
  if (after.size() != before.size() + 1) return Change::other;
  at = 0;
  while (at < before.size() && fuzz::same_record(before[at], after[at])) ++at;
  for (std::size_t i = at; i < before.size(); ++i)
    if (!fuzz::same_record(before[i], after[i + 1])) return Change::other;
  return Change::inserted;
}

// Transponders may only stay, gain one with the new ids at the end of a satellite, or (a frequency
// change) have one retuned, keeping its ids.
void check_transponders(const TableSnapshot& before, const TableSnapshot& after, bool retuneAllowed) {
  if (after.transponders.size() != before.transponders.size()) fail("satellite count changed");
  int changes = 0;
  for (std::size_t s = 0; s < before.transponders.size(); ++s) {
    const auto& was = before.transponders[s];
    const auto& is = after.transponders[s];
    if (is.size() < was.size() || is.size() > was.size() + 1) fail("transponders of a satellite lost or doubled");
    if (is.size() == was.size() + 1) {
      ++changes;
      if (is.back().identA != newtransponderTable.identA || is.back().identB != newtransponderTable.identB)
        fail("added transponder lacks the new ids");
    }
    for (std::size_t t = 0; t < was.size(); ++t) {
      if (fuzz::same_record(was[t], is[t])) continue;
      ++changes;
      if (!retuneAllowed || was[t].identA != is[t].identA || was[t].identB != is[t].identB ||
          is[t].identA != newtransponderTable.identA || is[t].identB != newtransponderTable.identB)
        fail("transponder changed that the record does not name");
    }
  }
  if (changes > 1) fail("more than one transponder changed");
}

void check_unchanged(const TableSnapshot& before, const TableSnapshot& after, const char* when) {
  for (int type = 0; type <= 1; ++type) {
    std::size_t at = 0;
    if (service_change(before.services[type], after.services[type], at) != Change::none)
      fail(std::string("services changed ") + when);
  }
  check_transponders(before, after, false);
  if (after.references != before.references) fail(std::string("favourites or timers changed ") + when);
}

// The tables after a confirmed answer of the given kind (1 frequency change, 2 insert, 4 replace).
void check_applied(const TableSnapshot& before, const TableSnapshot& after, int kind, int32_t position) {
  const int type = static_cast<int>(chsvcType);
  const int other = 1 - type;
  std::size_t at = 0;
  if (service_change(before.services[other], after.services[other], at) != Change::none)
    fail("services of the other type changed");
  const Change change = service_change(before.services[type], after.services[type], at);
  check_transponders(before, after, kind == 1);
  if (change == Change::none) {
    if (after.references != before.references) fail("favourites or timers changed without a service");
    return;
  }
  if (change == Change::other) fail("more than the named service changed");
  const ServiceRecord& stored = after.services[type][at];
  check_new_service(after, stored);
  if (kind == 1) {
    if (change != Change::one) fail("frequency change did not rewrite in place");
    const ServiceRecord& was = before.services[type][at];
    const bool byOld = same_keys(was, oldserviceInfo) && on_stream(before, was, oldtransponderTable);
    const bool byNew = same_keys(was, newserviceInfo) && on_stream(before, was, newtransponderTable);
    if (!byOld && !byNew) fail("frequency change rewrote a service the record does not name");
    if (std::strcmp(was.name, stored.name) != 0) fail("moved service lost its name");
  } else if (kind == 4) {
    if (change != Change::one || at != static_cast<std::size_t>(position)) fail("replace wrote another place");
  } else {
    const std::size_t count = before.services[type].size();
    const std::size_t expected = position >= 0 && static_cast<std::size_t>(position) < count ? position : count;
    if (change != Change::inserted || at != expected) fail("insert at the wrong place");
  }
  if (kind != 2) {
    if (after.references != before.references) fail("favourites or timers renumbered without a move");
    return;
  }
  // Every reference names the same service as before.
  if (after.references.size() != before.references.size()) fail("favourites or timers lost");
  for (std::size_t r = 0; r < before.references.size(); ++r) {
    const fuzz::ServiceReference& was = before.references[r];
    const fuzz::ServiceReference& is = after.references[r];
    if (was.type != is.type || was.type > 1) fail("reference type changed");
    if (!fuzz::same_record(before.services[was.type][was.number], after.services[is.type][is.number]))
      fail("a favourite or timer no longer names its service");
  }
}

void answer(uint8_t keys, uint16_t position) {
  if (keys & 4) {
    const int32_t top = action == 2 ? totalchannels + 1 : totalchannels;
    channel = top > 0 ? position % (top + 1) : 0;
  }
  const dword cursor[] = {KEY_UP, KEY_DOWN, KEY_TEN_UP, KEY_TEN_DOWN};
  if (keys & 8) WalkCursorKey(cursor[keys >> 4 & 3]);
  switch (keys & 3) {
    case 0: WalkSkipKey(); break;
    case 1: WalkApplyKey(); break;
    case 2: WalkCancelKey(); break;
    default: WalkModeKey(); WalkApplyKey(); break;
  }
}

// One record and its answer; before is the tables as the step finds them, and becomes them as it
// leaves them.
void run_step(int n, std::string_view& input, TableSnapshot& before) {
  const auto form = static_cast<uint8_t>(fuzz::take_number(input, 1));
  const auto a = static_cast<uint16_t>(fuzz::take_number(input, 2));
  const auto b = static_cast<uint16_t>(fuzz::take_number(input, 2));
  const auto keys = static_cast<uint8_t>(fuzz::take_number(input, 1));
  const auto position = static_cast<uint16_t>(fuzz::take_number(input, 2));
  const std::string_view bytes = input.substr(0, UPDATE_RECORD_SIZE);
  input.remove_prefix(bytes.size());
  std::string record(bytes);
  if (form & 1) {
    record = built_record(form, a, b);
    for (std::size_t i = 0; i < bytes.size(); ++i) record[i] = static_cast<char>(record[i] ^ bytes[i]);
  }
  fuzz::write_file("ProgramFiles/Settings/Listwarden/Import/" + std::to_string(n) + ".dat",
                   reinterpret_cast<const uint8_t*>(record.data()), record.size());
  last = n - 1;
  newlast = n;
  action = 0;
  UpdateStep();
  const TableSnapshot decided = fuzz::snapshot_tables();
  check_unchanged(before, decided, "by the decision");
  const int32_t kind = action;
  if (kind == 1 || kind == 2) answer(keys, position);
  // The kind of change stored when the answer confirmed a question: 1, 2 (insert) or 4 (replace).
  const bool confirmed = (kind == 1 || kind == 2) && (keys & 1) == 1 && action == 3;
  const int32_t storedKind = !confirmed ? 0 : (keys & 3) == 3 && kind == 2 ? 4 : kind;
  const int32_t at = channel;
  UpdateStep();
  if (const std::string problem = fuzz::broken_table_rule(); !problem.empty()) fail(problem);
  TableSnapshot after = fuzz::snapshot_tables();
  if (storedKind == 0) {
    check_unchanged(decided, after, "without a confirmed answer");
  } else {
    check_applied(decided, after, storedKind, at);
    g_tablesChanged = true;
  }
  before = std::move(after);
  totalchannels = FlashServiceGetTotal(SVC_TV) - 1;
  HideInfo();
  if (dialogisActive != -1) HideDialogWindow();
  exitTick = 0;
  addmode = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzz::receiver({.logs = true});
  boot(static_cast<Family>(5 + fuzz::take_number(input, 1) % 3));
  TableSnapshot tables = fuzz::snapshot_tables();
  for (int n = 1; n <= kSteps && input.size() >= kStepHeader; ++n) run_step(n, input, tables);
  for (int n = 1; n <= kSteps; ++n) fuzz::remove_file("ProgramFiles/Settings/Listwarden/Import/" + std::to_string(n) + ".dat");
  return 0;
}
