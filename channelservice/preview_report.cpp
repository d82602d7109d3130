/*
 * Takes a preview from the receiver image to the printed report. The image's syntax and family are
 * checked before the walk is run. Afterwards each record's bytes are joined with the outcome the
 * log gives for its number and with a lookup in the receiver as the walk left it. What the plug-in
 * reported and what the receiver holds are thus judged separately, and both go into the counts by
 * kind and in total.
 */
#include "preview_report.h"

#include <cstdio>
#include <fstream>

#include "hostlib/family_names.h"
#include "preview_image.h"
#include "record_summary.h"

namespace channelservice {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The index ties byKind to kRecordKinds, which the printed table relies on. A kind not in the
// array counts under the first row, so the rows still add up to "all".
std::size_t kind_index(RecordKind kind) {
  for (std::size_t i = 0; i < std::size(kRecordKinds); ++i)
    if (kRecordKinds[i] == kind) return i;
  return 0;
}

void count(const RecordPreview& r, KindCounts& c) {
  // The columns overlap and need not add up to the records: a new service that was inserted counts
  // as asked and applied, and also as right afterwards if it is found. Each condition adds 0 or 1.
  ++c.records;
  c.asked += was_asked(r.outcome);
  c.applied += was_applied(r.outcome);
  c.alreadyPresent += r.outcome.decision == Decision::AlreadyPresent;
  c.otherSatellite += r.outcome.decision == Decision::OtherSatellite;
  c.rightAfterwards += r.rightAfterwards;
}

void print_counts_row(std::ostream& out, const char* name, const KindCounts& c) {
  char line[160];
  // These widths line up with the heading in print_preview, so change both together.
  std::snprintf(line, sizeof line, "%-14s %7d %6d %8d %16d %16d %17d\n", name, c.records, c.asked, c.applied,
                c.alreadyPresent, c.otherSatellite, c.rightAfterwards);
  out << line;
}

// The diff's counts, whether the tool puts them at the top or under "counts": "name N, ...".
std::string diff_counts_text(const json& counts) {
  const json& numbers = counts.is_object() && counts.contains("counts") ? counts["counts"] : counts;
  std::string text;
  if (!numbers.is_object()) return text;
  for (const auto& [name, value] : numbers.items())
    if (value.is_number()) text += (text.empty() ? "" : ", ") + name + " " + value.dump();
  return text;
}

}  // namespace

Preview analyse_walk(std::vector<PreviewRecord> records, WalkRun walk, std::uint32_t systemType) {
  Preview preview;
  preview.systemType = systemType;
  const auto outcomes = parse_walk_log(walk.log);
  try {
    // Built once for all records. A receiver of the wrong shape throws here and leaves as a
    // PreviewError.
    const ImageServices after(walk.after, systemType);
    for (std::size_t i = 0; i < records.size(); ++i) {
      RecordPreview r;
      r.kind = record_kind(records[i].bytes, systemType);
      // The log counts from 1, so records[0] is looked up as record 1. A record the log does not
      // name keeps the default outcome.
      const auto found = outcomes.find(static_cast<int>(i + 1));
      if (found != outcomes.end()) r.outcome = found->second;
      r.rightAfterwards = after.holds_new_service(records[i].bytes);
      // The move has to follow the kind and the lookup, which both still read the bytes from
      // records[i].
      r.record = std::move(records[i]);
      count(r, preview.byKind[kind_index(r.kind)]);
      count(r, preview.all);
      preview.records.push_back(std::move(r));
    }
  } catch (const json::exception& e) {
    throw PreviewError(std::string("the receiver after the walk cannot be read: ") + e.what());
  }
  // Moved last, because the log and the receiver inside it are read above.
  preview.walk = std::move(walk);
  return preview;
}

Preview preview_records(const fs::path& receiver, std::vector<PreviewRecord> records, const std::optional<fs::path>& keep,
                        const PreviewPrograms& programs) {
  std::ifstream in(receiver);
  if (!in) throw PreviewError("cannot read the receiver image " + receiver.string());
  // With exceptions turned off, bad JSON comes back as a discarded value, so the message can name
  // the file.
  const json image = json::parse(in, nullptr, false);
  if (image.is_discarded()) throw PreviewError(receiver.string() + " is not valid JSON");
  const auto systemType = image_system_type(image);
  if (!systemType) throw PreviewError(receiver.string() + ": \"family\" must be satellite, terrestrial or cable");
  WalkRun walk = run_preview_walk(receiver, records, keep, programs);
  // The records go on in the order the walk was given, which is what matches them to the log's
  // numbers.
  return analyse_walk(std::move(records), std::move(walk), *systemType);
}

void print_preview(const Preview& preview, std::ostream& out) {
  out << "preview of " << preview.records.size() << " records on a " << hostlib::family_name(preview.systemType, "cable")
      << " receiver (walk ended: " << preview.walk.stop << ")\n";
  for (const RecordPreview& r : preview.records)
    out << r.record.label << "  " << kind_name(r.kind) << ": " << outcome_text(r.outcome)
        << (r.rightAfterwards ? "; afterwards on the receiver" : "; afterwards not on the receiver") << "\n    "
        << record_summary(r.record.bytes) << "\n";
  out << "\nkind           records  asked  applied  already present  other satellite  right afterwards\n";
  // The std::string supplies the terminated text that printf needs and lives until the call
  // returns.
  for (std::size_t i = 0; i < std::size(kRecordKinds); ++i)
    print_counts_row(out, std::string(kind_name(kRecordKinds[i])).c_str(), preview.byKind[i]);
  print_counts_row(out, "all", preview.all);
  const std::string counts = diff_counts_text(preview.walk.diffCounts);
  out << "\nreceiver diff" << (counts.empty() ? "" : ": " + counts) << "\n" << preview.walk.receiverDiff;
}

}  // namespace channelservice
