/*
 * Turns a walk's text log into one outcome per record number, and words an outcome for the report.
 * Each line is cut after its first arrow and offered to two readers, one for damage messages and
 * one for "Record N:" lines, which eat the text from the front and fill a shared map. Decision and
 * answer arrive on separate lines, so later lines add to the same entry and overwrite just the
 * part they speak of.
 */
#include "preview_log.h"

#include <charconv>
#include <optional>

namespace channelservice {
namespace {

// The number at the start of text, and what follows it.
std::optional<int> leading_number(std::string_view& text) {
  // On success the number is cut off the front, so "7.dat is damaged" gives 7 and leaves ".dat is
  // damaged". On failure, a number too large for int included, the text stays as it was.
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

bool take(std::string_view& text, std::string_view prefix) {
  // Without the prefix the text is left untouched, so the caller can try something else on it.
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// "Update record N is damaged and skipped" (the reading step) or "Update record N.dat is damaged
// (reason) and is skipped" (the record file's check).
void read_damaged_line(std::string_view text, std::map<int, RecordOutcome>& outcomes) {
  if (!take(text, "Update record ")) return;
  const auto number = leading_number(text);
  if (number && (text.starts_with(" is damaged") || text.starts_with(".dat is damaged")))
    outcomes[*number].decision = Decision::Damaged;
}

// None in either field means the phrase says nothing about that half, and the value from an
// earlier line is kept.
struct Phrase {
  std::string_view text;
  Decision decision;
  Answer answer;
};
constexpr Phrase kPhrases[] = {
    {"frequency change applied", Decision::None, Answer::Applied},
    {"frequency change", Decision::FrequencyChange, Answer::None},
    {"new service", Decision::NewService, Answer::None},
    {"already present", Decision::AlreadyPresent, Answer::None},
    {"other satellite", Decision::OtherSatellite, Answer::None},
    {"skipped by the user", Decision::None, Answer::SkippedByUser},
    {"not written", Decision::None, Answer::NotWritten},
};

// "Record N: WHAT", WHAT one of the phrases above, "transponder retuned", "inserted at P" or
// "replaced P".
void read_record_line(std::string_view text, std::map<int, RecordOutcome>& outcomes) {
  if (!take(text, "Record ")) return;
  const auto number = leading_number(text);
  if (!number || !take(text, ": ")) return;
  // The entry is made before the wording is recognised. An unknown phrase for a new number
  // therefore leaves a default outcome, which is worded as "not reached".
  RecordOutcome& o = outcomes[*number];
  if (text == "transponder retuned") {
    // A flag of its own, so that this line does not displace the "frequency change applied"
    // answer, whichever comes first.
    o.retuned = true;
    return;
  }
  for (std::string_view prefix : {"inserted at ", "replaced "}) {
    // Works on a copy, so a failed prefix leaves the text whole for the next one and for the
    // phrases below.
    std::string_view rest = text;
    if (!take(rest, prefix)) continue;
    const auto position = leading_number(rest);
    // The number has to end the line: "inserted at 12" gives 12, while "inserted at 12x" sets
    // nothing.
    if (!position || !rest.empty()) return;
    o.answer = prefix == "replaced " ? Answer::Replaced : Answer::Inserted;
    o.position = *position;
    return;
  }
  for (const Phrase& p : kPhrases) {
    // Whole texts are compared, so "frequency change" cannot catch "frequency change applied" and
    // the table's order does not matter.
    if (text != p.text) continue;
    if (p.decision != Decision::None) o.decision = p.decision;
    if (p.answer != Answer::None) o.answer = p.answer;
    return;
  }
}

std::string_view decision_text(Decision d) {
  switch (d) {
    case Decision::FrequencyChange: return "frequency change";
    case Decision::NewService: return "new service";
    case Decision::AlreadyPresent: return "already present";
    case Decision::OtherSatellite: return "other satellite";
    case Decision::Damaged: return "damaged";
    case Decision::None: break;
  }
  return "";
}

}  // namespace

std::map<int, RecordOutcome> parse_walk_log(std::string_view log) {
  std::map<int, RecordOutcome> outcomes;
  while (!log.empty()) {
    const auto end = log.find('\n');
    std::string_view line = log.substr(0, end);
    // A last line without a newline takes all that remains, which ends the loop.
    log.remove_prefix(end == std::string_view::npos ? log.size() : end + 1);
    // The carriage return has to go, since the phrases are compared to the line's very end.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const auto arrow = line.find(" -> ");
    if (arrow == std::string_view::npos) continue;
    const std::string_view text = line.substr(arrow + 4);
    read_damaged_line(text, outcomes);
    read_record_line(text, outcomes);
  }
  return outcomes;
}

std::string outcome_text(const RecordOutcome& o) {
  const std::string decided(decision_text(o.decision));
  // The answer leads and the decision completes it: a new service the user declined reads "new
  // service skipped by the user". Without an answer, a new service reads "new service asked, no
  // answer", but "already present" stands alone because it puts no question.
  switch (o.answer) {
    case Answer::Applied: return o.retuned ? "frequency change applied, transponder retuned" : "frequency change applied";
    case Answer::Inserted: return "inserted at " + std::to_string(o.position);
    case Answer::Replaced: return "replaced " + std::to_string(o.position);
    case Answer::SkippedByUser: return decided.empty() ? "skipped by the user" : decided + " skipped by the user";
    case Answer::NotWritten: return decided.empty() ? "not written" : decided + " not written";
    case Answer::None: break;
  }
  if (o.decision == Decision::None) return "not reached";
  return was_asked(o) ? decided + " asked, no answer" : decided;
}

}  // namespace channelservice
