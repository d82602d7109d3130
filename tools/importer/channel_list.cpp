// Collecting transponders and services with duplicates resolved by key, and what was left out.

#include "channel_list.h"

#include <algorithm>

namespace importer {
namespace {

// Collects what a reader finds in a foreign list into one ChannelList without repeats. A
// transponder goes in first through add_transponder, and the index it gives is stored in the
// service, which then goes through add_service. Services are compared by that index, so two
// entries of one transponder count as duplicates just when both got their index this way. A
// service that loses to its duplicate passes through leave_out, which keeps the counters and the
// listed entries in step.
bool has_cached_pids(const Service& s) { return s.pmtPid != 0 || s.pcrPid != 0; }

// Gives a pointer into leftOut, so the caller raises the counter itself. Bad lines and changed
// names have no reason here and are counted elsewhere.
std::size_t* count_of(LeftOut& leftOut, LeftOutReason reason) {
  switch (reason) {
    case LeftOutReason::dataService: return &leftOut.dataServices;
    case LeftOutReason::unknownPosition: return &leftOut.unknownPosition;
    case LeftOutReason::otherDelivery: return &leftOut.otherDelivery;
    case LeftOutReason::duplicate: return &leftOut.duplicates;
  }
  // Reached just for a value outside the enumerators; it keeps the result from being null, which
  // leave_out relies on.
  return &leftOut.duplicates;
}

}  // namespace

// Symbol rate, system and modulation are not compared: entries that differ in these alone are one
// transponder, and the values of the first stay.
bool same_transponder(const Transponder& a, const Transponder& b) {
  return a.delivery == b.delivery && a.position == b.position && a.tsid == b.tsid && a.onid == b.onid &&
         a.frequency == b.frequency && a.polarisation == b.polarisation;
}

// Services hold the index given here, so the order of list.transponders must not change afterwards
// and nothing may be erased from it.
std::size_t add_transponder(ChannelList& list, const Transponder& transponder) {
  const auto found = std::find_if(list.transponders.begin(), list.transponders.end(),
                                  [&](const Transponder& t) { return same_transponder(t, transponder); });
  if (found != list.transponders.end()) return static_cast<std::size_t>(found - list.transponders.begin());
  list.transponders.push_back(transponder);
  return list.transponders.size() - 1;
}

Duplicate add_service(ChannelList& list, Service service) {
  const auto found = std::find_if(list.services.begin(), list.services.end(), [&](const Service& s) {
    return s.transponder == service.transponder && s.serviceId == service.serviceId;
  });
  if (found == list.services.end()) {
    list.services.push_back(std::move(service));
    return Duplicate::none;
  }
  // Lists that hold a service twice (once on a transponder key with frequency-hash bits) often
  // cache the PIDs on one entry only; without them the receiver would have to scan for the PMT.
  const bool laterWins = has_cached_pids(service) && !has_cached_pids(*found);
  if (laterWins) std::swap(*found, service);
  leave_out(list, LeftOutReason::duplicate, service);
  return laterWins ? Duplicate::laterKept : Duplicate::firstKept;
}

// Meant for a result other than Duplicate::none, which would also read as "the first one counts".
std::string duplicate_note(const std::string& serviceId, Duplicate kept) {
  return "service " + serviceId + " listed twice; " +
         (kept == Duplicate::laterKept ? "the later one, with cached PIDs, counts" : "the first one counts");
}

void leave_out(ChannelList& list, LeftOutReason reason, const Service& service) {
  ++*count_of(list.leftOut, reason);
  list.leftOut.services.push_back({reason, service.line, service.serviceId, service.name});
}

std::string left_out_summary(const LeftOut& l) {
  return "left out: data services " + std::to_string(l.dataServices) + ", unknown positions " +
         std::to_string(l.unknownPosition) + ", other delivery " + std::to_string(l.otherDelivery) +
         ", bad lines " + std::to_string(l.badLines) + ", duplicates " + std::to_string(l.duplicates) +
         "; names renamed " + std::to_string(l.renamedNames) + ", cut " + std::to_string(l.cutNames);
}

}  // namespace importer
