/*
 * Previews stored records against a receiver image. The operands become a selection, the selection
 * is read from the database into labelled byte records, and these pass through the walk into the
 * printed report. Wrong usage is settled with 2 before the database is opened; later failures
 * caught here give 1.
 */
#include "preview_command.h"

#include <charconv>

#include "preview_report.h"
#include "record_store.h"

namespace channelservice {
namespace {

// The whole text has to be a number of 1 or more. Parsing stops at the first character that does
// not fit, so the end check refuses "3x"; empty text and numbers too large for int fail through
// ec.
std::optional<int> positive_number(std::string_view text) {
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < 1) return std::nullopt;
  return n;
}

std::vector<PreviewRecord> chosen_records(RecordStore& store, const PreviewSelection& selection) {
  std::vector<PreviewRecord> chosen;
  if (selection.source == PreviewSelection::Source::Pending) {
    for (const Submission& s : store.submissions(false))
      chosen.push_back({"submission " + std::to_string(s.id), s.bytes});
    return chosen;
  }
  const std::vector<StoredRecord> records = store.records();
  const int count = static_cast<int>(records.size());
  // With an empty database this is 1..0, so the loop below runs zero times and the result is
  // empty.
  int first = 1, last = count;
  if (selection.source == PreviewSelection::Source::Range) {
    first = selection.first, last = selection.last;
    // Checking last is enough, because the parser hands over only ranges with 1 <= first <= last.
    if (last > count)
      throw StoreError("no records " + std::to_string(first) + ".." + std::to_string(last) + ": the database holds " +
                       std::to_string(count));
  }
  // Numbers count places in the store's record list, not ids: 2..4 reads records[1] to records[3].
  for (int n = first; n <= last; ++n) chosen.push_back({"record " + std::to_string(n), records[n - 1].bytes});
  return chosen;
}

}  // namespace

std::optional<PreviewSelection> parse_preview_selection(std::span<const std::string> operands) {
  PreviewSelection selection;
  if (operands.empty() || operands[0] == "pending") return operands.size() <= 1 ? std::optional(selection) : std::nullopt;
  if (operands.size() != 1) return std::nullopt;
  if (operands[0] == "published") {
    selection.source = PreviewSelection::Source::Published;
    return selection;
  }
  const std::string_view text = operands[0];
  const auto dots = text.find("..");
  if (dots == std::string_view::npos) return std::nullopt;
  // "3..7" gives 3 and 7. "3...7" leaves ".7" after the first two dots and "3.." leaves nothing,
  // so both are refused.
  const auto first = positive_number(text.substr(0, dots)), last = positive_number(text.substr(dots + 2));
  if (!first || !last || *first > *last) return std::nullopt;
  selection.source = PreviewSelection::Source::Range;
  selection.first = *first, selection.last = *last;
  return selection;
}

int run_preview_command(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  const auto selection = parse_preview_selection(args.operands);
  if (!args.receiver || !selection) {
    err << "channelservice: preview needs --receiver IMAGE.json and one of pending, published or N..M\n" << kUsage;
    return 2;
  }
  try {
    std::vector<PreviewRecord> records;
    {
      // The inner block ends the store's lifetime before the walk begins; only the copied-out
      // records go on.
      RecordStore store(*args.db, Database::Mode::OpenExisting);
      records = chosen_records(store, *selection);
    }
    if (records.empty()) {
      out << "no records to preview\n";
      return 0;
    }
    const std::optional<std::filesystem::path> keep =
        args.keep ? std::optional<std::filesystem::path>(*args.keep) : std::nullopt;
    const Preview preview = preview_records(*args.receiver, std::move(records), keep, programs_beside_this_one());
    print_preview(preview, out);
    // The report is already printed here, so a walk that stopped for another reason still shows
    // how far it came, but gives status 1.
    if (preview.walk.stop != "plug-in exit") {
      err << "channelservice: the walk did not end by itself (" << preview.walk.stop << ")\n";
      return 1;
    }
    return 0;
  } catch (const std::runtime_error& e) {
    err << "channelservice: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace channelservice
