#include "service_match.h"

#include <deque>
#include <map>
#include <string>

namespace receiverdiff {
namespace {

std::string identity(const nlohmann::json& service) {
  return service.value("name", "") + "\x1f" + std::to_string(service.value("serviceId", 0));
}

// Where the service before at the place of after[j] would be: next to a matched neighbour.
int place_before(const ServiceMatch& match, std::size_t j) {
  if (j > 0 && match.beforeOf[j - 1] >= 0) return match.beforeOf[j - 1] + 1;
  if (j + 1 < match.beforeOf.size() && match.beforeOf[j + 1] >= 0) return match.beforeOf[j + 1] - 1;
  return static_cast<int>(j);
}

void pair_replacements(ServiceMatch& match) {
  std::vector<bool> taken(match.afterOf.size(), false);
  match.tookPlaceOf.assign(match.beforeOf.size(), -1);
  for (std::size_t j = 0; j < match.beforeOf.size(); ++j) {
    if (match.beforeOf[j] >= 0) continue;
    const int i = place_before(match, j);
    if (i < 0 || static_cast<std::size_t>(i) >= match.afterOf.size() || match.afterOf[i] >= 0 || taken[i]) continue;
    taken[i] = true;
    match.tookPlaceOf[j] = i;
  }
}

}  // namespace

ServiceMatch match_services(const nlohmann::json& before, const nlohmann::json& after) {
  ServiceMatch match{std::vector<int>(before.size(), -1), std::vector<int>(after.size(), -1)};
  std::map<std::string, std::deque<int>> waiting;
  for (std::size_t j = 0; j < after.size(); ++j) waiting[identity(after[j])].push_back(static_cast<int>(j));
  for (std::size_t i = 0; i < before.size(); ++i) {
    auto& candidates = waiting[identity(before[i])];
    if (candidates.empty()) continue;
    match.afterOf[i] = candidates.front();
    match.beforeOf[static_cast<std::size_t>(candidates.front())] = static_cast<int>(i);
    candidates.pop_front();
  }
  pair_replacements(match);
  return match;
}

}  // namespace receiverdiff
