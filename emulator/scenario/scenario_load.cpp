// Reading a scenario file into its runs, records and expectations.

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "scenario.h"
#include "scenario_records.h"

namespace rcvemu::scenario {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A faulty field: its path in the file and what is wrong with it.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Ends the reading from any depth; load_scenario() catches the exception and puts the file's name
// in front. Because it never returns, the readers below need no fallback value after it.
[[noreturn]] void fail(const std::string& path, const std::string& what) { throw FieldError(path + ": " + what); }

// Null means that the key is absent. A key written as JSON null gives a pointer to that null,
// which text(), flag() and count() then refuse.
const json* member(const json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string text(const json& value, const std::string& path) {
  if (!value.is_string()) fail(path, "must be a text");
  return value.get<std::string>();
}

// A count within its stated limit; a number past it is refused before anything is made of it.
uint32_t count(const json& value, const std::string& path, uint32_t limit) {
  // Refuses negative numbers and fractions, and also 5.0, which JSON parsing stores as a
  // floating-point number.
  if (!value.is_number_unsigned()) fail(path, "must be a number from 0 up");
  // Compared in 64 bits before narrowing: 4294967297 would otherwise turn into 1 and pass.
  if (value.get<uint64_t>() > limit) fail(path, "must be at most " + std::to_string(limit));
  return value.get<uint32_t>();
}

// A list of at most `limit` entries.
const json& bounded_list(const json& value, const std::string& path, std::size_t limit, const char* what) {
  // Returns its argument by reference, so a caller can loop over the result directly as long as
  // the JSON value lives.
  if (!value.is_array()) fail(path, std::string("must be a list of ") + what);
  if (value.size() > limit) fail(path, "holds " + std::to_string(value.size()) + " entries, at most " + std::to_string(limit));
  return value;
}

bool flag(const json& value, const std::string& path) {
  if (!value.is_boolean()) fail(path, "must be true or false");
  return value.get<bool>();
}

std::vector<std::string> texts(const json* list, const std::string& path) {
  std::vector<std::string> out;
  // Accepts the null pointer that member() gives for an absent key, so an optional list needs no
  // test at the call.
  if (list == nullptr) return out;
  bounded_list(*list, path, kMaxScenarioListEntries, "texts");
  // The index goes into the path, so a fault reads like "runs[0].expect.log[2]: must be a text".
  for (std::size_t i = 0; i < list->size(); ++i) out.push_back(text((*list)[i], path + "[" + std::to_string(i) + "]"));
  return out;
}

// Called before the fields are read, so a misspelled key is reported instead of silently leaving a
// default in place. It also settles that the value is an object. "comment" is accepted in every
// object checked here, but not treated specially in settings, files or answers, whose keys are
// data.
void refuse_unknown(const json& object, const std::set<std::string>& known, const std::string& path) {
  if (!object.is_object()) fail(path, "must be an object");
  for (const auto& [key, value] : object.items())
    if (!known.contains(key) && key != "comment") fail(path + "." + key, "unknown field");
}

// A bundled name (receivers/NAME.json) or a file relative to the scenario's folder.
fs::path receiver_path(const std::string& name, const fs::path& base, const Environment& environment) {
  // A name with neither a slash nor ".json" is a bundled one: "satellite" gives
  // receivers/satellite.json in the source tree, while "own.json" is looked up beside the
  // scenario. An absolute path replaces the base folder when joined.
  if (name.find('/') == std::string::npos && name.find(".json") == std::string::npos)
    return environment.sourceDir / "receivers" / (name + ".json");
  return base / name;
}

BootReason boot_reason(const std::string& name, const std::string& path) {
  if (name == "user") return BootReason::user;
  if (name == "timer") return BootReason::timer;
  if (name == "manual") return BootReason::manual;
  fail(path, "must be \"user\", \"timer\" or \"manual\"");
}

FirmwareFile firmware_file(const std::string& name, const std::string& path) {
  if (name == "present") return FirmwareFile::present;
  if (name == "outdated") return FirmwareFile::outdated;
  if (name == "missing") return FirmwareFile::missing;
  fail(path, "must be \"present\", \"outdated\" or \"missing\"");
}

DiskSetup disk_setup(const json& disk, const std::string& path) {
  refuse_unknown(disk, {"logs", "firmwareFile", "wget", "busybox"}, path);
  // Starts with everything present, so a scenario names only what its disk lacks.
  DiskSetup out;
  if (const json* v = member(disk, "logs")) out.logs = flag(*v, path + ".logs");
  if (const json* v = member(disk, "wget")) out.wget = flag(*v, path + ".wget");
  if (const json* v = member(disk, "busybox")) out.busybox = flag(*v, path + ".busybox");
  if (const json* v = member(disk, "firmwareFile")) out.firmware = firmware_file(text(*v, path), path + ".firmwareFile");
  return out;
}

// Settings values: numbers or texts; "learn-mode code" stands for the build's code.
std::map<std::string, std::string> settings(const json& object, const std::string& path) {
  if (!object.is_object()) fail(path, "must be an object of keys and values");
  std::map<std::string, std::string> out;
  for (const auto& [key, value] : object.items()) {
    // Numbers become decimal text, so 5 and "5" give the same setting. Fractions and booleans are
    // refused.
    if (value.is_number_integer()) out[key] = std::to_string(value.get<long long>());
    else if (value.is_string() || value.is_null()) out[key] = value.is_null() ? "" : value.get<std::string>();
    else fail(path + "." + key, "must be a number, a text or null");
  }
  return out;
}

// Files put on the disk before a run; their paths stay below the disk's root.
std::map<std::string, std::string> disk_files(const json& object, const std::string& path) {
  if (!object.is_object()) fail(path, "must be an object of paths and contents");
  std::map<std::string, std::string> out;
  for (const auto& [name, content] : object.items()) {
    const fs::path file(name);
    // Tests whole path components: "a/../b" is refused although it would end below the root, while
    // "a..b" is accepted as an ordinary name.
    if (file.is_absolute() || name.empty() || std::any_of(file.begin(), file.end(), [](const fs::path& p) { return p == ".."; }))
      fail(path + "." + name, "must be a path below the disk's root, without \"..\"");
    out[name] = text(content, path + "." + name);
  }
  return out;
}

// Key-script lines, one step each ("3100 OK", "+20 DOWN", "4000 state 5 32").
std::vector<ScriptStep> key_steps(const json& lines, const std::string& path) {
  std::string joined;
  // The parser reads a stream of lines, so the list's texts are joined with a line break after
  // each.
  for (const auto& line : texts(&lines, path)) joined += line + "\n";
  std::istringstream script(joined);
  std::string error;
  auto steps = parse_key_script(script, error);
  // The parser's own message is passed on under the path of the whole list, not of a single entry.
  if (!steps) fail(path, error);
  return *steps;
}

std::vector<dword> answer_keys(const json& value, const std::string& path) {
  std::vector<dword> out;
  // A single key may stand without a list: "OK" means the same as ["OK"]. Several keys are used in
  // turn, one for each appearance of the screen.
  for (const auto& name : value.is_string() ? std::vector<std::string>{value.get<std::string>()} : texts(&value, path)) {
    const auto code = key_code(name);
    if (!code) fail(path, "unknown key \"" + name + "\"");
    out.push_back(*code);
  }
  return out;
}

std::map<std::string, std::vector<dword>> answers(const json& object, const std::string& path) {
  if (!object.is_object()) fail(path, "must be an object of screens and keys");
  std::map<std::string, std::vector<dword>> out;
  // An empty list is accepted here; the driver then treats the screen as one without an answer.
  for (const auto& [screen, keys] : object.items()) out[screen] = answer_keys(keys, path + "." + screen);
  return out;
}

// Reads entries such as {"publish": 3}, which becomes the command "publish" with number 3. An
// entry without a command adds no step.
std::vector<KeeperStep> keeper(const json& list, const std::string& path) {
  bounded_list(list, path, kMaxScenarioListEntries, "steps");
  std::vector<KeeperStep> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = path + "[" + std::to_string(i) + "]";
    refuse_unknown(list[i], {"publish", "reject", "withdraw"}, at);
    // An entry with several commands yields them in this fixed order, not in the order written, so
    // steps whose order matters need entries of their own. The limit of 1000000 keeps the cast to
    // int within range.
    for (const char* command : {"publish", "reject", "withdraw"})
      if (const json* v = member(list[i], command)) out.push_back({command, static_cast<int>(count(*v, at + "." + command, kMaxScenarioNumber))});
  }
  return out;
}

Expectations expectations(const json& expect, const std::string& path) {
  refuse_unknown(expect, {"log", "logAbsent", "console", "consoleAbsent", "screens", "screensAbsent", "stop",
                          "poweredDown", "settings", "importFiles", "channelList", "openSubmissions"}, path);
  // The optional members stay unset unless the file names them, which separates "importFiles": 0,
  // a check for no files, from no check at all.
  Expectations out;
  out.logContains = texts(member(expect, "log"), path + ".log");
  out.logAbsent = texts(member(expect, "logAbsent"), path + ".logAbsent");
  out.consoleContains = texts(member(expect, "console"), path + ".console");
  out.consoleAbsent = texts(member(expect, "consoleAbsent"), path + ".consoleAbsent");
  out.screens = texts(member(expect, "screens"), path + ".screens");
  out.screensAbsent = texts(member(expect, "screensAbsent"), path + ".screensAbsent");
  if (const json* v = member(expect, "stop")) out.stop = text(*v, path + ".stop");
  if (const json* v = member(expect, "poweredDown")) out.poweredDown = flag(*v, path + ".poweredDown");
  if (const json* v = member(expect, "settings")) out.settings = settings(*v, path + ".settings");
  if (const json* v = member(expect, "importFiles")) out.importFiles = static_cast<int>(count(*v, path + ".importFiles", kMaxScenarioNumber));
  // Copied as it stands, without a look at its form. Left out, it stays null and is not checked.
  if (const json* v = member(expect, "channelList")) out.channelList = *v;
  if (const json* v = member(expect, "openSubmissions"))
    out.openSubmissions = static_cast<int>(count(*v, path + ".openSubmissions", kMaxScenarioNumber));
  return out;
}

// Options that are left out keep the defaults of Run, such as a user start, 12000 ticks and an
// answer delay of 50.
void run_options(const json& run, const std::string& path, Run& out) {
  if (const json* v = member(run, "boot")) out.boot = boot_reason(text(*v, path), path + ".boot");
  if (const json* v = member(run, "playback")) out.playback = flag(*v, path + ".playback");
  // Slots are numbered from 0, so with eight slots the highest accepted number is 7. The list
  // length is limited separately, and repeated numbers are kept.
  if (const json* v = member(run, "recordings"))
    for (const json& slot : bounded_list(*v, path + ".recordings", kRecordingSlots, "slots"))
      out.recordings.push_back(static_cast<uint8_t>(count(slot, path + ".recordings", kRecordingSlots - 1)));
  if (const json* v = member(run, "keys")) out.steps = key_steps(*v, path + ".keys");
  if (const json* v = member(run, "answers")) out.answers = answers(*v, path + ".answers");
  if (const json* v = member(run, "answerDelay")) out.answerDelay = count(*v, path + ".answerDelay", kMaxRunTicks);
  if (const json* v = member(run, "ticks")) out.ticks = count(*v, path + ".ticks", kMaxRunTicks);
}

Run run(const json& value, std::size_t index, const fs::path& base, const Environment& environment) {
  const std::string path = "runs[" + std::to_string(index) + "]";
  refuse_unknown(value, {"name", "station", "receiver", "disk", "settings", "files", "boot", "playback", "recordings", "keys",
                         "answers", "answerDelay", "ticks", "keeper", "expect"}, path);
  Run out;
  // Reading value["name"] needs the test before it, since a constant JSON object must not be
  // indexed with a missing key. The default name counts from 1: index 0 gives "run 1".
  out.name = member(value, "name") ? text(value["name"], path + ".name") : "run " + std::to_string(index + 1);
  if (const json* v = member(value, "station")) out.station = text(*v, path + ".station");
  if (const json* v = member(value, "receiver")) out.receiver = receiver_path(text(*v, path), base, environment);
  if (const json* v = member(value, "disk")) out.disk = disk_setup(*v, path + ".disk");
  if (const json* v = member(value, "settings")) out.settings = settings(*v, path + ".settings");
  if (const json* v = member(value, "files")) out.files = disk_files(*v, path + ".files");
  // Without this key the list stays empty and nothing is done to the service's records before the
  // run.
  if (const json* v = member(value, "keeper")) out.keeper = keeper(*v, path + ".keeper");
  if (const json* v = member(value, "expect")) out.expect = expectations(*v, path + ".expect");
  run_options(value, path, out);
  return out;
}

ChannelService service(const json& value, const fs::path& base, const Environment& environment) {
  refuse_unknown(value, {"mode", "records"}, "channelService");
  ChannelService out;
  // Naming a channel service at all means a running one unless the mode says otherwise. A scenario
  // without the object keeps the struct's own default, down.
  out.mode = ServiceMode::running;
  if (const json* v = member(value, "mode")) {
    const std::string mode = text(*v, "channelService.mode");
    if (mode == "down") out.mode = ServiceMode::down;
    else if (mode == "damaged archive") out.mode = ServiceMode::damaged;
    else if (mode != "running") fail("channelService.mode", "must be \"running\", \"down\" or \"damaged archive\"");
  }
  std::string error;
  if (const json* v = member(value, "records"))
    if (!collect_records(*v, base, environment.sourceDir, out.records, error)) fail("channelService.records", error);
  return out;
}

Scenario scenario(const json& value, const fs::path& file, const Environment& environment) {
  refuse_unknown(value, {"description", "receiver", "channelService", "runs"}, "scenario");
  // Relative receiver and record names are resolved against the scenario file's folder, not the
  // working directory.
  const fs::path base = file.parent_path();
  Scenario out;
  // The name comes from the file, not from a field: "first-start.json" is called "first-start".
  out.name = file.stem().string();
  if (const json* v = member(value, "description")) out.description = text(*v, "description");
  out.receiver = receiver_path(member(value, "receiver") ? text(value["receiver"], "receiver") : "satellite", base,
                               environment);
  if (const json* v = member(value, "channelService")) out.service = service(*v, base, environment);
  const json* runs = member(value, "runs");
  // Handles a missing key, a wrong type and an empty list with one message; the call below then
  // adds only the upper limit.
  if (runs == nullptr || !runs->is_array() || runs->empty()) fail("runs", "must be a list of at least one run");
  bounded_list(*runs, "runs", kMaxScenarioRuns, "runs");
  for (std::size_t i = 0; i < runs->size(); ++i)
    out.runs.push_back(run((*runs)[i], i, base, environment));
  return out;
}

}  // namespace

bool load_scenario(const fs::path& file, const Environment& environment, Scenario& out, std::string& error) {
  std::ifstream in(file);
  if (!in) return error = file.string() + ": cannot be read", false;
  // The last argument turns parse exceptions off, so bad JSON gives a discarded value, which is
  // tested next.
  const json value = json::parse(in, nullptr, false);
  if (value.is_discarded()) return error = file.string() + ": is not valid JSON", false;
  try {
    // Assigned only after the whole file has been read, so out keeps its earlier content when a
    // field is faulty.
    out = scenario(value, file, environment);
    return true;
  } catch (const FieldError& e) {
    error = file.string() + ": " + e.what();
  } catch (const json::exception& e) {
    error = file.string() + ": " + e.what();
  }
  return false;
}

}  // namespace rcvemu::scenario
