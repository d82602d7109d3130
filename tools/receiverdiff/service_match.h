#ifndef RECEIVERDIFF_SERVICE_MATCH_H
#define RECEIVERDIFF_SERVICE_MATCH_H

// Which service of the list after a change is which service of the list before it. A service is
// known by its name and service ID (a frequency change keeps both); equal pairs are matched in
// list order. What stays unmatched was added or removed, except where an unmatched service after
// the change stands where an unmatched one stood before (judged by its matched neighbours): that
// one was replaced (or renamed, when its service ID stayed).

#include <vector>

#include <nlohmann/json.hpp>

namespace receiverdiff {

struct ServiceMatch {
  std::vector<int> afterOf;   // for each service before: its index after, -1 when gone
  std::vector<int> beforeOf;  // for each service after: its index before, -1 when new
  std::vector<int> tookPlaceOf;  // for each service after: the unmatched service before it replaced, or -1
};

ServiceMatch match_services(const nlohmann::json& before, const nlohmann::json& after);

}  // namespace receiverdiff

#endif
