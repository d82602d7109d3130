#ifndef RCVEMU_FIRMWARE_TIMER_JSON_H
#define RCVEMU_FIRMWARE_TIMER_JSON_H

// The timers of a receiver image: {"service": {"tv": 4}, "start": "2026-04-20 20:15",
// "duration": 95, "fileName": "Tatort.rec", "status", "tuner", "reservationType"}. The start is
// the timer's start word (MJD in the upper 16 bits, hour and minute in the two lower bytes); a
// word that is no valid time is written as "startTime" (a number).

#include <string>

#include <nlohmann/json.hpp>

namespace rcvemu::firmware::detail {

bool load_timers(const nlohmann::json& timers, std::string& error);
nlohmann::json dump_timers();

}  // namespace rcvemu::firmware::detail

#endif
