#pragma once
// A preview's walk: the chosen update records walked by the unchanged plug-in in the emulator, on a
// copy of a receiver, with OK answered to every question and Exit on the closing restart dialog.
// Everything happens in a work folder of its own; the database and the image are only read.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "preview_programs.h"
#include "record_layout.h"

namespace channelservice {

struct PreviewError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct PreviewRecord {
  std::string label;  // "submission 4", "record 12"
  RecordBytes bytes{};
};

// What the walk left: the plug-in's log, the receiver before and after, how the run ended, and the
// receiver diff (its text, and its counts when the tool gives them).
struct WalkRun {
  std::string log;
  nlohmann::json before, after;
  std::string stop;  // "plug-in exit", "power-down", "time limit"
  std::string receiverDiff;
  nlohmann::json diffCounts;  // null when not available
};

// Ticks the emulator is given: enough for the start, the download and every record answered.
std::uint32_t walk_ticks(std::size_t records);

// Walks the records in this order as the archive's records 1 to N. The work folder is a fresh
// temporary one, removed at the end, or keep (created when missing, refused when not empty), left
// in place. Throws PreviewError when the walk cannot run.
WalkRun run_preview_walk(const std::filesystem::path& receiver, const std::vector<PreviewRecord>& records,
                         const std::optional<std::filesystem::path>& keep, const PreviewPrograms& programs);

}  // namespace channelservice
