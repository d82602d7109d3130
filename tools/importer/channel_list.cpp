// Collecting transponders and services with duplicates resolved by key.

#include "channel_list.h"

#include <algorithm>

namespace importer {

bool same_transponder(const Transponder& a, const Transponder& b) {
  return a.delivery == b.delivery && a.position == b.position && a.tsid == b.tsid && a.onid == b.onid &&
         a.frequency == b.frequency && a.polarisation == b.polarisation;
}

std::size_t add_transponder(ChannelList& list, const Transponder& transponder) {
  const auto found = std::find_if(list.transponders.begin(), list.transponders.end(),
                                  [&](const Transponder& t) { return same_transponder(t, transponder); });
  if (found != list.transponders.end()) return static_cast<std::size_t>(found - list.transponders.begin());
  list.transponders.push_back(transponder);
  return list.transponders.size() - 1;
}

bool add_service(ChannelList& list, Service service) {
  const bool duplicate = std::any_of(list.services.begin(), list.services.end(), [&](const Service& s) {
    return s.transponder == service.transponder && s.serviceId == service.serviceId;
  });
  if (duplicate) return false;
  list.services.push_back(std::move(service));
  return true;
}

}  // namespace importer
