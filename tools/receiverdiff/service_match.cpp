#include "service_match.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace receiverdiff {
namespace {

using nlohmann::json;

struct Entry {
  std::string text;  // the whole entry, canonical (nlohmann sorts keys)
  std::size_t hash = 0;
  std::string name;
  json serviceId;
};

std::vector<Entry> entries_of(const json& list) {
  std::vector<Entry> out;
  out.reserve(list.size());
  for (const json& service : list) {
    Entry entry{service.dump(), 0, service.value("name", ""), service.value("serviceId", json())};
    entry.hash = std::hash<std::string>{}(entry.text);
    out.push_back(std::move(entry));
  }
  return out;
}

constexpr int kInsertCost = 2;  // an insertion and a loss together cost more than any rewrite
constexpr int kLossCost = 2;

int pair_cost(const Entry& before, const Entry& after) {
  if (before.hash == after.hash && before.text == after.text) return 0;
  if (before.name == after.name) return 1;  // rewritten in place, name kept
  if (!before.serviceId.is_null() && before.serviceId == after.serviceId) return 2;
  return 3;  // replaced
}

// Slots after minus slots before that the alignment may drift beyond the lists' difference in
// length: room for losses that insertions elsewhere make up for. The plug-in only inserts, so its
// lists never need it; it keeps the table small (slots before times band width) for any image.
constexpr int kBandMargin = 32;

enum Step : std::uint8_t { kPair, kInsert, kLose };

}  // namespace

ServiceMatch match_services(const json& before, const json& after) {
  const std::vector<Entry> a = entries_of(before), b = entries_of(after);
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  ServiceMatch match{std::vector<int>(a.size(), -1), std::vector<int>(b.size(), -1)};

  // Cell (i, j): the cheapest alignment of the first i slots before with the first j after, kept
  // for j - i in [lo, hi] only.
  const int lo = std::min(0, m - n) - kBandMargin, hi = std::max(0, m - n) + kBandMargin;
  const auto width = static_cast<std::size_t>(hi - lo + 1);
  constexpr int kNone = std::numeric_limits<int>::max();
  std::vector<int> previous(width, kNone), current(width, kNone);
  std::vector<std::uint8_t> step((static_cast<std::size_t>(n) + 1) * width, kPair);
  for (int i = 0; i <= n; ++i) {
    std::fill(current.begin(), current.end(), kNone);
    for (std::size_t d = 0; d < width; ++d) {
      const int j = i + lo + static_cast<int>(d);
      if (j < 0 || j > m) continue;
      if (i == 0 && j == 0) {
        current[d] = 0;
        continue;
      }
      // Ties go to pairing, then to insertion: unchanged runs line up from the end.
      int best = kNone;
      std::uint8_t how = kPair;
      if (i > 0 && j > 0 && previous[d] != kNone) best = previous[d] + pair_cost(a[i - 1], b[j - 1]);
      if (j > 0 && d > 0 && current[d - 1] != kNone && current[d - 1] + kInsertCost < best)
        best = current[d - 1] + kInsertCost, how = kInsert;
      if (i > 0 && d + 1 < width && previous[d + 1] != kNone && previous[d + 1] + kLossCost < best)
        best = previous[d + 1] + kLossCost, how = kLose;
      current[d] = best;
      step[static_cast<std::size_t>(i) * width + d] = how;
    }
    std::swap(previous, current);
  }

  int i = n, j = m;
  while (i > 0 || j > 0) {
    switch (step[static_cast<std::size_t>(i) * width + static_cast<std::size_t>(j - i - lo)]) {
      case kPair:
        --i, --j;
        match.afterOf[static_cast<std::size_t>(i)] = j;
        match.beforeOf[static_cast<std::size_t>(j)] = i;
        break;
      case kInsert:
        --j;
        break;
      default:
        --i;
        break;
    }
  }
  return match;
}

}  // namespace receiverdiff
