#include "web/table_view.h"

#include <map>
#include <string>

namespace rcvemu::web {

namespace {

using nlohmann::json;

const json& member_array(const json& object, const char* name) {
  static const json empty = json::array();
  const auto found = object.find(name);
  return found != object.end() && found->is_array() ? *found : empty;
}

json satellite_rows(const json& satellites) {
  json rows = json::array();
  for (const auto& satellite : satellites) {
    json row = satellite;
    row.erase("transponders");
    row["transponderCount"] = member_array(satellite, "transponders").size();
    rows.push_back(std::move(row));
  }
  return rows;
}

json transponder_rows(const json& satellites) {
  json rows = json::array();
  for (std::size_t s = 0; s < satellites.size(); ++s) {
    const json& transponders = member_array(satellites[s], "transponders");
    for (std::size_t t = 0; t < transponders.size(); ++t) {
      json row = transponders[t];
      row["satellite"] = s;
      row["index"] = t;
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

}  // namespace

json table_rows(const json& dump) {
  if (!dump.is_object()) return json::object();
  const json& satellites = member_array(dump, "satellites");
  return {{"tvServices", member_array(dump, "tvServices")},
          {"radioServices", member_array(dump, "radioServices")},
          {"satellites", satellite_rows(satellites)},
          {"transponders", transponder_rows(satellites)},
          {"favourites", member_array(dump, "favourites")},
          {"timers", member_array(dump, "timers")}};
}

json changed_rows(const json& before, const json& now) {
  json changed = json::object();
  for (const auto& [table, rows] : now.items()) {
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

}  // namespace rcvemu::web
