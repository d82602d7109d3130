#ifndef RCVEMU_SCENARIO_RECORD_OUTCOMES_H
#define RCVEMU_SCENARIO_RECORD_OUTCOMES_H

// What the plug-in did with each update record of a walk, read from its log lines
// ("Record N: ...", "Update record N is damaged ...") and named by the record files in Import.
// Written as outcomes.txt by the main job and every scenario run, and shown by the web page.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rcvemu::scenario {

struct RecordOutcome {
  int record = 0;
  // "applied", "inserted", "replaced", "skipped by the user", "already present", "other satellite",
  // "damaged", "not written" (the change did not reach the tables) or "not answered" (the walk
  // stopped while the record was asked about; it is asked again at the next start).
  std::string outcome;
  int number = 0;          // inserted at or replaced: the service's number, counted from 1 as on screen
  std::string question;    // "frequency change", "new service" or "" (decided without a question)
  bool retuned = false;    // a frequency change that retuned the service's transponder in place
  std::string service;     // the record's new service name (from Import/N.dat), "" when unknown
  std::string type;        // "TV", "radio" or ""
  std::string reason;      // why a damaged record is damaged, when the log says
};

// The outcomes in the order of the log. `log` is the plug-in's log text of one walk (ISO 8859-1,
// CR LF lines); `importFolder` holds the record files that name the services (may not exist).
std::vector<RecordOutcome> record_outcomes(const std::string& log, const std::filesystem::path& importFolder);

// One line a record: "record 4: inserted at 1: ARD-alpha (TV)"; names in UTF-8.
std::string outcome_text(const std::vector<RecordOutcome>& outcomes);
// [{"record", "outcome", "number", "question", "retuned", "service", "type", "reason"}, ...]
nlohmann::json outcome_json(const std::vector<RecordOutcome>& outcomes);

}  // namespace rcvemu::scenario

#endif
