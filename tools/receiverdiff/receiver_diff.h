#ifndef RECEIVERDIFF_RECEIVER_DIFF_H
#define RECEIVERDIFF_RECEIVER_DIFF_H

// A readable before/after diff of two receiver images (the firmware module's JSON form): services
// inserted, replaced, rewritten (keys) and moved (tuning), retuned transponders, slots shifted by
// insertions, services lost; transponders added or changed; favourites and timers that followed
// their services or did not. Plain text, one change a line; or the counts as JSON.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "service_changes.h"

namespace receiverdiff {

// Both throw std::invalid_argument or nlohmann::json::exception on fields of the wrong kind.
std::string diff_images(const nlohmann::json& before, const nlohmann::json& after);
// {"counts": {...}, "tvServices": {...}, "radioServices": {...}, "retunes": [...]}:
// the counts of both lists, of each list, and the retuned transponders.
nlohmann::json diff_counts(const nlohmann::json& before, const nlohmann::json& after);

// Favourites and timers (reference_diff.cpp): lines for entries whose service moved with it
// ("followed") or whose service is another one now ("was ..., now ...").
std::vector<std::string> reference_lines(const nlohmann::json& before, const nlohmann::json& after,
                                         const ImageChanges& changes);

}  // namespace receiverdiff

#endif
