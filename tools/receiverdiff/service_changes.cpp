/*
 * Compares the TV and radio lists of two images and settles what became of each slot.
 * match_services pairs the slots, classify judges each pair by name and tuning, and find_retunes
 * gathers the moved services into retuned transponders. The order matters: find_retunes reads the
 * changes classify wrote and marks the slots that a retune speaks for, and the counts of each list
 * need the finished retunes.
 */
#include "service_changes.h"

#include <map>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "describe.h"

namespace receiverdiff {
namespace {

using nlohmann::json;

struct Place {
  unsigned satellite = 0, transponder = 0;
  auto operator<=>(const Place&) const = default;
};

Place place_of(const json& service) { return {service.value("satellite", 0u), service.value("transponder", 0u)}; }

// What a tuner is set to for the service; null when its transponder is missing.
json tuning_of(const json& image, const json& service) {
  const Place place = place_of(service);
  const json& sats = array_field(image, "satellites");
  if (place.satellite >= sats.size()) return nullptr;
  const json& tps = array_field(sats[place.satellite], "transponders");
  if (place.transponder >= tps.size()) return nullptr;
  // The satellite is part of the tuning, the transponder's number is not. A service rewritten from
  // transponder 3 to 7 of one satellite, both with the same fields here, is therefore Rewritten,
  // while an untouched entry whose transponder record was retuned is Moved.
  json tuning = {{"satellite", place.satellite}};
  for (const char* field : {"frequency", "polarisation", "symbolRate", "system", "modulation"})
    tuning[field] = tps[place.transponder].value(field, json());
  return tuning;
}

// The entry without its transponder reference: what must stay for a move to be a move only.
json without_place(json service) {
  service.erase("satellite");
  service.erase("transponder");
  return service;
}

ListChanges classify(const json& beforeImage, const json& afterImage, const char* key) {
  const json& before = array_field(beforeImage, key);
  const json& after = array_field(afterImage, key);
  ListChanges list{match_services(before, after), {}, std::vector<bool>(after.size(), false)};
  list.change.reserve(after.size());
  for (std::size_t j = 0; j < after.size(); ++j) {
    const int i = list.match.beforeOf[j];
    if (i < 0) {
      list.change.push_back(Change::Inserted);
      continue;
    }
    const json& was = before[static_cast<std::size_t>(i)];
    const json& now = after[j];
    // The name decides first: a pair with different names is Replaced whatever its tuning, even
    // when the serviceId is the same.
    if (was.value("name", "") != now.value("name", ""))
      list.change.push_back(Change::Replaced);
    else if (tuning_of(beforeImage, was) != tuning_of(afterImage, now))
      list.change.push_back(Change::Moved);
    else
      list.change.push_back(was == now ? Change::Unchanged : Change::Rewritten);
  }
  return list;
}

// The pointer tells TV from radio and lets find_retunes mark the slot in its list once the group
// has proved to be a retune.
struct Member {
  ListChanges* list;
  std::size_t slot;  // after
  bool moveOnly;
};

// inPlace holds while each member still points to the transponder record it had before. The
// members share one tuning but not necessarily one record; after is the place of the last one
// added.
struct Group {
  std::vector<Member> members;
  Place after;
  bool inPlace = true;
};

// Groups the moved services by their transponder before and their tuning after. A retuned
// transponder is a group that stayed on its transponder record (the record itself was retuned), or
// one that holds every service of its transponder before that is still there (none replaced).
std::vector<Retune> find_retunes(const json& before, const json& after, ImageChanges& changes) {
  std::map<Place, unsigned> stayed;
  std::map<std::tuple<Place, std::string>, Group> groups;
  for (auto [list, key] : {std::pair{&changes.tv, "tvServices"}, std::pair{&changes.radio, "radioServices"}}) {
    const json& listBefore = array_field(before, key);
    const json& listAfter = array_field(after, key);
    for (std::size_t j = 0; j < listAfter.size(); ++j) {
      const int i = list->match.beforeOf[j];
      if (i < 0 || list->change[j] == Change::Replaced) continue;
      const json& was = listBefore[static_cast<std::size_t>(i)];
      const Place from = place_of(was);
      // Counts the services kept from this transponder in both lists, moved or not; lost and
      // replaced ones are left out.
      ++stayed[from];
      if (list->change[j] != Change::Moved) continue;
      Group& group = groups[{from, tuning_of(after, listAfter[j]).dump()}];
      group.after = place_of(listAfter[j]);
      group.inPlace = group.inPlace && group.after == from;
      group.members.push_back({list, j, without_place(was) == without_place(listAfter[j])});
    }
  }
  std::vector<Retune> retunes;
  for (const auto& [key, group] : groups) {
    const Place from = std::get<0>(key);
    // Services rewritten onto another record make a retune only as a whole. If five were kept from
    // the transponder, a group of five is one; in a group of four, the fifth stayed or went
    // elsewhere, and the four remain single moves. A group in place needs no such count, because
    // the record itself was retuned.
    if (!group.inPlace && group.members.size() != stayed[from]) continue;
    Retune retune{from.satellite, from.transponder, describe_transponder(before, from.satellite, from.transponder),
                  describe_transponder(after, group.after.satellite, group.after.transponder), group.after.satellite,
                  group.after.transponder, 0, 0, static_cast<unsigned>(group.members.size()), group.inPlace};
    for (const Member& member : group.members) {
      member.list->summarised[member.slot] = member.moveOnly;
      ++(member.list == &changes.tv ? retune.tvServices : retune.radioServices);
    }
    retunes.push_back(std::move(retune));
  }
  return retunes;
}

ChangeCounts count(const ListChanges& list, unsigned retunedTransponders) {
  ChangeCounts counts;
  counts.retunedTransponders = retunedTransponders;
  for (const Change change : list.change) {
    switch (change) {
      case Change::Unchanged: ++counts.unchanged; break;
      case Change::Moved: ++counts.moved; break;
      case Change::Rewritten: ++counts.rewritten; break;
      case Change::Replaced: ++counts.replaced; break;
      case Change::Inserted: ++counts.inserted; break;
    }
  }
  // A lost slot has no element in change, which runs over the slots after, so it is counted from
  // the slots before.
  for (const int j : list.match.afterOf) counts.lost += j < 0 ? 1 : 0;
  return counts;
}

}  // namespace

ImageChanges compare_images(const json& before, const json& after) {
  ImageChanges changes{classify(before, after, "tvServices"), classify(before, after, "radioServices"), {}, {}, {}, {}};
  changes.retunes = find_retunes(before, after, changes);
  unsigned tvRetunes = 0, radioRetunes = 0;
  for (const Retune& retune : changes.retunes) {
    tvRetunes += retune.tvServices > 0 ? 1 : 0;
    radioRetunes += retune.radioServices > 0 ? 1 : 0;
  }
  changes.tvCounts = count(changes.tv, tvRetunes);
  changes.radioCounts = count(changes.radio, radioRetunes);
  const ChangeCounts& tv = changes.tvCounts;
  const ChangeCounts& radio = changes.radioCounts;
  // The total of retunes is not the sum of the lists: a transponder with four TV and two radio
  // services counts once in each list and once here. The values stand in the order of the fields
  // of ChangeCounts.
  changes.counts = {static_cast<unsigned>(changes.retunes.size()), tv.moved + radio.moved,
                    tv.rewritten + radio.rewritten,          tv.inserted + radio.inserted,
                    tv.replaced + radio.replaced,            tv.unchanged + radio.unchanged,
                    tv.lost + radio.lost};
  return changes;
}

const json& array_field(const json& object, const char* key) {
  // Static, so that the reference returned for a missing or null field outlives the call.
  // Otherwise the result points into object, which must live as long as it is used.
  static const json empty = json::array();
  if (!object.is_object()) throw std::invalid_argument(std::string("no object where ") + key + " should be");
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return empty;
  if (!found->is_array()) throw std::invalid_argument(std::string(key) + " is no array");
  return *found;
}

// The same keys serve for the total and for each list.
json counts_json(const ChangeCounts& counts) {
  return {{"retunedTransponders", counts.retunedTransponders},
          {"moved", counts.moved},
          {"rewritten", counts.rewritten},
          {"inserted", counts.inserted},
          {"replaced", counts.replaced},
          {"unchanged", counts.unchanged},
          {"lost", counts.lost}};
}

}  // namespace receiverdiff
