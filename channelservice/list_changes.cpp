/*
 * Compares two channel lists and reports, by index into them, which services were added, are gone
 * or have changed. compare_lists sets aside the services its options rule out, then pairs the
 * others in three passes from the strictest match to the loosest, with each older service given to
 * at most one newer one. Unpaired services are added or gone, and a pair is changed when its PIDs,
 * stream ids or tuning differ. The remaining functions number transponders by satellite and put
 * them into the record form that the tuning test reads.
 */
#include "list_changes.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "channeltables/transponder_tuning.h"

namespace channelservice {
namespace {

using importer::ChannelList;
using importer::Delivery;
using importer::Service;
using importer::Transponder;

constexpr std::uint32_t kPositionCount = 3600;

enum class Eligibility { Compared, Outside, OtherFamily, UnknownPosition };

// The order of the tests decides what is reported: an unknown satellite position is noted even
// when the options name certain positions, and not merely counted as outside them. An empty
// position list lets every position through.
Eligibility eligibility(const ChannelList& list, const Service& s, const CompareOptions& options) {
  const Transponder& t = list.transponders[s.transponder];
  if (t.delivery != options.delivery) return Eligibility::OtherFamily;
  if (t.delivery == Delivery::satellite && t.position >= kPositionCount) return Eligibility::UnknownPosition;
  if (!options.positions.empty() &&
      std::find(options.positions.begin(), options.positions.end(), t.position) == options.positions.end())
    return Eligibility::Outside;
  return Eligibility::Compared;
}

using StreamKey = std::tuple<bool, std::uint32_t, std::uint16_t, std::uint16_t, std::uint16_t>;
using NameKey = std::tuple<bool, std::uint32_t, std::uint16_t, std::string>;

// Identifies a service by its place in the broadcast. The radio flag keeps TV and radio services
// from being paired with each other.
StreamKey stream_key(const ChannelList& list, const Service& s) {
  const Transponder& t = list.transponders[s.transponder];
  return {s.radio, t.position, t.onid, t.tsid, s.serviceId};
}

// Leaves out the stream ids, so a service that moved to another transponder at the same position
// is found again if it kept its id and name.
NameKey name_key(const ChannelList& list, const Service& s) {
  return {s.radio, list.transponders[s.transponder].position, s.serviceId, s.name};
}

// The pairing of one comparison: which older service each newer one is, and which are taken.
struct Pairing {
  const ChannelList& older;
  const ChannelList& newer;
  std::uint32_t systemType;
  // Changed together with pairOf, in pair_from only, so that the two always agree.
  std::vector<bool> taken;                              // by older service
  std::vector<std::optional<std::size_t>> pairOf;       // by newer service
  // A list may hold several services with the same key, so each key leads to all of them, in list
  // order.
  std::map<StreamKey, std::vector<std::size_t>> byStream;  // older services
  std::map<NameKey, std::vector<std::size_t>> byName;      // older services

  // o and n are indexes of services, not of transponders; each leads to the transponder its
  // service is on.
  bool same_tuning(std::size_t o, std::size_t n) const {
    const TransponderRecord a = transponder_record(older.transponders[older.services[o].transponder]);
    const TransponderRecord b = transponder_record(newer.transponders[newer.services[n].transponder]);
    return TransponderTuningSame(&a, &b, systemType) != 0;
  }

  // Gives newer service n the first free older candidate that accept takes. One that an earlier
  // pass has paired is left alone, so a stricter match is not replaced by a looser one.
  template <typename Accept>
  void pair_from(const std::vector<std::size_t>* candidates, std::size_t n, Accept accept) {
    if (!candidates || pairOf[n]) return;
    for (std::size_t o : *candidates)
      if (!taken[o] && accept(o)) {
        taken[o] = true;
        pairOf[n] = o;
        return;
      }
  }

