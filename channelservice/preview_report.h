#pragma once
// What a preview tells: for each record what the plug-in did and whether its new service is on the
// receiver afterwards, the counts per record kind, and the receiver diff.

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

#include "preview_log.h"
#include "preview_run.h"
#include "record_kind.h"

namespace channelservice {

struct RecordPreview {
  PreviewRecord record;
  RecordKind kind = RecordKind::Moved;
  RecordOutcome outcome;
  bool rightAfterwards = false;  // its new service, with its new tuning, is on the receiver after the walk
};

struct KindCounts {
  int records = 0, asked = 0, applied = 0, alreadyPresent = 0, otherSatellite = 0, rightAfterwards = 0;
};

inline constexpr RecordKind kRecordKinds[] = {RecordKind::Moved, RecordKind::SystemSwitch, RecordKind::KeysChanged,
                                              RecordKind::NewService};

struct Preview {
  std::uint32_t systemType = 0;
  std::vector<RecordPreview> records;
  std::array<KindCounts, 4> byKind{};  // in the order of kRecordKinds
  KindCounts all;
  WalkRun walk;
};

// Throws PreviewError when the images cannot be read as the plug-in's tables.
Preview analyse_walk(std::vector<PreviewRecord> records, WalkRun walk, std::uint32_t systemType);

// Reads the receiver image, walks the records on a copy of it and analyses the walk.
Preview preview_records(const std::filesystem::path& receiver, std::vector<PreviewRecord> records,
                        const std::optional<std::filesystem::path>& keep, const PreviewPrograms& programs);

// One line per record, the table of counts per kind, the receiver diff and its counts.
void print_preview(const Preview& preview, std::ostream& out);

}  // namespace channelservice
