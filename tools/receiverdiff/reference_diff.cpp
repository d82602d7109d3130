// Favourite groups and timers across a change of the service lists.

#include "describe.h"
#include "receiver_diff.h"

namespace receiverdiff {
namespace {

using nlohmann::json;

// A slot in one of the two lists, counted from 0 as in the image; -1 stands for an entry that
// names no service.
struct Ref {
  bool radio = false;
  int number = -1;
};

const json& service_of(const json& timer) {
  // A timer without a service yields this null, in which ref_of finds neither key, so the result
  // has number -1.
  static const json none;
  const auto found = timer.find("service");
  return found == timer.end() ? none : *found;
}

// The tv key wins when both are present; a value that is no number makes get throw.
Ref ref_of(const json& ref) {
  if (ref.contains("tv")) return {false, ref["tv"].get<int>()};
  if (ref.contains("radio")) return {true, ref["radio"].get<int>()};
  return {};
}

std::string name_of(const json& image, const Ref& ref) {
  const json& list = array_field(image, ref.radio ? "radioServices" : "tvServices");
  // The sign is tested before the cast, which would turn -1 into a huge index. "?" means there is
  // no such slot, while a service without a name gives an empty string.
  if (ref.number < 0 || static_cast<std::size_t>(ref.number) >= list.size()) return "?";
  return list[static_cast<std::size_t>(ref.number)].value("name", "");
}

std::string where(const json& image, const Ref& ref) {
  return std::string(ref.radio ? "radio " : "tv ") + number(ref.number) + " " + quoted(name_of(image, ref));
}

// Where the service of a reference before is after the change, -1 when lost or replaced.
int followed_to(const ImageChanges& changes, const Ref& was) {
  const ListChanges& list = was.radio ? changes.radio : changes.tv;
  if (was.number < 0 || static_cast<std::size_t>(was.number) >= list.match.afterOf.size()) return -1;
  const int to = list.match.afterOf[static_cast<std::size_t>(was.number)];
  // The alignment pairs a replaced slot too, but another service is in it now, so the reference
  // has nothing to follow.
  return to >= 0 && list.change[static_cast<std::size_t>(to)] != Change::Replaced ? to : -1;
}

// One entry's line, empty when it refers to the same service at the same place as before.
std::string entry_line(const std::string& label, const json& before, const Ref& was, const json& after, const Ref& now,
                       const ImageChanges& changes) {
  // If an insertion moves the service in slot 4 to slot 5, a timer that changed from 4 to 5 has
  // followed it, printed as from 5 to 6. A timer still at 4 gets the "was ..., now ..." line, with
  // the same number on both sides but each name taken from its own image.
  const int expected = followed_to(changes, was);
  if (was.radio == now.radio && expected >= 0 && expected == now.number) {
    if (was.number == now.number) return {};
    return label + ": followed " + quoted(name_of(after, now)) + " from " + number(was.number) + " to " +
           number(now.number);
  }
  return label + ": was " + where(before, was) + ", now " + where(after, now);
}

// Groups and entries are compared by position, without the alignment the services get, so an entry
// put in front can make the later ones read as other services. Entries beyond the shorter side
// show up in the size lines only.
void group_lines(const json& before, const json& after, const ImageChanges& changes, std::vector<std::string>& out) {
  const json& groupsBefore = array_field(before, "favourites");
  const json& groupsAfter = array_field(after, "favourites");
  for (std::size_t g = 0; g < groupsBefore.size() && g < groupsAfter.size(); ++g) {
    const json& a = array_field(groupsBefore[g], "services");
    const json& b = array_field(groupsAfter[g], "services");
    const std::string group = "favourites " + quoted(groupsAfter[g].value("name", ""));
    for (std::size_t e = 0; e < a.size() && e < b.size(); ++e) {
      const std::string line = entry_line(group + " entry " + std::to_string(e + 1), before, ref_of(a[e]), after,
                                          ref_of(b[e]), changes);
      if (!line.empty()) out.push_back(line);
    }
    if (a.size() != b.size())
      out.push_back(group + ": " + std::to_string(a.size()) + " -> " + std::to_string(b.size()) + " entries");
  }
  if (groupsBefore.size() != groupsAfter.size())
    out.push_back("favourite groups: " + std::to_string(groupsBefore.size()) + " -> " + std::to_string(groupsAfter.size()));
}

// Timers are paired by position as well; the label takes the file name after the change.
void timer_lines(const json& before, const json& after, const ImageChanges& changes, std::vector<std::string>& out) {
  const json& timersBefore = array_field(before, "timers");
  const json& timersAfter = array_field(after, "timers");
  for (std::size_t t = 0; t < timersBefore.size() && t < timersAfter.size(); ++t) {
    const std::string label = "timer " + std::to_string(t + 1) + " " + quoted(timersAfter[t].value("fileName", ""));
    const std::string line =
        entry_line(label, before, ref_of(service_of(timersBefore[t])), after, ref_of(service_of(timersAfter[t])), changes);
    if (!line.empty()) out.push_back(line);
  }
  if (timersBefore.size() != timersAfter.size())
    out.push_back("timers: " + std::to_string(timersBefore.size()) + " -> " + std::to_string(timersAfter.size()));
}

}  // namespace

// The changes must come from compare_images on these same images, since the references index its
// slot tables.
std::vector<std::string> reference_lines(const json& before, const json& after, const ImageChanges& changes) {
  std::vector<std::string> out;
  group_lines(before, after, changes, out);
  timer_lines(before, after, changes, out);
  return out;
}

}  // namespace receiverdiff
