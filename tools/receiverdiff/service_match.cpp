#include "service_match.h"

#include <deque>
#include <map>
#include <string>

namespace receiverdiff {
namespace {

std::string identity(const nlohmann::json& service) {
  return service.value("name", "") + "\x1f" + std::to_string(service.value("serviceId", 0));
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
  return match;
}

}  // namespace receiverdiff
