#pragma once
// What the plug-in did with each update record of a walk, read from its log: the decision (a
// frequency change, a new service, already present, another satellite, a damaged record) and the
// answer that followed it (applied, inserted, replaced, skipped by the user, not written).

#include <map>
#include <string>
#include <string_view>

namespace channelservice {

enum class Decision { None, FrequencyChange, NewService, AlreadyPresent, OtherSatellite, Damaged };
enum class Answer { None, Applied, Inserted, Replaced, SkippedByUser, NotWritten };

struct RecordOutcome {
  Decision decision = Decision::None;
  Answer answer = Answer::None;
  bool retuned = false;  // the frequency change retuned the service's transponder in place
  int position = -1;     // where the new service was inserted, or which one it replaced
};

// Record number (1-based, as in the archive) -> what happened to it. Lines that are no record's are
// ignored; a log of CR LF lines in ISO 8859-1, as the plug-in writes it.
std::map<int, RecordOutcome> parse_walk_log(std::string_view log);

// "frequency change applied, transponder retuned", "inserted at 12", "already present", ...;
// "not reached" for a record the log does not name.
std::string outcome_text(const RecordOutcome& outcome);

// The plug-in asked the user about the record.
inline bool was_asked(const RecordOutcome& o) {
  return o.decision == Decision::FrequencyChange || o.decision == Decision::NewService;
}
// The user's answer changed the channel list.
inline bool was_applied(const RecordOutcome& o) {
  return o.answer == Answer::Applied || o.answer == Answer::Inserted || o.answer == Answer::Replaced;
}

}  // namespace channelservice
