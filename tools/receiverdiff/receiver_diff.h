#ifndef RECEIVERDIFF_RECEIVER_DIFF_H
#define RECEIVERDIFF_RECEIVER_DIFF_H

// A readable before/after diff of two receiver images (the firmware module's JSON form): services
// added, replaced, renamed, changed (keys, transponder) and moved; transponders added or changed;
// favourites and timers that followed their services or lost them. Plain text, one change a line.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "service_match.h"

namespace receiverdiff {

std::string diff_images(const nlohmann::json& before, const nlohmann::json& after);

// Favourites and timers (reference_diff.cpp): lines for entries whose service moved with it
// ("followed") or whose service is another one now ("now ...").
std::vector<std::string> reference_lines(const nlohmann::json& before, const nlohmann::json& after,
                                         const ServiceMatch& tv, const ServiceMatch& radio);

}  // namespace receiverdiff

#endif
