// The whole diff's text, and its counts as JSON.

#include "receiver_diff.h"

#include <set>
#include <utility>

#include "describe.h"

namespace receiverdiff {
namespace {

using nlohmann::json;

// A block of the text diff; diff_images leaves out a section without lines, title included, so the
// builders need not check for that.
struct Section {
  std::string title;
  std::vector<std::string> lines;
};

// Every line's word takes this many columns, so that the slot numbers line up.
std::string word(const char* text) { return (std::string(text) + "          ").substr(0, 10); }

// Runs of consecutive services that kept their entry (not replaced) and moved by the same number
// of slots, as one line each.
void shift_lines(const ListChanges& list, std::vector<std::string>& out) {
  const std::vector<int>& afterOf = list.match.afterOf;
  // The sign is tested first because the -1 of a lost slot must not be used as an index. A
  // replaced pair gets a line of its own with both slot numbers, so it ends a run instead of
  // joining it.
  const auto kept = [&](std::size_t i) {
    return afterOf[i] >= 0 && list.change[static_cast<std::size_t>(afterOf[i])] != Change::Replaced;
  };
  std::size_t i = 0;
  while (i < afterOf.size()) {
    const int to = afterOf[i];
    if (!kept(i) || to == static_cast<int>(i)) {
      ++i;
      continue;
    }
    const int shift = to - static_cast<int>(i);
    std::size_t end = i + 1;
    while (end < afterOf.size() && kept(end) && afterOf[end] == static_cast<int>(end) + shift) ++end;
    const std::size_t run = end - i;
    const std::string count = run == 1 ? "1 service" : std::to_string(run) + " services";
    // Numbers are printed from 1, while i, end and to count from 0 and end is one past the run.
    // With a service inserted at slot 2 of a list of five, afterOf is 0, 1, 3, 4, 5: the run has i
    // = 2, end = 5 and shift = 1, and the line reads 3..5 -> 4..6 (3 services, 1 down).
    out.push_back(word("shifted") + number(i) + (run > 1 ? ".." + number(end - 1) : "") + " -> " + number(to) +
                  (run > 1 ? ".." + number(static_cast<int>(end) - 1 + shift) : "") + " (" + count + ", " +
                  std::to_string(shift > 0 ? shift : -shift) + (shift > 0 ? " down)" : " up)"));
    i = end;
  }
}

// The line of slot j after (i before, -1 when inserted), empty when it is unchanged.
std::string change_line(const json& before, const json& was, int i, const json& after, const json& now, std::size_t j,
                        Change change) {
  const std::string slot = number(j) + " ";
  switch (change) {
    case Change::Inserted:
      return word("inserted") + slot + describe_service(after, now);
    case Change::Replaced: {
      // A pair is Replaced when its names differ, so an equal serviceId here means the same
      // service under a new name. Two missing ids must not count as equal, hence the test for
      // null.
      const bool renamed = !was.value("serviceId", json()).is_null() && was.value("serviceId", json()) == now.value("serviceId", json());
      // The spaces before "by" cover the indent that diff_images adds and the columns of word, so
      // that the new service stands under the slot numbers.
      return word(renamed ? "renamed" : "replaced") + number(i) + " -> " + slot + describe_service(before, was) +
             "\n            by " + describe_service(after, now);
    }
    case Change::Moved:
    case Change::Rewritten:
      return word(change == Change::Moved ? "moved" : "rewritten") + slot + quoted(now.value("name", "")) + ": " +
             describe_changes(before, was, after, now);
    case Change::Unchanged:
      break;
  }
  return {};
}

// Changes come in the order of the slots after, then the lost slots in the order before, then the
// shifts. The list must come from compare_images on these two images and this key, because its
// vectors are indexed by the slots of both arrays. A moved or rewritten service that also shifted
// can appear twice, in its own line and within a shifted run.
Section service_section(const char* title, const char* key, const json& before, const json& after,
                        const ListChanges& list) {
  Section section{title, {}};
  const json& listBefore = array_field(before, key);
  const json& listAfter = array_field(after, key);
  for (std::size_t j = 0; j < listAfter.size(); ++j) {
    // The transponder's retuned line already speaks for these. A service that moved with it but
    // had other fields changed too is not marked and keeps its line.
    if (list.summarised[j]) continue;
    const int i = list.match.beforeOf[j];
    // An inserted slot has no entry before, so the new one stands in to give the reference
    // something to bind to; change_line does not read it for Inserted.
    const json& was = i >= 0 ? listBefore[static_cast<std::size_t>(i)] : listAfter[j];
    const std::string line = change_line(before, was, i, after, listAfter[j], j, list.change[j]);
    if (!line.empty()) section.lines.push_back(line);
  }
  for (std::size_t i = 0; i < listBefore.size(); ++i)
    if (list.match.afterOf[i] < 0) section.lines.push_back(word("lost") + number(i) + " " + describe_service(before, listBefore[i]));
  shift_lines(list, section.lines);
  return section;
}

Section transponder_section(const json& before, const json& after, const std::vector<Retune>& retunes) {
  Section section{"Transponders", {}};
  std::set<std::pair<unsigned, unsigned>> retunedInPlace;
  for (const Retune& retune : retunes) {
    section.lines.push_back(word("retuned") + retune.before + " -> " + retune.after + ": " +
                            (retune.services == 1 ? "1 service" : std::to_string(retune.services) + " services") +
                            (retune.inPlace ? "" : " (rewritten onto number " + std::to_string(retune.afterTransponder) + ")"));
    // Only a retune in place explains a difference in the record itself. When services were
    // rewritten onto another transponder, the old record is still compared below.
    if (retune.inPlace) retunedInPlace.insert({retune.satellite, retune.transponder});
  }
  const json& satsBefore = array_field(before, "satellites");
  const json& satsAfter = array_field(after, "satellites");
  for (std::size_t s = 0; s < satsAfter.size(); ++s) {
    const json& tpsAfter = array_field(satsAfter[s], "transponders");
    // For a satellite that is new, this makes each of its transponders count as added; static, so
    // that tpsBefore can refer to it.
    static const json none = json::array();
    const json& tpsBefore = s < satsBefore.size() ? array_field(satsBefore[s], "transponders") : none;
    for (std::size_t t = 0; t < tpsAfter.size(); ++t) {
      const auto sat = static_cast<unsigned>(s), tp = static_cast<unsigned>(t);
      if (t >= tpsBefore.size())
        section.lines.push_back(word("added") + describe_transponder(after, sat, tp) + " (number " + std::to_string(t) + ")");
      else if (tpsBefore[t] != tpsAfter[t] && !retunedInPlace.contains({sat, tp}))
        section.lines.push_back(word("changed") + describe_transponder(before, sat, tp) + " -> " + describe_transponder(after, sat, tp));
    }
  }
  return section;
}

// The moved count includes the services summarised under a retuned transponder, so it can be
// higher than the number of moved lines in the sections.
std::string headline(const json& before, const json& after, const ChangeCounts& counts) {
  const auto size = [](const json& image, const char* key) { return std::to_string(array_field(image, key).size()); };
  return "receiver " + std::to_string(after.value("model", 0)) + " (" + after.value("family", "?") + "): TV services " +
         size(before, "tvServices") + " -> " + size(after, "tvServices") + ", radio services " +
         size(before, "radioServices") + " -> " + size(after, "radioServices") + "\nservices: " +
         std::to_string(counts.unchanged) + " unchanged, " + std::to_string(counts.moved) + " moved, " +
         std::to_string(counts.rewritten) + " rewritten, " + std::to_string(counts.inserted) + " inserted, " +
         std::to_string(counts.replaced) + " replaced, " + std::to_string(counts.lost) + " lost; transponders retuned: " +
         std::to_string(counts.retunedTransponders) + "\n";
}

}  // namespace

std::string diff_images(const json& before, const json& after) {
  const ImageChanges changes = compare_images(before, after);
  const std::vector<Section> sections = {service_section("TV services", "tvServices", before, after, changes.tv),
                                         service_section("Radio services", "radioServices", before, after, changes.radio),
                                         transponder_section(before, after, changes.retunes),
                                         {"Favourites and timers", reference_lines(before, after, changes)}};
  std::string out = headline(before, after, changes.counts);
  bool any = false;
  for (const Section& section : sections) {
    if (section.lines.empty()) continue;
    any = true;
    out += "\n" + section.title + "\n";
    for (const auto& line : section.lines) out += "  " + line + "\n";
  }
  if (!any) out += "\nno changes\n";
  return out;
}

json diff_counts(const json& before, const json& after) {
  const ImageChanges changes = compare_images(before, after);
  // Made an array explicitly, so that it is written as [] and not as null when nothing was
  // retuned.
  json retuned = json::array();
  for (const Retune& retune : changes.retunes)
    retuned.push_back({{"satellite", retune.satellite}, {"transponder", retune.transponder}, {"before", retune.before},
                       {"after", retune.after}, {"services", retune.services}, {"inPlace", retune.inPlace}});
  return {{"counts", counts_json(changes.counts)},
          {"tvServices", counts_json(changes.tvCounts)},
          {"radioServices", counts_json(changes.radioCounts)},
          {"retunes", retuned}};
}

}  // namespace receiverdiff
