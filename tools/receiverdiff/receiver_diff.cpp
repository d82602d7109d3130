// Services and transponders across a change, and the whole diff's text.

#include "receiver_diff.h"

#include "describe.h"

namespace receiverdiff {
namespace {

using nlohmann::json;

struct Section {
  std::string title;
  std::vector<std::string> lines;
};

// Consecutive matched services that moved by the same distance, as one line.
void move_lines(const ServiceMatch& match, std::vector<std::string>& out) {
  std::size_t i = 0;
  while (i < match.afterOf.size()) {
    const int to = match.afterOf[i];
    if (to < 0 || to == static_cast<int>(i)) {
      ++i;
      continue;
    }
    const int shift = to - static_cast<int>(i);
    std::size_t end = i + 1;
    while (end < match.afterOf.size() && match.afterOf[end] == static_cast<int>(end) + shift) ++end;
    const std::string count = end - i == 1 ? "1 service" : std::to_string(end - i) + " services";
    out.push_back("moved    " + std::to_string(i) + (end - i > 1 ? ".." + std::to_string(end - 1) : "") + " -> " +
                  std::to_string(to) + (end - i > 1 ? ".." + std::to_string(static_cast<int>(end) - 1 + shift) : "") +
                  " (" + count + ", " + std::to_string(shift > 0 ? shift : -shift) + (shift > 0 ? " down)" : " up)"));
    i = end;
  }
}

Section service_section(const char* title, const char* key, const json& before, const json& after, const ServiceMatch& match) {
  Section section{title, {}};
  const json listBefore = before.value(key, json::array());
  const json listAfter = after.value(key, json::array());
  std::vector<bool> replaced(listBefore.size(), false);
  for (std::size_t j = 0; j < listAfter.size(); ++j) {
    if (match.beforeOf[j] >= 0) continue;
    const int i = match.tookPlaceOf[j];
    if (i < 0) {
      section.lines.push_back("added    " + std::to_string(j) + " " + describe_service(after, listAfter[j]));
      continue;
    }
    replaced[static_cast<std::size_t>(i)] = true;
    const json& old = listBefore[static_cast<std::size_t>(i)];
    const bool renamed = old.value("serviceId", -1) == listAfter[j].value("serviceId", -2);
    section.lines.push_back((renamed ? "renamed  " : "replaced ") + std::to_string(i) + " -> " + std::to_string(j) + " " +
                            describe_service(before, old) + "\n           by " + describe_service(after, listAfter[j]));
  }
  for (std::size_t i = 0; i < listBefore.size(); ++i) {
    const int j = match.afterOf[i];
    if (j < 0 && !replaced[i]) section.lines.push_back("removed  " + std::to_string(i) + " " + describe_service(before, listBefore[i]));
    if (j < 0) continue;
    const std::string changes = describe_changes(before, listBefore[i], after, listAfter[static_cast<std::size_t>(j)]);
    if (!changes.empty())
      section.lines.push_back("changed  " + std::to_string(j) + " " + quoted(listAfter[static_cast<std::size_t>(j)].value("name", "")) + ": " + changes);
  }
  move_lines(match, section.lines);
  return section;
}

Section transponder_section(const json& before, const json& after) {
  Section section{"Transponders", {}};
  const json satsBefore = before.value("satellites", json::array());
  const json satsAfter = after.value("satellites", json::array());
  for (std::size_t s = 0; s < satsAfter.size(); ++s) {
    const json tpsAfter = satsAfter[s].value("transponders", json::array());
    const json tpsBefore = s < satsBefore.size() ? satsBefore[s].value("transponders", json::array()) : json::array();
    for (std::size_t t = 0; t < tpsAfter.size(); ++t) {
      const auto sat = static_cast<unsigned>(s), tp = static_cast<unsigned>(t);
      if (t >= tpsBefore.size())
        section.lines.push_back("added    " + describe_transponder(after, sat, tp) + " (number " + std::to_string(t) + ")");
      else if (tpsBefore[t] != tpsAfter[t])
        section.lines.push_back("changed  " + describe_transponder(before, sat, tp) + " -> " + describe_transponder(after, sat, tp));
    }
  }
  return section;
}

std::string headline(const json& before, const json& after) {
  const auto count = [](const json& image, const char* key) { return image.value(key, json::array()).size(); };
  return "receiver " + std::to_string(after.value("model", 0)) + " (" + after.value("family", "?") + "): TV services " +
         std::to_string(count(before, "tvServices")) + " -> " + std::to_string(count(after, "tvServices")) +
         ", radio services " + std::to_string(count(before, "radioServices")) + " -> " +
         std::to_string(count(after, "radioServices")) + "\n";
}

}  // namespace

std::string diff_images(const json& before, const json& after) {
  const ServiceMatch tv = match_services(before.value("tvServices", json::array()), after.value("tvServices", json::array()));
  const ServiceMatch radio =
      match_services(before.value("radioServices", json::array()), after.value("radioServices", json::array()));
  const std::vector<Section> sections = {service_section("TV services", "tvServices", before, after, tv),
                                         service_section("Radio services", "radioServices", before, after, radio),
                                         transponder_section(before, after),
                                         {"Favourites and timers", reference_lines(before, after, tv, radio)}};
  std::string out = headline(before, after);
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

}  // namespace receiverdiff
