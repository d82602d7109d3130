// Checking a run's log, console, screens, settings, end and channel list.

#include "expectations_check.h"

#include <algorithm>

#include "hostlib/latin1.h"
#include "station_disk.h"

namespace rcvemu::scenario {
namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The line of text holding position at, for showing near misses.
std::string lines_with(const std::string& text, const std::string& word) {
  std::string out;
  // The limit is tested before a line is added, so the last one may take the text past 400 bytes.
  // The search resumes one byte further on, so a line that holds the word twice is listed twice.
  for (std::size_t at = text.find(word); at != std::string::npos && out.size() < 400; at = text.find(word, at + 1)) {
    const std::size_t begin = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    // Stopping at \r as well keeps carriage returns out of the report. On a last line without an
    // end the count becomes huge, and substr() cuts it at the end of the text.
    out += "\n      " + text.substr(begin, text.find_first_of("\r\n", at) - begin);
  }
  return out;
}

// For a missing line: the lines that share its first word, so a changed number shows at once.
std::string near_misses(const std::string& text, const std::string& wanted) {
  // Without a space the whole text is the first word. For a missing "moved 12 services" this looks
  // up "moved" and shows "moved 11 services"; words under 4 bytes are skipped, as they would match
  // too many unrelated lines.
  const std::string first = wanted.substr(0, wanted.find(' '));
  const std::string near = first.size() >= 4 ? lines_with(text, first) : std::string();
  return near.empty() ? "not found" : "not found; similar lines:" + near;
}

void check_texts(const std::string& where, const std::string& text, const std::vector<std::string>& present,
                 const std::vector<std::string>& absent, bool latin1, std::vector<Outcome>& out) {
  for (const auto& wanted : present) {
    // The search compares bytes, so the wanted text must be in the encoding of the searched one.
    // The outcome still quotes it as the scenario wrote it.
    const std::string bytes = latin1 ? hostlib::utf8_to_latin1_replacing(wanted) : wanted;
    const bool met = text.find(bytes) != std::string::npos;
    out.push_back({met, where + " has " + quoted(wanted), met ? "" : near_misses(text, bytes)});
  }
  for (const auto& unwanted : absent) {
    const std::string bytes = latin1 ? hostlib::utf8_to_latin1_replacing(unwanted) : unwanted;
    const bool met = text.find(bytes) == std::string::npos;
    out.push_back({met, where + " lacks " + quoted(unwanted), met ? "" : "found:" + lines_with(text, bytes)});
  }
}

std::string listed(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
  return "[" + out + "]";
}

void check_screens(const Expectations& expect, const std::vector<std::string>& shown, std::vector<Outcome>& out) {
  if (!expect.screens.empty()) {
    std::size_t next = 0;
    // The expected screens must appear in this order, but others may come between. Expecting A, B
    // is met by A, C, B; with B, A the count stops at 1 and B is reported as missing.
    for (const auto& name : shown)
      if (next < expect.screens.size() && name == expect.screens[next]) ++next;
    const bool met = next == expect.screens.size();
    out.push_back({met, "screens shown in order " + listed(expect.screens),
                   met ? "" : "missing from " + quoted(expect.screens[next]) + " on; shown: " + listed(shown)});
  }
  for (const auto& name : expect.screensAbsent) {
    const bool met = std::find(shown.begin(), shown.end(), name) == shown.end();
    out.push_back({met, "screen " + quoted(name) + " never shown", met ? "" : "shown: " + listed(shown)});
  }
}

// The build's learn-mode code is compared but never shown.
void check_settings(const Expectations& expect, const RunResult& result, std::vector<Outcome>& out) {
  for (const auto& [key, value] : expect.settings) {
    // The scenario holds a placeholder in place of the code. The placeholder goes into the
    // outcome's text, and a mismatch says just "another value".
    const bool code = value == kLearnModeCodeText;
    const auto found = result.settings.find(key);
    // A missing key reads as an empty value, which is how an expectation with an empty value asks
    // for the setting to be absent.
    const std::string actual = found == result.settings.end() ? "" : found->second;
    const bool met = actual == (code ? std::string(RCVEMU_LEARN_MODE_CODE) : value);
    const std::string shown = code ? "another value" : key + "=" + actual;
    out.push_back({met, "settings " + key + (value.empty() ? " absent" : "=" + value),
                   met ? "" : found == result.settings.end() ? "no " + key + " line" : shown});
  }
}

template <typename T>
void check_value(const char* what, const std::optional<T>& expected, const T& actual, std::vector<Outcome>& out) {
  // An expectation the scenario doesn't give adds no outcome. Going through JSON lets one
  // comparison and one dump() serve each type passed in.
  if (!expected) return;
  nlohmann::json want = *expected, found = actual;
  out.push_back({want == found, std::string(what) + " " + want.dump(), want == found ? "" : "was " + found.dump()});
}

}  // namespace

std::vector<Outcome> check_run(const Expectations& expect, const RunResult& result) {
  std::vector<Outcome> out;
  // The log is searched as Latin-1, the console with the scenario's bytes as they are.
  check_texts("log", result.log, expect.logContains, expect.logAbsent, true, out);
  check_texts("console", result.console, expect.consoleContains, expect.consoleAbsent, false, out);
  check_screens(expect, result.screens, out);
  check_value("stop:", expect.stop, result.stop, out);
  check_value("powered down:", expect.poweredDown, result.poweredDown, out);
  check_settings(expect, result, out);
  check_value("record files in Import:", expect.importFiles, result.importFiles, out);
  // A run without a count is compared as -1, so expecting 0 isn't met by a count that was never
  // taken.
  if (expect.openSubmissions)
    check_value("open submissions:", expect.openSubmissions, result.openSubmissions.value_or(-1), out);
  // A null channelList means the scenario expects nothing of the list, and the two images are then
  // not looked at.
  if (!expect.channelList.is_null())
    for (auto& outcome : check_channel_list(expect.channelList, result.before, result.after)) out.push_back(outcome);
  return out;
}

}  // namespace rcvemu::scenario
