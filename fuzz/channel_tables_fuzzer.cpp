// The channel-table decoders and table operations on arbitrary firmware blocks. The receiver boots
// with named services, providers, favourites and timers; then the input: the family, the two
// service counts, the transponder count word, the parameters of the operations, then bytes laid
// over the start of the TV service, satellite and transponder blocks (a third each). The emulated blocks
// end at guard pages, so any access past a block faults. The family is cached by the plug-in, so
// its model source is compiled in here to forget it before every input.

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"
#include "firmware/blocks.h"
#include "support/fuzz_receiver.h"

#include "platform/firmware_models.cpp"

namespace {

using rcvemu::firmware::Family;

struct Operations {
  uint32_t sat, index, from, to, keys;
};

// Services of the boot image: names longer than a record's 22 characters and providers of 20, so
// that name and provider reads meet real texts at every offset the fuzzed records give.
constexpr unsigned kBootTvServices = 48, kBootRadioServices = 6;

nlohmann::json boot_services(unsigned count, const char* prefix, unsigned transponders) {
  nlohmann::json out = nlohmann::json::array();
  for (unsigned i = 0; i < count; ++i)
    out.push_back({{"name", std::string(prefix) + std::to_string(i) + " Fernsehen f\u00fcr alle, mit einem sehr langen Namen"},
                   {"provider", "Anbieter Nummer " + std::to_string(i % 7) + " AG"},
                   {"serviceId", 100 + i}, {"pmtPid", 200 + i}, {"pcrPid", 300 + i},
                   {"satellite", 0}, {"transponder", i % transponders}, {"tuners", 3}});
  return out;
}

nlohmann::json reference(const char* type, unsigned number) { return {{type, number}}; }

bool boot(Family family) {
  const char* names[] = {"satellite", "terrestrial", "cable"};
  const unsigned models[] = {fuzz::kSatelliteModel, fuzz::kTerrestrialModel, fuzz::kCableModel};
  const int i = static_cast<int>(family) - 5;
  // One satellite with two transponders, in each family's form.
  nlohmann::json transponder = {{"frequency", 11494}, {"identA", 1}, {"identB", 1}};
  nlohmann::json satellite = {{"name", "S"}};
  if (family == Family::satellite) {
    satellite["position"] = 192;
    transponder.update({{"symbolRate", 27500}, {"polarisation", "H"}, {"system", "DVB-S"}});
  } else if (family == Family::cable) {
    satellite.erase("name");
    transponder.update({{"symbolRate", 6900}, {"modulation", 5}});
  }
  nlohmann::json second = transponder;
  second["frequency"] = 11523;
  second["identA"] = 2;
  satellite["transponders"] = nlohmann::json::array({transponder, second});
  nlohmann::json satellites = nlohmann::json::array({satellite});
  // A second satellite on the satellite receiver, so that adding to the first moves records.
  if (family == Family::satellite)
    satellites.push_back({{"name", "T"}, {"position", 130}, {"transponders", nlohmann::json::array({second})}});
  // Favourites and timers on services that moves shift, on both sides of them, and on radio.
  const nlohmann::json favourites = nlohmann::json::array(
      {{{"name", "Fav"}, {"services", {reference("tv", 0), reference("tv", 3), reference("tv", 17), reference("tv", 47),
                                      reference("radio", 2)}}},
       {{"name", "Zwei"}, {"services", {reference("tv", 5), reference("radio", 0)}}}});
  const nlohmann::json timers = nlohmann::json::array(
      {{{"duration", 30u}, {"fileName", "a.rec"}, {"service", reference("tv", 2)}, {"start", "2026-02-01 20:15"}, {"status", 1u}},
       {{"duration", 30u}, {"fileName", "b.rec"}, {"service", reference("tv", 40)}, {"start", "2026-02-02 20:15"}, {"status", 1u}},
       {{"duration", 30u}, {"fileName", "c.rec"}, {"service", reference("radio", 4)}, {"start", "2026-02-03 20:15"}, {"status", 1u}}});
  const nlohmann::json image = {{"model", models[i]},
                                {"family", names[i]},
                                {"satellites", satellites},
                                {"tvServices", boot_services(kBootTvServices, "TV ", 2)},
                                {"radioServices", boot_services(kBootRadioServices, "Radio ", 2)},
                                {"favourites", favourites},
                                {"timers", timers}};
  std::string error;
  if (rcvemu::firmware::load_image_json(image, error)) return true;
  std::fprintf(stderr, "fuzz: %s\n", error.c_str());
  std::abort();
}

void fill(uint8_t* block, std::size_t capacity, std::string_view bytes) {
  if (block != nullptr) std::memcpy(block, bytes.data(), bytes.size() < capacity ? bytes.size() : capacity);
}

// Each decoder gets exactly one record's bytes on the heap, so a read past the record is caught.
template <typename Record>
void decode_copy(int (*decode)(const byte*, Record*), std::string_view bytes, std::size_t recordSize) {
  if (bytes.size() < recordSize) return;
  auto* copy = static_cast<byte*>(std::malloc(recordSize));
  std::memcpy(copy, bytes.data(), recordSize);
  Record record{};
  decode(copy, &record);
  std::free(copy);
}

// A transponder record decoded and encoded again comes back bit for bit, except the cable
// record's first byte, which holds no field and is written as 0.
void transponder_round_trip(int (*decode)(const byte*, TransponderRecord*), int (*encode)(byte*, const TransponderRecord*),
                            std::string_view bytes, std::size_t recordSize, bool firstByteFree) {
  if (bytes.size() < recordSize) return;
  TransponderRecord record{};
  decode(reinterpret_cast<const byte*>(bytes.data()), &record);
  auto* copy = static_cast<byte*>(std::malloc(recordSize));
  encode(copy, &record);
  const bool same = std::memcmp(copy + (firstByteFree ? 1 : 0), bytes.data() + (firstByteFree ? 1 : 0),
                                recordSize - (firstByteFree ? 1 : 0)) == 0 && (!firstByteFree || copy[0] == 0);
  std::free(copy);
  if (!same) __builtin_trap();
}

void decode_all(Family family, std::string_view bytes) {
  if (family == Family::satellite) {
    decode_copy(FlashServiceDecode_ST_QMXS, bytes, FW_SERVICE_RECORD_SIZE);
    decode_copy(FlashTransponderTablesDecode_ST_QMXS, bytes, FW_TP_RECORD_SIZE_SAT);
    decode_copy(FlashSatTablesDecode_ST_QMXS, bytes, FW_SATELLITE_RECORD_SIZE);
    transponder_round_trip(FlashTransponderTablesDecode_ST_QMXS, FlashTransponderTablesEncode_ST_QMXS, bytes,
                           FW_TP_RECORD_SIZE_SAT, false);
  } else if (family == Family::terrestrial) {
    decode_copy(FlashServiceDecode_ST_QMXT, bytes, FW_SERVICE_RECORD_SIZE);
    decode_copy(FlashTransponderTablesDecode_ST_QMXT, bytes, FW_TP_RECORD_SIZE_TER);
    decode_copy(FlashSatTablesDecode_ST_QMXT, bytes, rcvemu::firmware::detail::kTerrestrialSatSize);
    transponder_round_trip(FlashTransponderTablesDecode_ST_QMXT, FlashTransponderTablesEncode_ST_QMXT, bytes,
                           FW_TP_RECORD_SIZE_TER, false);
  } else {
    decode_copy(FlashServiceDecode_ST_QMXC, bytes, FW_SERVICE_RECORD_SIZE);
    decode_copy(FlashTransponderTablesDecode_ST_QMXC, bytes, FW_TP_RECORD_SIZE_CAB);
    decode_copy(FlashSatTablesDecode_ST_QMXC, bytes, rcvemu::firmware::detail::kCableSatSize);
    transponder_round_trip(FlashTransponderTablesDecode_ST_QMXC, FlashTransponderTablesEncode_ST_QMXC, bytes,
                           FW_TP_RECORD_SIZE_CAB, true);
  }
}

// The range read gives, for each service it reads, what the one-service read gives, and stops
// only where the one-service read fails.
void check_tuning_range(int type, const Operations& op) {
  constexpr int kMost = 256;
  byte sats[kMost], tuners[kMost];
  const int from = static_cast<int>(op.from % 512) - 8;
  const int n = static_cast<int>(op.to % (kMost + 1));
  const int got = FlashServiceGetTuningRange(type, from, n, sats, tuners);
  if (got < 0 || got > n) __builtin_trap();
  for (int k = 0; k < got; ++k) {
    byte sat = 0, tuner = 0;
    if (FlashServiceGetTuning(type, from + k, &sat, &tuner) != 1 || sat != sats[k] || tuner != tuners[k])
      __builtin_trap();
  }
  byte sat = 0, tuner = 0;
  if (got < n && FlashServiceGetTuning(type, from + got, &sat, &tuner) != 0) __builtin_trap();
}

void read_tables(const Operations& op) {
  ServiceRecord service{};
  for (int type = SVC_TV; type <= SVC_RADIO; ++type) {
    const int total = FlashServiceGetTotal(type);
    for (int i = 0; i < total && i < 64; ++i) FlashServiceGetInfo(type, i, &service);
    FlashServiceGetInfo(type, static_cast<int>(op.index), &service);
    byte sat = 0, tuners = 0;
    FlashServiceGetTuning(type, static_cast<int>(op.index), &sat, &tuners);
    check_tuning_range(type, op);
    FlashServiceFind(type, static_cast<word>(op.keys), static_cast<word>(op.keys >> 16), 0x1FFF, &service);
    TransponderRecord tuning{};
    tuning.frequency = op.keys >> 16;
    FlashServiceFindOnStream(type, static_cast<word>(op.keys), 0, 0, static_cast<word>(op.index),
                             static_cast<word>(op.keys >> 16), static_cast<word>(op.from), &tuning, &service);
  }
  SatelliteRecord satellite{};
  TransponderRecord transponder{};
  const int satellites = FlashSatTablesGetTotal();
  for (int s = 0; s < satellites && s < 8; ++s) {
    FlashSatTablesGetInfo(s, &satellite);
    const int transponders = FlashTransponderTablesGetTotal(s);
    for (int t = 0; t < transponders && t < 64; ++t) FlashTransponderTablesGetInfo(s, t, &transponder);
  }
  FlashSatTablesGetInfo(static_cast<int>(op.sat), &satellite);
  FlashTransponderTablesGetInfo(static_cast<int>(op.sat), static_cast<int>(op.index), &transponder);
  FlashTransponderFindIndex2(static_cast<int>(op.sat), static_cast<word>(op.keys), static_cast<word>(op.keys >> 16), 0);
  transponder.identA = static_cast<uint16_t>(op.keys);
  transponder.identB = static_cast<uint16_t>(op.keys >> 16);
  FlashTransponderFindTuned(static_cast<int>(op.sat), &transponder);
}

void change_tables(const Operations& op) {
  ServiceRecord service{};
  service.satIndex = static_cast<uint8_t>(op.sat);
  service.tpIndex = static_cast<uint16_t>(op.index);
  service.serviceId = static_cast<uint16_t>(op.keys);
  std::snprintf(service.name, sizeof service.name, "Fuzz %u", op.keys);
  TransponderRecord transponder{};
  transponder.satIndex = static_cast<uint8_t>(op.sat);
  transponder.identA = static_cast<uint16_t>(op.keys);
  FlashTransponderTablesAdd(static_cast<int>(op.sat), &transponder);
  transponder.frequency = op.keys >> 8;
  transponder.system = static_cast<uint8_t>(op.keys >> 24);
  FlashTransponderTablesRetune(static_cast<int>(op.sat), static_cast<int>(op.index), &transponder);
  FlashServiceAdd(SVC_TV, &service);
  FlashServiceSetInfoKeepName(SVC_TV, static_cast<int>(op.from), &service);
  FlashServiceSetInfo(SVC_RADIO, static_cast<int>(op.index), &service);
  FlashServiceMove(SVC_TV, static_cast<int>(op.from), static_cast<int>(op.to));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzz::receiver();
  const auto family = static_cast<Family>(5 + fuzz::take_number(input, 1) % 3);
  boot(family);
  cachedSystemType = 0;
  cachedRecSlots = 0;
  _nTvSvc = static_cast<uint16_t>(fuzz::take_number(input, 2));
  _nRadioSvc = static_cast<uint16_t>(fuzz::take_number(input, 2));
  rcvemu::firmware::detail::set_transponder_count_word(fuzz::take_number(input, 4));
  Operations op{};
  op.sat = fuzz::take_number(input, 1);
  op.index = fuzz::take_number(input, 2);
  op.from = fuzz::take_number(input, 2);
  op.to = fuzz::take_number(input, 2);
  op.keys = fuzz::take_number(input, 4);
  decode_all(family, input);
  const auto& layout = rcvemu::firmware::detail::current_layout();
  const std::size_t third = input.size() / 3;
  fill(_tvSvc, layout.tv, input.substr(0, third));
  fill(_satInfo, layout.satellites, input.substr(third, third));
  fill(_tpInfo, layout.transponders, input.substr(2 * third));
  read_tables(op);
  change_tables(op);
  rcvemu::firmware::reset();
  return 0;
}
