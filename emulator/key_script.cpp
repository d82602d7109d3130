/*
 * Turns a text script into a list of timed steps, line by line. parse_key_script cuts comments,
 * skips blank lines and hands the rest to parse_step along with the previous step's tick, which
 * relative ticks build on. A tick below the previous one is refused, so the steps come out in
 * order. The first bad line ends the parse, and no steps are returned.
 */
#include "key_script.h"

#include <charconv>
#include <sstream>

#include "remote_keys.h"

namespace rcvemu {

namespace {

// The whole text must be decimal digits that fit a dword: "", "-1", "12x" and "4294967296" all
// give nullopt.
std::optional<dword> number(const std::string& text) {
  dword value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, problem] = std::from_chars(text.data(), end, value);
  if (problem != std::errc() || stop != end || text.empty()) return std::nullopt;
  return value;
}

std::optional<dword> step_tick(const std::string& field, dword previous) {
  if (field.size() > 1 && field[0] == '+') {
    const auto delta = number(field.substr(1));
    if (!delta) return std::nullopt;
    // After tick 100, "+20" gives 120. A sum that wraps around ends up below previous, and
    // parse_step then refuses it.
    return previous + *delta;
  }
  return number(field);
}

// One non-empty line without its comment; gives a message on failure.
std::string parse_step(const std::string& line, dword previous, ScriptStep& step) {
  std::istringstream fields(line);
  std::string tick, what, extra;
  fields >> tick >> what;
  const auto at = step_tick(tick, previous);
  if (!at) return "bad tick \"" + tick + "\"";
  if (*at < previous) return "tick " + std::to_string(*at) + " comes before the previous step";
  step.tick = *at;
  if (what == "state") {
    std::string state, subState;
    fields >> state >> subState;
    const auto s = number(state);
    const auto sub = number(subState);
    if (!s || !sub) return "\"state\" needs two numbers";
    step.kind = ScriptStep::Kind::state;
    step.state = *s;
    step.subState = *sub;
  } else {
    const auto key = key_code(what);
    if (!key) return what.empty() ? "missing key" : "unknown key \"" + what + "\"";
    step.key = *key;
  }
  if (fields >> extra) return "unexpected \"" + extra + "\"";
  return {};
}

}  // namespace

// A number is a code, so "5" stays code 5 and never means the remote's digit key.
std::optional<dword> key_code(const std::string& name) {
  if (const auto code = number(name)) return code;
  if (const RemoteKey* key = remote_key(name)) return key->code;
  return std::nullopt;
}

std::optional<std::vector<ScriptStep>> parse_key_script(std::istream& in, std::string& error) {
  std::vector<ScriptStep> steps;
  std::string line;
  dword previous = 0;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    // Without a "#", find returns npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    ScriptStep step;
    const std::string problem = parse_step(line, previous, step);
    if (!problem.empty()) {
      error = "line " + std::to_string(lineNumber) + ": " + problem;
      return std::nullopt;
    }
    previous = step.tick;
    steps.push_back(step);
  }
  return steps;
}

}  // namespace rcvemu
