#ifndef RECEIVERDIFF_SERVICE_MATCH_H
#define RECEIVERDIFF_SERVICE_MATCH_H

// Which slot of a service list after a change holds what stood in which slot before it. Keys alone
// cannot tell: most services carry PMT/PCR 0, one service ID occurs on several satellites and
// transport streams, and a list may hold the same entry twice. So the lists are aligned as whole
// entries, the way a list can change: an insertion moves every later slot one place down, a
// rewrite keeps its slot. The alignment is a weighted edit distance: identical entries pair for
// free, a slot rewritten in place costs less the more of it stayed (its name, its service ID), and
// an insertion or a loss costs more than a cheap rewrite, so runs of unchanged entries line up and
// whatever is left between them pairs in place.

#include <vector>

#include <nlohmann/json.hpp>

namespace receiverdiff {

struct ServiceMatch {
  std::vector<int> afterOf;   // for each slot before: the slot after that took it over, -1 when lost
  std::vector<int> beforeOf;  // for each slot after: the slot before it came from, -1 when inserted
};

// before and after are arrays of service objects (an image's "tvServices" or "radioServices").
// Throws nlohmann::json::type_error when an entry is no object or a name is no string.
ServiceMatch match_services(const nlohmann::json& before, const nlohmann::json& after);

}  // namespace receiverdiff

#endif
