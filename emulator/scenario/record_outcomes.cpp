/*
 * Turns the log of one walk into a list of outcomes, and that list into text or JSON.
 * record_outcomes() feeds the log line by line to a Reader, which keeps its last entry open until
 * a line decides it, so the order of the lines settles which entry they belong to. Opening an
 * entry also looks up the service in the record's file. finish() labels what stayed undecided and
 * hands the list over. Both output functions take their wording from outcome_words().
 */
#include "record_outcomes.h"

#include <charconv>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "channeltables/records.h"
#include "hostlib/latin1.h"
#include "hostlib/little_endian.h"
#include "update/update_record.h"

namespace rcvemu::scenario {
namespace {

namespace fs = std::filesystem;

// The text of a log line after its time stamp ("15.01.2026 12:00:35 -> TEXT").
std::string_view line_text(std::string_view line) {
  // A line without the arrow is passed on whole, so a text without a time stamp is still matched.
  const auto arrow = line.find(" -> ");
  return arrow == std::string_view::npos ? line : line.substr(arrow + 4);
}

// Takes a number off the front of text: "4: new service" gives 4 and leaves ": new service". On
// failure both text and value stay as they were.
bool read_number(std::string_view& text, int& value) {
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (problem != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

// The new service's name and type from Import/N.dat; nothing when the file is missing or short.
void name_from_record(const fs::path& folder, RecordOutcome& outcome) {
  std::ifstream in(folder / (std::to_string(outcome.record) + ".dat"), std::ios::binary);
  char bytes[UPDATE_RECORD_SIZE];
  if (!in.read(bytes, sizeof bytes)) return;
  const uint32_t type = hostlib::read_le(reinterpret_cast<const uint8_t*>(bytes + UR_TYPE_OFFSET), 2);
  outcome.type = type == 0 ? "TV" : type == 1 ? "radio" : "";
  // strnlen stops at the field's size, so a name that fills the field without a closing zero is
  // not read past its end.
  const char* name = bytes + UR_NEW_SERVICE_OFFSET + offsetof(ServiceRecord, name);
  outcome.service = hostlib::latin1_to_utf8(std::string_view(name, strnlen(name, sizeof ServiceRecord::name)));
}

// Takes the lines in log order through line(), then one call of finish(), which moves the list out
// of the Reader.
class Reader {
 public:
  explicit Reader(const fs::path& importFolder) : importFolder_(importFolder) {}

  void line(std::string_view text) {
    int n = 0;
    if (text.starts_with("Record ")) {
      text.remove_prefix(7);
      if (read_number(text, n) && text.starts_with(": ")) record_line(n, text.substr(2));
    } else if (text.starts_with("Update record ")) {
      text.remove_prefix(14);
      if (read_number(text, n)) damaged_line(n, text);
    }
  }

  std::vector<RecordOutcome> finish() {
    for (auto& o : outcomes_)
      if (o.outcome.empty()) o.outcome = "not answered";
    return std::move(outcomes_);
  }

 private:
  // The record's entry: the open one of that number, else a new one (a later walk may read the
  // same record again after its progress was reset).
  RecordOutcome& entry(int n) {
    // Only the last entry can be open. Once it has an outcome, or another record's line has come
    // in between, a further line for the same number starts a second entry.
    if (!outcomes_.empty() && outcomes_.back().record == n && outcomes_.back().outcome.empty()) return outcomes_.back();
    RecordOutcome& o = outcomes_.emplace_back();
    o.record = n;
    name_from_record(importFolder_, o);
    return o;
  }

  // Question and retuning lines leave the outcome empty, so the entry stays open for the line that
  // decides it: "new service" and then "inserted at 0" for record 4 fill one entry. A text that
  // matches no case is ignored and opens nothing.
  void record_line(int n, std::string_view what) {
    int number = 0;
    if (what == "frequency change" || what == "new service") entry(n).question = what;
    else if (what == "transponder retuned") entry(n).retuned = true;
    else if (what == "frequency change applied") entry(n).outcome = "applied";
    else if (what == "skipped by the user" || what == "already present" || what == "other satellite" || what == "not written")
      entry(n).outcome = what;
    else if (what.starts_with("inserted at ") && (what.remove_prefix(12), read_number(what, number)))
      decided(n, "inserted", number);
    else if (what.starts_with("replaced ") && (what.remove_prefix(9), read_number(what, number)))
      decided(n, "replaced", number);
  }

  void decided(int n, const char* outcome, int index) {
    RecordOutcome& o = entry(n);
    o.outcome = outcome;
    // The log counts from 0 and the outcome from 1: "inserted at 0" is stored as 1.
    o.number = index + 1;
  }

  // "12.dat is damaged (short) and is skipped" names the file; "12 is damaged and skipped" the number.
  void damaged_line(int n, std::string_view rest) {
    if (rest.starts_with(".dat is damaged (")) {
      rest.remove_prefix(17);
      // The reason is kept by number until the line that reports the record itself as damaged
      // arrives. No entry is opened here.
      reasons_[n] = std::string(rest.substr(0, rest.find(')')));
    } else if (rest.starts_with(" is damaged")) {
      RecordOutcome& o = entry(n);
      o.outcome = "damaged";
      // Without an earlier reason line this yields an empty text, and outcome_words() then leaves
      // out the brackets.
      o.reason = reasons_[n];
      o.service.clear();
      o.type.clear();
    }
  }

  fs::path importFolder_;
  std::vector<RecordOutcome> outcomes_;
  std::map<int, std::string> reasons_;
};

std::string outcome_words(const RecordOutcome& o) {
  std::string words = o.outcome;
  if (o.outcome == "inserted") words = "inserted at " + std::to_string(o.number);
  if (o.outcome == "replaced") words = "replaced " + std::to_string(o.number);
  if (o.outcome == "applied") words = o.retuned ? "applied (transponder retuned)" : "applied";
  if (o.outcome == "damaged" && !o.reason.empty()) words += " (" + o.reason + ")";
  return words;
}

}  // namespace

std::vector<RecordOutcome> record_outcomes(const std::string& log, const fs::path& importFolder) {
  Reader reader(importFolder);
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    // The texts are compared whole, so a CR left at the end would keep "new service" from
    // matching.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    reader.line(line_text(line));
  }
  return reader.finish();
}

std::string outcome_text(const std::vector<RecordOutcome>& outcomes) {
  std::string text;
  for (const auto& o : outcomes) {
    text += "record " + std::to_string(o.record) + ": " + outcome_words(o);
    if (!o.service.empty()) text += ": " + o.service + (o.type.empty() ? "" : " (" + o.type + ")");
    text += "\n";
  }
  return text;
}

nlohmann::json outcome_json(const std::vector<RecordOutcome>& outcomes) {
  // Starting from an array makes an empty list come out as [] and not as null.
  nlohmann::json list = nlohmann::json::array();
  for (const auto& o : outcomes)
    list.push_back({{"record", o.record}, {"outcome", o.outcome}, {"number", o.number}, {"question", o.question},
                    {"retuned", o.retuned}, {"service", o.service}, {"type", o.type}, {"reason", o.reason},
                    {"text", outcome_words(o)}});
  return list;
}

}  // namespace rcvemu::scenario
