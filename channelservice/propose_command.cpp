/*
 * Compares two channel list files, files the differences as one proposal and prints a report.
 * Options are checked first, so a wrong one throws UsageError before the store is opened or a list
 * is read. The lists then pass through compare_lists and change_records, and file_proposal
 * receives the records in the order these produce. The report combines counts from the readers,
 * the comparison and the store, and ends with the services that could not take part.
 */
#include "propose_command.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "channel_list_file.h"
#include "command_support.h"
#include "hostlib/latin1.h"
#include "list_changes.h"
#include "proposal_records.h"

namespace channelservice {
namespace {

// Also the order in which kind_counts prints the kinds.
constexpr std::array kKinds{RecordKind::Moved, RecordKind::SystemSwitch, RecordKind::KeysChanged, RecordKind::NewService};

// Reads one position into tenths of a degree: "19.2E" and "192" give 192, "0.8W" gives 3592. Text
// it does not accept gives nullopt.
std::optional<std::uint32_t> parse_position(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char side = text.back();
  const bool marked = side == 'E' || side == 'W';
  const std::string digits = marked ? text.substr(0, text.size() - 1) : text;
  const std::size_t dot = digits.find('.');
  // Letter and point must come together, so "19.2" and "192E" are both refused.
  if (marked != (dot != std::string::npos)) return std::nullopt;  // "19.2E" or "192"
  std::uint32_t value = 0;
  for (char c : digits) {
    if (c == '.') continue;
    // The size test runs before the multiplication, so value never exceeds 3600 * 10 + 9 and
    // cannot overflow, however many digits follow.
    if (c < '0' || c > '9' || value > 3600) return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (marked && dot + 2 != digits.size()) return std::nullopt;  // one decimal
  // With a letter the limit is 180.0 degrees; without one the number already runs round the whole
  // circle, 0 to 3599.
  if (value > (marked ? 1800u : 3599u)) return std::nullopt;
  // Zero is left out of the subtraction, as "0.0W" would otherwise become 3600, outside the range.
  return side == 'W' && value != 0 ? 3600 - value : value;
}

CompareOptions compare_options(const CommandArgs& args) {
  CompareOptions options;
  // Without --family the lists are compared as satellite lists.
  const auto delivery = delivery_from_name(args.family.value_or("satellite"));
  if (!delivery) throw UsageError("--family wants satellite, terrestrial or cable");
  options.delivery = *delivery;
  // Without --positions the default of CompareOptions stays in force.
  if (args.positions) {
    auto positions = parse_positions(*args.positions);
    if (!positions) throw UsageError("--positions wants positions like 192,130 or 19.2E,0.8W");
    options.positions = *positions;
  }
  return options;
}

std::string list_line(const char* which, const std::string& file, const ListFile& list) {
  // The reader's counts; names are renamed and cut only when an image is built, not here.
  const importer::LeftOut& l = list.list.leftOut;
  return std::string(which) + " " + file + " (" + format_name(list.format) + "): " +
         std::to_string(list.list.services.size()) + " services; left out: data services " +
         std::to_string(l.dataServices) + ", unknown transponders " + std::to_string(l.unknownPosition) +
         ", duplicates " + std::to_string(l.duplicates) + ", bad lines " + std::to_string(l.badLines);
}

const char* reader_reason(importer::LeftOutReason reason) {
  switch (reason) {
    case importer::LeftOutReason::dataService: return "data service";
    case importer::LeftOutReason::unknownPosition: return "unknown transponder";
    case importer::LeftOutReason::otherDelivery: return "another family";
    case importer::LeftOutReason::duplicate: return "duplicate";
  }
  return "";
}

// Every service that cannot become a record, one a line; duplicates (a service listed twice) only
// counted, as the other entry stands for them.
void list_left_out(const ListFile& older, const ListFile& newer, const ListComparison& comparison, std::ostream& out) {
  // Looping over addresses lets file == &older tell which list a line belongs to.
  for (const ListFile* file : {&older, &newer})
    for (const importer::LeftOutService& s : file->list.leftOut.services)
      if (s.reason != importer::LeftOutReason::duplicate)
        out << "  left out (" << reader_reason(s.reason) << "): " << (file == &older ? "old" : "new") << " line "
            << s.line << " SID " << s.serviceId << " \"" << hostlib::latin1_to_utf8(s.name) << "\"\n";
  // These come from the comparison, not from a reader, so they have no line number. The position
  // is printed only if the reason is exactly "unknown position"; rewording that text where it is
  // set would drop the number here.
  for (const SkippedService& s : comparison.skipped)
    out << "  left out (" << s.reason << "): " << (s.newer ? "new" : "old")
        << (s.reason == "unknown position" ? " " + std::to_string(s.position) : "") << " SID " << s.serviceId << " \"" << hostlib::latin1_to_utf8(s.name) << "\"\n";
}

std::string kind_counts(const std::vector<ChangeRecord>& records) {
  std::string text;
  // Kinds without records are printed with 0, so the line keeps the same form in every run.
  for (RecordKind kind : kKinds) {
    const auto n = std::count_if(records.begin(), records.end(), [&](const ChangeRecord& r) { return r.kind == kind; });
    text += (text.empty() ? "" : ", ") + std::string(kind_name(kind)) + " " + std::to_string(n);
  }
  return text;
}

}  // namespace

// One bad entry rejects the whole text; no partial list is returned.
std::optional<std::vector<std::uint32_t>> parse_positions(const std::string& text) {
  std::vector<std::uint32_t> positions;
  std::size_t at = 0;
  // For "192,130" at goes 0, 4, 8 and the loop ends past size 7. The <= makes an empty text or a
  // trailing comma yield an empty piece, which parse_position refuses instead of it being ignored.
  while (at <= text.size()) {
    // min turns npos, when no comma is left, into the end of the text.
    const std::size_t comma = std::min(text.find(',', at), text.size());
    auto position = parse_position(text.substr(at, comma - at));
    if (!position) return std::nullopt;
    positions.push_back(*position);
    at = comma + 1;
  }
  return positions;
}

int propose_command(const CommandArgs& args, std::ostream& out) {
  if (!args.from || !args.to) throw UsageError("propose needs --from OLD and --to NEW");
  if (!args.operands.empty()) throw UsageError("propose takes no operands");
  const CompareOptions options = compare_options(args);
  const auto start = std::chrono::steady_clock::now();
  RecordStore store = open_store(args);
  const ListFile older = read_channel_list_file(*args.from), newer = read_channel_list_file(*args.to);
  const ListComparison comparison = compare_lists(older.list, newer.list, options);
  const std::vector<ChangeRecord> records = change_records(older.list, newer.list, comparison, options.delivery);

  std::vector<ProposedRecord> proposed;
  // The order must be kept: the first record of a moved stream retunes it for those that follow.
  for (const ChangeRecord& r : records) proposed.push_back({r.bytes, std::string(kind_name(r.kind)), r.summary});
  const ProposalSource source{*args.from, *args.to, delivery_name(options.delivery), args.positions.value_or("")};
  const ProposalResult filed = store.file_proposal(source, proposed);
  // Taken before printing, so the time covers opening the store, reading, comparing and filing,
  // but not the output.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  out << list_line("old", *args.from, older) << "\n" << list_line("new", *args.to, newer) << "\n";
  out << "changes: " << records.size() << " (" << kind_counts(records) << "); unchanged " << comparison.unchanged
      << "; gone " << comparison.gone.size() << " (no record removes a service)";
  if (comparison.outsidePositions) out << "; " << comparison.outsidePositions << " on other positions not compared";
  out << "\n";
  if (!comparison.skipped.empty()) out << "not comparable: " << comparison.skipped.size() << " services\n";
  // Tested before filed.id, so that two equal lists are not reported as changes that are all known
  // already.
  if (records.empty())
    out << "no changes between the lists; nothing filed\n";
  else if (filed.id)
    out << "proposal " << *filed.id << ": filed " << filed.filed << " pending submissions, " << filed.known
        << " already known\n";
  else
    out << "nothing new: all " << filed.known << " changes are known already (published or submitted)\n";
  list_left_out(older, newer, comparison, out);
  char took[32];
  std::snprintf(took, sizeof took, "%.2f", seconds);
  out << "took " << took << " s\n";
  return 0;
}

}  // namespace channelservice