  template <typename Map, typename Key>
  static const std::vector<std::size_t>* candidates(const Map& map, const Key& key) {
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
  }
};

// Meant for OtherFamily and UnknownPosition only: any other value would be labelled as an unknown
// position.
void note_left_out(ListComparison& out, bool newer, Eligibility e, const ChannelList& list, const Service& s) {
  out.skipped.push_back({newer, e == Eligibility::OtherFamily ? "another family" : "unknown position", s.name,
                         s.serviceId, list.transponders[s.transponder].position});
}

// Sorts the services of a list: compared ones into `compared`, the rest counted or noted.
std::vector<std::size_t> compared_services(const ChannelList& list, bool newer, const CompareOptions& options,
                                           ListComparison& out) {
  // Holds indexes into the full list, in ascending order. compare_lists passes the same out for
  // both lists, so outsidePositions is their sum.
  std::vector<std::size_t> compared;
  for (std::size_t i = 0; i < list.services.size(); ++i) {
    const Eligibility e = eligibility(list, list.services[i], options);
    if (e == Eligibility::Compared) compared.push_back(i);
    else if (e == Eligibility::Outside) ++out.outsidePositions;
    else note_left_out(out, newer, e, list, list.services[i]);
  }
  return compared;
}

// Names are not compared, so a service that was only renamed counts as unchanged. Kind, position
// and service id need no test, as both keys contain them; the stream ids can differ only in a pair
// found by name.
bool differs(const Pairing& p, std::size_t o, std::size_t n) {
  const Service& a = p.older.services[o];
  const Service& b = p.newer.services[n];
  const Transponder& ta = p.older.transponders[a.transponder];
  const Transponder& tb = p.newer.transponders[b.transponder];
  return a.pmtPid != b.pmtPid || a.pcrPid != b.pcrPid || ta.tsid != tb.tsid || ta.onid != tb.onid ||
         !p.same_tuning(o, n);
}

}  // namespace

std::uint32_t system_type_of(Delivery delivery) {
  switch (delivery) {
    case Delivery::satellite: return 5;
    case Delivery::terrestrial: return 6;
    case Delivery::cable: return 7;
  }
  return 0;
}

std::optional<Delivery> delivery_from_name(const std::string& name) {
  // Compares with delivery_name itself, so the two directions cannot drift apart.
  for (Delivery d : {Delivery::satellite, Delivery::terrestrial, Delivery::cable})
    if (name == delivery_name(d)) return d;
  return std::nullopt;
}

// The casts keep only the low bits, so a symbol rate must stay below 65536 and the modulation
// below 256. Position and delivery are not copied, and fields not set here stay zero.
TransponderRecord transponder_record(const Transponder& t) {
  TransponderRecord r{};
  r.frequency = t.frequency;
  r.symbolRate = static_cast<std::uint16_t>(t.symbolRate);
  r.identA = t.tsid;
  r.identB = t.onid;
  r.modulation = static_cast<std::uint8_t>(t.modulation);
  r.system = static_cast<std::uint8_t>(t.system);
  r.polarisation = static_cast<std::uint8_t>(t.polarisation);
  return r;
}

ListPlacement place_list(const ChannelList& list, Delivery delivery) {
  ListPlacement p;
  p.positions = importer::satellite_positions(list, delivery);
  // One counter per satellite; each ends as that satellite's number of transponders.
  p.tpCount.assign(p.positions.size(), 0);
  for (const Transponder& t : list.transponders) {
    if (t.delivery != delivery) {
      // Transponders of another family get -1 in both vectors, so that entry i still belongs to
      // transponder i of the list.
      p.satIndex.push_back(-1);
      p.tpIndex.push_back(-1);
      continue;
    }
    const auto sat = static_cast<int>(std::find(p.positions.begin(), p.positions.end(), t.position) - p.positions.begin());
    p.satIndex.push_back(sat);
    // If positions is {130, 192}, transponders at 192, 130 and 192 get satIndex 1, 0, 1 and
    // tpIndex 0, 0, 1, and tpCount ends as {1, 2}.
    p.tpIndex.push_back(p.tpCount[static_cast<std::size_t>(sat)]++);
  }
  return p;
}

ListComparison compare_lists(const ChannelList& older, const ChannelList& newer, const CompareOptions& options) {
  ListComparison out;
  const std::vector<std::size_t> olderCompared = compared_services(older, false, options, out);
  const std::vector<std::size_t> newerCompared = compared_services(newer, true, options, out);

  // Sized for the whole lists and not just the compared services, so the original indexes can be
  // used throughout.
  Pairing p{older, newer, system_type_of(options.delivery), std::vector<bool>(older.services.size()),
            std::vector<std::optional<std::size_t>>(newer.services.size()), {}, {}};
  for (std::size_t o : olderCompared) {
    p.byStream[stream_key(older, older.services[o])].push_back(o);
    p.byName[name_key(older, older.services[o])].push_back(o);
  }
  // Same ids and same tuning come first. If two older services share a key with tunings A and B
  // and the newer list has them as B, A, each finds its equal; without this pass they would be
  // paired crosswise and told as changed.
  for (std::size_t n : newerCompared)
    p.pair_from(Pairing::candidates(p.byStream, stream_key(newer, newer.services[n])), n,
                [&](std::size_t o) { return p.same_tuning(o, n); });
  // Same ids with another tuning: the transponder was retuned. Each pass goes through all newer
  // services before the next begins, so a loose match cannot take an older service that a stricter
  // one would claim.
  for (std::size_t n : newerCompared)
    p.pair_from(Pairing::candidates(p.byStream, stream_key(newer, newer.services[n])), n, [](std::size_t) { return true; });
  // What is left is matched by name and service id, which catches services moved to another
  // stream.
  for (std::size_t n : newerCompared)
    p.pair_from(Pairing::candidates(p.byName, name_key(newer, newer.services[n])), n, [](std::size_t) { return true; });

  for (std::size_t n : newerCompared) {
    if (!p.pairOf[n]) out.added.push_back(n);
    else if (differs(p, *p.pairOf[n], n)) out.changed.push_back({*p.pairOf[n], n});
    else ++out.unchanged;
  }
  // Goes through the compared services only, so an older one that was left out is not reported as
  // gone.
  for (std::size_t o : olderCompared)
    if (!p.taken[o]) out.gone.push_back(o);
  return out;
}

}  // namespace channelservice
