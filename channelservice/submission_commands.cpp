/*
 * Carries out the keeper's commands on submissions and proposals: list them, show one, publish or
 * reject. Each command opens the store from its arguments, calls it, and writes the result to
 * `out`. Listings turn the options into a SubmissionFilter, while publish and reject share
 * named_ids to settle which submissions are meant. Problems leave as exceptions, UsageError for
 * bad options and StoreError for something not found, so a command that returns gives 0.
 */
#include "submission_commands.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "command_support.h"
#include "record_json.h"
#include "record_kind.h"

namespace channelservice {
namespace {

// A proposal's id takes the place of the plain source word, as in "proposal 4".
std::string source_text(const Submission& s) {
  return s.proposal ? "proposal " + std::to_string(*s.proposal) : s.source;
}

std::string submission_line(const Submission& s) {
  std::string line = std::to_string(s.id) + "  " + time_text(s.received) + "  " + std::string(state_name(s.state));
  if (s.publishedAs) line += " as " + std::to_string(*s.publishedAs);
  return line + "  " + source_text(s) + "  " + s.kind + "  " + s.summary;
}

// The optional fields become JSON null when unset, so a reader finds the same keys in every
// object.
nlohmann::json submission_json(const Submission& s) {
  return {{"id", s.id},
          {"received", time_text(s.received)},
          {"state", state_name(s.state)},
          {"publishedAs", s.publishedAs ? nlohmann::json(*s.publishedAs) : nlohmann::json()},
          {"source", s.source},
          {"proposal", s.proposal ? nlohmann::json(*s.proposal) : nlohmann::json()},
          {"kind", s.kind},
          {"summary", s.summary}};
}

// "moved", "system-switch" (or "system switch"), "keys-changed", "new-service".
std::string kind_option(const std::string& text) {
  // Hyphens become spaces before the lookup, so "system-switch" and "system switch" find the same
  // kind.
  std::string spaced = text;
  std::replace(spaced.begin(), spaced.end(), '-', ' ');
  auto kind = kind_from_name(spaced);
  if (!kind) throw UsageError("--kind wants moved, system-switch, keys-changed or new-service");
  // Returns the canonical name, not the keeper's spelling, because a submission's kind is held as
  // its kind_name.
  return std::string(kind_name(*kind));
}

// A field stays unset unless its option was given. Values are checked here, so a misspelt source
// is a usage error and not an empty listing.
SubmissionFilter filter_of(const CommandArgs& args) {
  SubmissionFilter filter;
  filter.includeDecided = args.all;
  if (args.source) {
    if (*args.source != "upload" && *args.source != "proposal") throw UsageError("--source wants upload or proposal");
    filter.source = *args.source;
  }
  if (args.kind) filter.kind = kind_option(*args.kind);
  if (args.proposal) filter.proposal = positive_number(*args.proposal, "--proposal");
  return filter;
}

// Names the filters in force, so that an empty result is not taken for an empty store. With source
// upload and proposal 4, and without the option for all, it gives "no pending submissions from
// uploads, of proposal 4". It relies on filter_of having run first: any source other than "upload"
// reads as proposals.
std::string empty_listing(const CommandArgs& args) {
  std::string text = std::string("no ") + (args.all ? "" : "pending ") + "submissions";
  std::vector<std::string> filters;
  if (args.source) filters.push_back("from " + std::string(*args.source == "upload" ? "uploads" : "proposals"));
  if (args.kind) filters.push_back("of kind " + *args.kind);
  if (args.proposal) filters.push_back("of proposal " + *args.proposal);
  for (std::size_t i = 0; i < filters.size(); ++i) text += (i ? ", " : " ") + filters[i];
  return text;
}

// The ids a publish or reject names: a list and ranges, or --proposal ID for its pending ones.
std::vector<std::int64_t> named_ids(const CommandArgs& args, RecordStore& store) {
  if (!args.proposal) {
    if (args.operands.empty()) throw UsageError(args.command + " needs submission ids or --proposal ID");
    return id_operands(args);
  }
  // Refused because the two could name different submissions, and neither should silently win.
  if (!args.operands.empty()) throw UsageError(args.command + " takes either ids or --proposal ID, not both");
  const std::int64_t proposal = positive_number(*args.proposal, "--proposal");
  auto ids = store.pending_of_proposal(proposal);
  // An empty proposal ends here, so the callers do not report success for nothing, and
  // publish_command does not take the front of an empty list.
  if (ids.empty()) throw StoreError("proposal " + *args.proposal + " has no pending submissions");
  return ids;
}

}  // namespace

int submissions_command(const CommandArgs& args, std::ostream& out) {
  // Built before the store is opened, so a bad option is reported without touching the database.
  const SubmissionFilter filter = filter_of(args);
  const std::vector<Submission> found = open_store(args).submissions(filter);
  if (args.json) {
    nlohmann::json all = nlohmann::json::array();
    for (const Submission& s : found) all.push_back(submission_json(s));
    // The replace handler puts a substitution character for bytes that are not valid UTF-8; by
    // default dump would throw on them and the whole listing would be lost.
    out << all.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
  }
  // Only the text form explains an empty result; the JSON form prints an empty array, which a
  // program can still parse.
  if (found.empty()) out << empty_listing(args) << "\n";
  for (const Submission& s : found) out << submission_line(s) << "\n";
  return 0;
}

int submission_command(const CommandArgs& args, std::ostream& out) {
  auto sub = open_store(args).submission(number_operand(args));
  if (!sub) throw StoreError("no submission " + args.operands[0]);
  // The summary goes on a line of its own, marked with "#", ahead of the record's JSON.
  out << "# " << submission_line(*sub) << "\n" << record_json_text(sub->bytes);
  return 0;
}

int publish_command(const CommandArgs& args, std::ostream& out) {
  RecordStore store = open_store(args);
  const std::vector<std::int64_t> ids = named_ids(args, store);
  // All are published or none, in the order of `ids`. Record numbers have no gaps, so first and
  // last describe the whole batch: three submissions published after record 120 are reported as
  // "121-123".
  const std::vector<int> numbers = store.publish(ids);
  if (ids.size() == 1) out << "published submission " << ids[0] << " as record " << numbers[0] << "\n";
  else out << "published " << ids.size() << " submissions as records " << numbers.front() << "-" << numbers.back() << "\n";
  return 0;
}

int reject_command(const CommandArgs& args, std::ostream& out) {
  RecordStore store = open_store(args);
  const std::vector<std::int64_t> ids = named_ids(args, store);
  // Passed as one batch, like the ids in publish_command. Rejecting assigns no record numbers, so
  // the report gives just the id or the count.
  store.reject(ids);
  if (ids.size() == 1) out << "rejected submission " << ids[0] << "\n";
  else out << "rejected " << ids.size() << " submissions\n";
  return 0;
}

int proposals_command(const CommandArgs& args, std::ostream& out) {
  const std::vector<Proposal> all = open_store(args).proposals();
  if (args.json) {
    nlohmann::json list = nlohmann::json::array();
    for (const Proposal& p : all)
      list.push_back({{"id", p.id}, {"created", time_text(p.created)}, {"from", p.source.oldList},
                      {"to", p.source.newList}, {"family", p.source.family}, {"positions", p.source.positions},
                      {"filed", p.filed}, {"pending", p.pending}});
    out << list.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
  }
  if (all.empty()) out << "no proposals\n";
  for (const Proposal& p : all) {
    // Empty positions are left out along with their leading space, so a proposal for all positions
    // shows just its family.
    out << p.id << "  " << time_text(p.created) << "  " << p.source.oldList << " -> " << p.source.newList << "  "
        << p.source.family << (p.source.positions.empty() ? "" : " " + p.source.positions) << "  filed " << p.filed
        << ", pending " << p.pending << "\n";
  }
  return 0;
}

}  // namespace channelservice
