/*
 * Turns a comparison of two channel lists into ready update records, each with its kind and a
 * one-line text. change_records places both lists once, then wraps every changed pair in an older
 * and a newer Side; change_record writes the bytes from them, reads the kind back from those bytes
 * and words the summary. The kind decides which group a record is collected in, and the groups are
 * joined at the end. An added service has no older side, so its newer side is used for both.
 */
#include "proposal_records.h"

#include <cstring>
#include <map>
#include <tuple>

#include "hostlib/latin1.h"
#include "importer/latin1_text.h"
#include "importer/satellites_xml.h"
#include "record_summary.h"

namespace channelservice {
namespace {

using importer::ChannelList;
using importer::Delivery;
using importer::Service;
using importer::Transponder;

// One side (old or new) of a record: a list's service on its transponder, placed as a receiver
// imported from that list would place it.
struct Side {
  // Held by reference, so the list and its placement must outlive the Side.
  const ChannelList& list;
  const ListPlacement& placement;
  std::size_t service;

  const Service& s() const { return list.services[service]; }
  const Transponder& t() const { return list.transponders[s().transponder]; }
  // The placement's satIndex and tpIndex are looked up by the transponder's index in the list, not
  // by the service's.
  std::uint8_t sat_index() const { return static_cast<std::uint8_t>(placement.satIndex[s().transponder]); }
};

// Copies at most N - 1 characters, so an 8-byte field takes seven. Nothing is written behind the
// text: the caller must pass a zeroed record, or old bytes would follow the name.
template <std::size_t N>
void copy_text(char (&field)[N], const std::string& latin1) {
  const std::string text = importer::cut(latin1, N - 1);
  std::memcpy(field, text.data(), text.size());
}

// Used for the record and for its summary, so both show the same name; an empty one with service
// id 1234 becomes "SID 1234".
std::string service_name(const Service& s) {
  return s.name.empty() ? "SID " + std::to_string(s.serviceId) : s.name;
}

ServiceRecord service_record(const Side& side) {
  ServiceRecord r{};
  r.satIndex = side.sat_index();
  r.tuners = 3;
  r.tpIndex = static_cast<std::uint16_t>(side.placement.tpIndex[side.s().transponder]);
  r.scrambled = side.s().scrambled ? 1 : 0;
  r.serviceId = side.s().serviceId;
  r.pmtPid = side.s().pmtPid;
  r.pcrPid = side.s().pcrPid;
  copy_text(r.name, service_name(side.s()));
  copy_text(r.provider, side.s().provider);
  return r;
}

// transponder_record is given the transponder alone, so the satellite index, which depends on the
// whole list, is added here from the placement.
TransponderRecord placed_transponder(const Side& side) {
  TransponderRecord r = transponder_record(side.t());
  r.satIndex = side.sat_index();
  return r;
}

std::string satellite_name(Delivery delivery, std::uint32_t position) {
  switch (delivery) {
    case Delivery::satellite: return importer::satellite_label(position, "");
    case Delivery::terrestrial: return "DVB-T";
    case Delivery::cable: return "Cable";
  }
  return "";
}

SatelliteRecord satellite_record(const Side& newer, Delivery delivery) {
  SatelliteRecord r{};
  // tpCount is looked up by satellite index, unlike satIndex and tpIndex.
  r.tpCount = static_cast<std::uint16_t>(newer.placement.tpCount[newer.sat_index()]);
  // Terrestrial and cable records get position 0, whatever the transponder holds.
  r.position = static_cast<std::uint16_t>(delivery == Delivery::satellite ? newer.t().position : 0);
  copy_text(r.name, satellite_name(delivery, newer.t().position));
  return r;
}

RecordBytes build_record(const Side& older, const Side& newer, Delivery delivery) {
  // Starts zeroed, so bytes that no part covers are the same in every record built here.
  RecordBytes record{};
  write_le(record, kTypeOffset, 4, newer.s().radio ? SVC_RADIO : SVC_TV);
  write_part(record, kSatelliteOffset, satellite_record(newer, delivery));
  write_part(record, kOldServiceOffset, service_record(older));
  write_part(record, kOldTransponderOffset, placed_transponder(older));
  write_part(record, kNewServiceOffset, service_record(newer));
  write_part(record, kNewTransponderOffset, placed_transponder(newer));
  return record;
}

// Satellite modulation codes as lists give them: 1 QPSK, 2 8PSK, 3 16APSK or higher; 0 none given.
std::string modulation_text(std::uint32_t code) {
  switch (code) {
    case 1: return "QPSK ";
    case 2: return "8PSK ";
    case 3: return "APSK ";
    default: return "";
  }
}

// A satellite example is "11953 H DVB-S 27500 TS 1101/1"; modulation is named for DVB-S2 only.
// Cable gives "346000 kHz 6900 QAM256 TS 1/2", and terrestrial has neither symbol rate nor
// modulation.
std::string tuning_text(const Transponder& t, Delivery delivery) {
  std::string text = std::to_string(t.frequency);
  if (delivery == Delivery::satellite)
    text += std::string(t.polarisation ? " H " : " V ") + (t.system ? "DVB-S2 " : "DVB-S ") +
            (t.system ? modulation_text(t.modulation) : "") + std::to_string(t.symbolRate);
  else if (delivery == Delivery::cable)
    text += " kHz " + std::to_string(t.symbolRate) + " QAM" + std::to_string(t.modulation);
  else
    text += " kHz";
  return text + " TS " + std::to_string(t.tsid) + "/" + std::to_string(t.onid);
}

std::string keys_text(const Service& s) { return std::to_string(s.pmtPid) + "/" + std::to_string(s.pcrPid); }

// "TV 13.0E \"Name\" SID 1234" and what changed.
std::string summary(const Side& older, const Side& newer, RecordKind kind, Delivery delivery) {
  const Service& o = older.s();
  const Service& n = newer.s();
  std::string where = delivery == Delivery::satellite ? position_text(newer.t().position) : delivery_name(delivery);
  // The name is cut while it is still Latin-1, where one byte is one character. Cutting after the
  // conversion could split a UTF-8 sequence.
  std::string head = std::string(n.radio ? "radio " : "TV ") + where + " \"" +
                     hostlib::latin1_to_utf8(importer::cut(service_name(n), SERVICE_NAME_CHARS)) + "\" SID " +
                     std::to_string(n.serviceId);
  const std::string from = tuning_text(older.t(), delivery), to = tuning_text(newer.t(), delivery);
  switch (kind) {
    case RecordKind::Moved:
    case RecordKind::SystemSwitch: return head + ": " + from + " -> " + to;
    case RecordKind::KeysChanged:
      // When both tunings read the same, the tuning is shown once. The texts are compared, so a
      // difference that tuning_text leaves out does not count here.
      return head + ": PMT/PCR " + keys_text(o) + " -> " + keys_text(n) + (from == to ? " on " + to : ", " + from + " -> " + to);
    case RecordKind::NewService: return head + " PMT/PCR " + keys_text(n) + " on " + to;
  }
  return head;
}

ChangeRecord change_record(const Side& older, const Side& newer, Delivery delivery) {
  ChangeRecord c;
  c.bytes = build_record(older, newer, delivery);
  // The kind comes from the finished bytes and not from the lists, so it agrees with what
  // record_kind says of the stored record.
  c.kind = record_kind(c.bytes, system_type_of(delivery));
  c.summary = summary(older, newer, c.kind, delivery);
  return c;
}

}  // namespace

std::vector<ChangeRecord> change_records(const ChannelList& older, const ChannelList& newer,
                                         const ListComparison& comparison, Delivery delivery) {
  const ListPlacement olderPlacement = place_list(older, delivery), newerPlacement = place_list(newer, delivery);
  // Moves and switches by the stream they leave and the one they reach, in the order of each
  // stream's first change.
  using Tuning = std::tuple<std::uint16_t, std::uint16_t, std::uint32_t, std::uint32_t>;
  using Stream = std::tuple<std::uint32_t, Tuning, Tuning>;
  auto tuning = [](const Transponder& t) { return Tuning{t.onid, t.tsid, t.frequency, t.polarisation}; };
  std::map<Stream, std::size_t> streamOrder;
  std::vector<std::vector<ChangeRecord>> moves;
  std::vector<ChangeRecord> keyChanges, added;
  for (const ServicePair& pair : comparison.changed) {
    const Side o{older, olderPlacement, pair.older}, n{newer, newerPlacement, pair.newer};
    ChangeRecord c = change_record(o, n, delivery);
    // A changed pair whose bytes read as a new service joins the key changes; added holds just the
    // services from comparison.added.
    if (c.kind == RecordKind::KeysChanged || c.kind == RecordKind::NewService) {
      keyChanges.push_back(std::move(c));
      continue;
    }
    const Stream stream{o.t().position, tuning(o.t()), tuning(n.t())};
    // moves.size() is the slot a new stream will get, so emplace_back must follow whenever fresh
    // is true. Changes on streams A, B, A get slots 0, 1, 0 and come out as A, A, B. The map only
    // finds the slot; its own sort order never reaches the result.
    auto [at, fresh] = streamOrder.try_emplace(stream, moves.size());
    if (fresh) moves.emplace_back();
    moves[at->second].push_back(std::move(c));
  }
  for (std::size_t i : comparison.added) {
    const Side n{newer, newerPlacement, i};
    added.push_back(change_record(n, n, delivery));
  }
  std::vector<ChangeRecord> all;
  for (auto& stream : moves)
    for (auto& c : stream) all.push_back(std::move(c));
  for (auto& c : keyChanges) all.push_back(std::move(c));
  for (auto& c : added) all.push_back(std::move(c));
  return all;
}

}  // namespace channelservice
