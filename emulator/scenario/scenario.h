#ifndef RCVEMU_SCENARIO_SCENARIO_H
#define RCVEMU_SCENARIO_SCENARIO_H

// A scenario: one or more runs of the plug-in on emulated receivers ("stations") that keep their
// disk and channel list from one run to the next, a channel service with its records, and what each
// run is expected to leave behind. Scenario files are JSON; docs/scenarios.md describes the form.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "key_script.h"
#include "receiver.h"

namespace rcvemu::scenario {

// What a scenario file may ask for at most; a file past a limit is refused with the limit named.
inline constexpr std::size_t kMaxScenarioRecords = 10000;     // update records, fillers included
inline constexpr std::size_t kMaxScenarioRuns = 100;
inline constexpr std::size_t kMaxScenarioListEntries = 10000;  // key lines, texts, keeper steps
inline constexpr uint32_t kMaxScenarioNumber = 1000000;        // submission ids, expected counts
inline constexpr uint32_t kRecordingSlots = 8;

// What stands behind the channel service's address.
enum class ServiceMode {
  running,  // the channelservice binary with the scenario's records
  down,     // an address on which nothing listens
  damaged   // a server that answers every archive request with a damaged archive
};

enum class FirmwareFile { present, outdated, missing };

struct ChannelService {
  ServiceMode mode = ServiceMode::down;  // without a service nothing answers
  // Update records in archive order, each as its readable JSON form.
  std::vector<nlohmann::json> records;
};

// A station's disk as its first run prepares it.
struct DiskSetup {
  bool logs = true;
  FirmwareFile firmware = FirmwareFile::present;
  bool wget = true;
  bool busybox = true;
};

// One step of the channel service's keeper between runs.
struct KeeperStep {
  std::string command;  // "publish", "reject" (a submission) or "withdraw" (a record)
  int submission = 0;   // the submission's id, or the record's number
};

// Expectations of one run; every member that is set is checked.
struct Expectations {
  std::vector<std::string> logContains, logAbsent;          // substrings of log lines (UTF-8)
  std::vector<std::string> consoleContains, consoleAbsent;  // substrings of the console
  std::vector<std::string> screens;        // in this order among the screens shown (e.g. "info 10")
  std::vector<std::string> screensAbsent;  // never shown
  std::optional<std::string> stop;         // "plug-in exit", "power-down", "time limit"
  std::optional<bool> poweredDown;
  std::map<std::string, std::string> settings;  // key -> value in Listwarden.ini; "" = key absent
  std::optional<int> importFiles;               // number of .dat files in the Import folder
  nlohmann::json channelList;                   // see channel_list_check.h; null = not checked
  std::optional<int> openSubmissions;           // submissions the keeper has not decided yet
};

struct Run {
  std::string name;
  std::string station = "main";
  std::optional<std::filesystem::path> receiver;  // image for the station's first run
  DiskSetup disk;                                 // used on the station's first run
  std::map<std::string, std::string> settings;    // written into Listwarden.ini before the run
  std::map<std::string, std::string> files;       // disk path (below the disk's root) -> content, before the run
  BootReason boot = BootReason::user;
  bool playback = false;
  std::vector<uint8_t> recordings;  // running recording slots
  std::vector<ScriptStep> steps;    // keys and states at ticks from the plug-in's start
  std::map<std::string, std::vector<dword>> answers;  // screen -> keys, pressed when it appears
  uint32_t answerDelay = 50;                          // ticks between a screen and its answer
  uint32_t ticks = 12000;
  std::vector<KeeperStep> keeper;  // before the run
  Expectations expect;
};

struct Scenario {
  std::string name;
  std::string description;
  std::filesystem::path receiver;  // default image of every station
  ChannelService service;
  std::vector<Run> runs;
};

// Where the runner finds what it needs from the build and the source tree.
struct Environment {
  std::filesystem::path plugin;          // listwarden.so
  std::filesystem::path channelService;  // the channelservice binary
  std::filesystem::path sourceDir;       // receivers/, channelservice/records/, scenarios/screens/
  std::filesystem::path firmwareFile;    // the generated FirmwareQMX.dat
};

// Reads a scenario file; false with a message naming the file and the faulty field.
bool load_scenario(const std::filesystem::path& file, const Environment& environment, Scenario& out,
                   std::string& error);

}  // namespace rcvemu::scenario

#endif
