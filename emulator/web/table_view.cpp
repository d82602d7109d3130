/*
 * Flattens a firmware dump into tables of rows and compares two such sets of tables. table_rows()
 * makes the rows; changed_rows() and row_changes() both take its results. The first lists the rows
 * that have no equal among the earlier ones, the second pairs rows by identity and reports the old
 * values field by field. Missing members and members that are not arrays count as empty tables.
 */
#include "web/table_view.h"

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace rcvemu::web {

namespace {

using nlohmann::json;

// Returns a reference into object or to a shared empty array, so object must outlive the result;
// do not pass a temporary.
const json& member_array(const json& object, const char* name) {
  static const json empty = json::array();
  const auto found = object.find(name);
  return found != object.end() && found->is_array() ? *found : empty;
}

json satellite_rows(const json& satellites) {
  json rows = json::array();
  for (const auto& satellite : satellites) {
    json row = satellite;
    // The transponders get a table of their own, so only their count stays here. It is read from
    // the original, as the copy has already lost them.
    row.erase("transponders");
    row["transponderCount"] = member_array(satellite, "transponders").size();
    rows.push_back(std::move(row));
  }
  return rows;
}

// The modulation in words, as the receiver's family codes it; the number itself when unknown.
std::string modulation_name(const std::string& family, const json& modulation) {
  if (!modulation.is_number_unsigned()) return {};
  const auto value = modulation.get<unsigned>();
  // The code is the index: 2 is 8PSK for satellite but QAM32 for cable. A code past the end, or
  // another family, falls through to the plain number.
  static const char* const satellite[] = {"auto", "QPSK", "8PSK", "16/32APSK"};
  static const char* const cable[] = {"auto", "QAM16", "QAM32", "QAM64", "QAM128", "QAM256"};
  if (family == "satellite" && value < std::size(satellite)) return satellite[value];
  if (family == "cable" && value < std::size(cable)) return cable[value];
  return std::to_string(value);
}

json transponder_rows(const json& satellites, const std::string& family) {
  json rows = json::array();
  for (std::size_t s = 0; s < satellites.size(); ++s) {
    const json& transponders = member_array(satellites[s], "transponders");
    for (std::size_t t = 0; t < transponders.size(); ++t) {
      json row = transponders[t];
      // These two positions are what services refer to and what row_changes() uses as a
      // transponder's identity.
      row["satellite"] = s;
      row["index"] = t;
      if (row.contains("modulation")) row["modulationName"] = modulation_name(family, row["modulation"]);
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

// Each service with its transponder's frequency and polarisation, so the page needs no lookup and
// a retuned transponder shows in the rows of its services.
json service_rows(const json& services, const json& satellites) {
  json rows = json::array();
  for (const auto& service : services) {
    json row = service;
    const auto sat = service.find("satellite");
    const auto tp = service.find("transponder");
    // Anything but an integer becomes -1, which the range checks below reject. A service that
    // points nowhere keeps its row, without the transponder's frequency and polarisation.
    const auto index = [](const json& value) { return value.is_number_integer() ? value.get<long long>() : -1LL; };
    if (sat != service.end() && tp != service.end() && index(*sat) >= 0 && index(*sat) < std::ssize(satellites)) {
      const json& transponders = member_array(satellites[static_cast<std::size_t>(index(*sat))], "transponders");
      if (index(*tp) >= 0 && index(*tp) < std::ssize(transponders)) {
        const json& t = transponders[static_cast<std::size_t>(index(*tp))];
        if (t.contains("frequency")) row["frequency"] = t["frequency"];
        if (t.contains("polarisation")) row["polarisation"] = t["polarisation"];
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The fields of `now` whose values differ in `was` (or that `was` lacks), with the old values.
json differing_fields(const json& was, const json& now) {
  json fields = json::object();
  if (!was.is_object() || !now.is_object()) return fields;
  // Was {a:1, b:2} and now {a:1, b:3, c:4} gives {b:2, c:null}. A field that exists only in was is
  // not reported.
  for (const auto& [key, value] : now.items()) {
    const auto old = was.find(key);
    if (old == was.end()) fields[key] = nullptr;
    else if (*old != value) fields[key] = *old;
  }
  return fields;
}

std::string text_of(const json& row, const char* key) {
  const auto found = row.find(key);
  // dump() keeps the quotes of strings, so the text "1" and the number 1 remain different
  // identities.
  return found == row.end() ? std::string() : found->dump();
}

// Pairs the rows of now with rows of before by an identity; -1 for a row without a partner.
template <typename Key>
std::vector<long> pair_rows(const json& before, const json& now, Key key) {
  // Rows that share an identity queue up and are paired in order, each earlier row once: A, A
  // before and A, A, A now gives partners 0, 1, -1.
  std::unordered_map<std::string, std::deque<long>> waiting;
  for (std::size_t b = 0; b < before.size(); ++b) waiting[key(before[b], b)].push_back(static_cast<long>(b));
  std::vector<long> partner(now.size(), -1);
  for (std::size_t i = 0; i < now.size(); ++i) {
    auto found = waiting.find(key(now[i], i));
    if (found == waiting.end() || found->second.empty()) continue;
    partner[i] = found->second.front();
    found->second.pop_front();
  }
  return partner;
}

// partner[i] is the earlier row of now[i], or -1. The result follows the order of now; unchanged
// rows are left out, and a vanished row appears only where another replaced it.
json changes_of(const json& before, const json& now, const std::vector<long>& partner, bool services) {
  json changes = json::array();
  std::vector<bool> kept(before.size(), false);
  for (long b : partner)
    if (b >= 0) kept[static_cast<std::size_t>(b)] = true;
  // A service that stands where a vanished one stood replaced it: the slot after the vanished
  // one's nearest kept predecessor, in the new list.
  std::map<std::size_t, std::size_t> replacedBy;
  if (services) {
    // The inverse of partner: for each earlier row its new index, or -1 when it vanished.
    std::vector<long> newIndexOf(before.size(), -1);
    for (std::size_t i = 0; i < partner.size(); ++i)
      if (partner[i] >= 0) newIndexOf[static_cast<std::size_t>(partner[i])] = static_cast<long>(i);
    // With no kept row before it, a vanished service points at slot 0.
    long lastKept = -1;
    for (std::size_t b = 0; b < before.size(); ++b) {
      if (kept[b]) {
        lastKept = newIndexOf[b];
        continue;
      }
      const std::size_t slot = static_cast<std::size_t>(lastKept + 1);
      // A, B, C turning into A, X, C gives B slot 1, so X replaced B. When B and C both vanish
      // from A, B, C and X, Y follow A, both aim at slot 1; B takes it and Y counts as inserted.
      if (slot < now.size() && partner[slot] < 0 && !replacedBy.contains(slot)) replacedBy[slot] = b;
    }
  }
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (partner[i] < 0) {
      const auto replaced = replacedBy.find(i);
      if (replaced != replacedBy.end())
        changes.push_back({{"row", i}, {"replaced", before[replaced->second]}, {"replacedRow", replaced->second}});
      else
        changes.push_back({{"row", i}, {"inserted", true}});
      continue;
    }
    json was = differing_fields(before[static_cast<std::size_t>(partner[i])], now[i]);
    // A paired row with equal fields yields nothing, even if it moved.
    if (!was.empty()) changes.push_back({{"row", i}, {"was", std::move(was)}});
  }
  return changes;
}

}  // namespace

json table_rows(const json& dump) {
  // A dump that is no object yields no tables at all, and both comparisons then return an empty
  // object.
  if (!dump.is_object()) return json::object();
  const json& satellites = member_array(dump, "satellites");
  return {{"tvServices", service_rows(member_array(dump, "tvServices"), satellites)},
          {"radioServices", service_rows(member_array(dump, "radioServices"), satellites)},
          {"satellites", satellite_rows(satellites)},
          {"transponders", transponder_rows(satellites, dump.value("family", std::string()))},
          {"favourites", member_array(dump, "favourites")},
          {"timers", member_array(dump, "timers")}};
}

json changed_rows(const json& before, const json& now) {
  json changed = json::object();
  for (const auto& [table, rows] : now.items()) {
    // Counts equal rows by their full text, so duplicates are matched one for one: A before and A,
    // A now reports index 1. A row that only moved is not reported unless its position is one of
    // its fields.
    std::map<std::string, int> earlier;
    if (before.contains(table))
      for (const auto& row : member_array(before, table.c_str())) ++earlier[row.dump()];
    json indices = json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      auto found = earlier.find(rows[i].dump());
      if (found != earlier.end() && found->second > 0)
        --found->second;
      else
        indices.push_back(i);
    }
    changed[table] = std::move(indices);
  }
  return changed;
}

json row_changes(const json& before, const json& now) {
  json changes = json::object();
  for (const auto& [table, rows] : now.items()) {
    const json& earlier = member_array(before, table.c_str());
    // Services are paired by name and satellite, because inserting or deleting one shifts the
    // index of those after it. A retuned service thus keeps its partner, while a renamed one loses
    // it and can show as a replacement. Transponders pair by satellite and index, the remaining
    // tables by position alone, so there an insertion in the middle makes the later rows compare
    // with their former neighbours.
    const bool services = table == "tvServices" || table == "radioServices";
    std::vector<long> partner;
    if (services)
      partner = pair_rows(earlier, rows, [](const json& r, std::size_t) { return text_of(r, "name") + "/" + text_of(r, "satellite"); });
    else if (table == "transponders")
      partner = pair_rows(earlier, rows, [](const json& r, std::size_t) { return text_of(r, "satellite") + "/" + text_of(r, "index"); });
    else
      partner = pair_rows(earlier, rows, [](const json&, std::size_t i) { return std::to_string(i); });
    changes[table] = changes_of(earlier, rows, partner, services);
  }
  return changes;
}

}  // namespace rcvemu::web
