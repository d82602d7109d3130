// Favourite groups and timers across a change of the service lists.

#include "describe.h"
#include "receiver_diff.h"

namespace receiverdiff {
namespace {

using nlohmann::json;

struct Ref {
  bool radio = false;
  int number = -1;
};

Ref ref_of(const json& ref) {
  if (ref.contains("tv")) return {false, ref["tv"].get<int>()};
  if (ref.contains("radio")) return {true, ref["radio"].get<int>()};
  return {};
}

std::string name_of(const json& image, const Ref& ref) {
  const json& list = image.value(ref.radio ? "radioServices" : "tvServices", json::array());
  if (ref.number < 0 || static_cast<std::size_t>(ref.number) >= list.size()) return "?";
  return list[static_cast<std::size_t>(ref.number)].value("name", "");
}

std::string where(const json& image, const Ref& ref) {
  return std::string(ref.radio ? "radio " : "tv ") + std::to_string(ref.number) + " " + quoted(name_of(image, ref));
}

// One entry's line, empty when it refers to the same service at the same place as before.
std::string entry_line(const std::string& label, const json& before, const Ref& was, const json& after, const Ref& now,
                       const ServiceMatch& tv, const ServiceMatch& radio) {
  const ServiceMatch& match = was.radio ? radio : tv;
  const bool known = was.number >= 0 && static_cast<std::size_t>(was.number) < match.afterOf.size();
  const int expected = known ? match.afterOf[static_cast<std::size_t>(was.number)] : -1;
  if (was.radio == now.radio && expected == now.number) {
    if (was.number == now.number) return {};
    return label + ": followed " + quoted(name_of(after, now)) + " from " + std::to_string(was.number) + " to " +
           std::to_string(now.number);
  }
  return label + ": was " + where(before, was) + ", now " + where(after, now);
}

void group_lines(const json& before, const json& after, const ServiceMatch& tv, const ServiceMatch& radio,
                 std::vector<std::string>& out) {
  const json groupsBefore = before.value("favourites", json::array());
  const json groupsAfter = after.value("favourites", json::array());
  for (std::size_t g = 0; g < groupsBefore.size() && g < groupsAfter.size(); ++g) {
    const json& a = groupsBefore[g]["services"];
    const json& b = groupsAfter[g]["services"];
    const std::string group = "favourites " + quoted(groupsAfter[g].value("name", ""));
    for (std::size_t e = 0; e < a.size() && e < b.size(); ++e) {
      const std::string line = entry_line(group + " entry " + std::to_string(e + 1), before, ref_of(a[e]), after,
                                          ref_of(b[e]), tv, radio);
      if (!line.empty()) out.push_back(line);
    }
    if (a.size() != b.size())
      out.push_back(group + ": " + std::to_string(a.size()) + " -> " + std::to_string(b.size()) + " entries");
  }
  if (groupsBefore.size() != groupsAfter.size())
    out.push_back("favourite groups: " + std::to_string(groupsBefore.size()) + " -> " + std::to_string(groupsAfter.size()));
}

void timer_lines(const json& before, const json& after, const ServiceMatch& tv, const ServiceMatch& radio,
                 std::vector<std::string>& out) {
  const json timersBefore = before.value("timers", json::array());
  const json timersAfter = after.value("timers", json::array());
  for (std::size_t t = 0; t < timersBefore.size() && t < timersAfter.size(); ++t) {
    const std::string label = "timer " + std::to_string(t + 1) + " " + quoted(timersAfter[t].value("fileName", ""));
    const std::string line =
        entry_line(label, before, ref_of(timersBefore[t]["service"]), after, ref_of(timersAfter[t]["service"]), tv, radio);
    if (!line.empty()) out.push_back(line);
  }
  if (timersBefore.size() != timersAfter.size())
    out.push_back("timers: " + std::to_string(timersBefore.size()) + " -> " + std::to_string(timersAfter.size()));
}

}  // namespace

std::vector<std::string> reference_lines(const json& before, const json& after, const ServiceMatch& tv,
                                         const ServiceMatch& radio) {
  std::vector<std::string> out;
  group_lines(before, after, tv, radio, out);
  timer_lines(before, after, tv, radio, out);
  return out;
}

}  // namespace receiverdiff
