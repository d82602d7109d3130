// Running a scenario's runs one after the other and reporting their expectations.

#include "scenario_run.h"

#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "expectations_check.h"
#include "firmware/firmware.h"
#include "record_outcomes.h"
#include "run_driver.h"
#include "scenario_records.h"
#include "service_process.h"
#include "station_disk.h"

namespace rcvemu::scenario {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A receiver that keeps its disk and channel list from one run to the next.
struct Station {
  // Set by prepare_station on the station's first run and then left alone, so later runs find the
  // files that earlier ones wrote.
  fs::path disk;
  json image;  // null until its first run
};

// How far into a damaged archive the copy is cut: past the first entries, short of the end.
constexpr double kDamagedShare = 0.5;

void write_text(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

bool read_image_file(const fs::path& file, json& image, std::string& error) {
  std::ifstream in(file);
  if (!in) return error = "cannot read the receiver image " + file.string(), false;
  image = json::parse(in, nullptr, false);
  if (image.is_discarded()) return error = file.string() + ": is not valid JSON", false;
  return true;
}

// Index 0 and "Old list" give "run-1-Old-list". The number keeps folders apart when two names turn
// into the same label.
std::string run_folder_name(std::size_t index, const std::string& name) {
  std::string label;
  // isalnum is undefined for negative values, which a plain char can hold for non-ASCII bytes.
  for (const char c : name) label += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
  return "run-" + std::to_string(index + 1) + "-" + label;
}

// Holds what outlives a single run: the service, its address and the stations. run() starts the
// service first, since each run hands url_ to the receiver, then takes the runs in order, because
// a station's later run starts from the state its earlier one left.
class ScenarioRunner {
 public:
  ScenarioRunner(const Scenario& scenario, const Environment& environment, const fs::path& out, std::ostream& report)
      : scenario_(scenario), environment_(environment), out_(out), report_(report), names_(reference_folder()) {}

  int run() {
    report_ << "scenario " << scenario_.name << (scenario_.description.empty() ? "" : ": " + scenario_.description)
            << "\n";
    std::error_code code;
    fs::remove_all(service_folder(), code);  // a database left by an earlier run would keep old records
    fs::remove_all(out_ / "stations", code);
    std::string error;
    if (!start_service(error)) return report_ << "  cannot run: " << error << "\n", -1;
    int failed = 0, total = 0;
    for (std::size_t i = 0; i < scenario_.runs.size(); ++i) {
      const int runFailed = run_one(i, total);
      // A run that could not be prepared ends the scenario at once; the runs after it and the
      // summary are left out.
      if (runFailed < 0) return -1;
      failed += runFailed;
    }
    report_ << "scenario " << scenario_.name << ": " << total - failed << " of " << total << " expectations met"
            << (failed ? "; FAILED" : "") << "\n";
    return failed;
  }

 private:
  fs::path reference_folder() const { return environment_.sourceDir / "scenarios" / "screens"; }
  fs::path service_folder() const { return out_ / "channel-service"; }
  fs::path database() const { return service_folder() / "channels.db"; }

  bool start_service(std::string& error) {
    const ServiceMode mode = scenario_.service.mode;
    // No process is started, so service_ stays null and open_submissions has no count to give.
    if (mode == ServiceMode::down) return url_ = unused_loopback_url(), true;
    // Comes before the start because the service is seeded from this folder, and because it
    // creates the service folder that the log file is opened in.
    const std::string problem = write_record_folder(scenario_.service.records, service_folder() / "records");
    if (!problem.empty()) return error = problem, false;
    service_ = std::make_unique<ServiceProcess>();
    if (!service_->start(environment_.channelService, database(), service_folder() / "records",
                         service_folder() / "service.log", error))
      return false;
    url_ = service_->url();
    // The real service must be up first, since the archive to cut is fetched from it. It keeps
    // running, so keeper steps and submission counts still have their database while the plug-in
    // gets the other address.
    if (mode == ServiceMode::damaged) return start_damaged_archive(error);
    return true;
  }

  // Serves the first half of the real archive: gzip and tar stop in the middle of an entry.
  bool start_damaged_archive(std::string& error) {
    const std::string archive = fetch_archive(url_);
    if (archive.empty()) return error = "cannot fetch the archive from the channel service", false;
    // The cast rounds down: an archive of 1001 bytes is cut to 500.
    damaged_ = std::make_unique<StaticArchiveServer>(archive.substr(0, static_cast<std::size_t>(archive.size() * kDamagedShare)));
    if (!damaged_->ok()) return error = "cannot start the server of the damaged archive", false;
    url_ = damaged_->url();
    return true;
  }

  void run_keeper(const Run& run) {
    for (const KeeperStep& step : run.keeper) {
      std::string output;
      // Works on the database file through the service's own binary, not over url_, so it does not
      // depend on which address the plug-in is given.
      const int status = run_program({environment_.channelService.string(), step.command, "--db", database().string(),
                                      std::to_string(step.submission)},
                                     output);
      // Success shows just the first line of the output, failure shows it whole. A failed step
      // neither stops the run nor counts as an unmet expectation.
      report_ << "  keeper: " << step.command << " " << step.submission << ": "
              << (status == 0 ? output.substr(0, output.find('\n')) : "failed: " + output) << "\n";
    }
  }

  // Asks the service's binary for the list and counts it. No value means the count is unknown,
  // which differs from 0, an empty list.
  std::optional<int> open_submissions() {
    if (!service_) return std::nullopt;
    std::string output;
    if (run_program({environment_.channelService.string(), "submissions", "--db", database().string(), "--json"},
                    output) != 0)
      return std::nullopt;
    // output holds stderr too, so a message printed there makes the parse fail and the count
    // unknown.
    const json pending = json::parse(output, nullptr, false);
    if (!pending.is_array()) return std::nullopt;
    return static_cast<int>(pending.size());
  }

  bool prepare_station(const Run& run, Station& station, std::string& error) {
    // A non-null image marks a station that has already been set up. For its later runs the run's
    // own disk and receiver choices are not looked at.
    if (!station.image.is_null()) return true;
    station.disk = out_ / "stations" / run.station / "disk";
    std::error_code code;
    fs::remove_all(station.disk, code);
    error = prepare_disk(station.disk, run.disk, environment_);
    if (!error.empty()) return false;
    return read_image_file(run.receiver.value_or(scenario_.receiver), station.image, error);
  }

  bool load_firmware(const Station& station, json& before, std::string& error) {
    if (!firmware::load_image_json(station.image, error)) return error = "receiver image: " + error, false;
    // The baseline is a dump, not the file's JSON, so that before and after come from the same
    // writer.
    before = firmware::dump_image();
    return true;
  }

  // The receiver lives only for this call, so its console is copied out before the return.
  // Playback and recordings are set before the plug-in starts, so they are in place from its first
  // step.
  RunObservation play(const Run& run, const Station& station, const fs::path& folder, std::string& console) {
    ReceiverConfig config;
    config.disk = station.disk;
    config.boot = run.boot;
    config.channelServiceUrl = url_;
    Receiver receiver(config);
    receiver.set_playback(run.playback);
    for (const uint8_t slot : run.recordings) receiver.set_recording(slot, true);
    RunObservation observation;
    if (receiver.start_plugin(environment_.plugin)) observation = drive_run(receiver, run, names_, folder / "screens");
    else observation.stop = to_string(receiver.stop_reason());
    console = receiver.console();
    return observation;
  }

  int run_one(std::size_t index, int& total) {
    const Run& run = scenario_.runs[index];
    const fs::path folder = scenario_.runs.size() == 1 ? out_ : out_ / run_folder_name(index, run.name);
    std::error_code code;
    fs::create_directories(folder / "screens", code);
    run_keeper(run);
    // The first use of a name creates a Station with a null image, which is what prepare_station
    // tests.
    Station& station = stations_[run.station];
    RunResult result;
    std::string error;
    report_ << "  run " << index + 1 << " \"" << run.name << "\" (station " << run.station << ")\n";
    // The chain stops at the first step that fails, with its message in error. The disk must be
    // prepared before settings and files are written to it, and both are written on every run,
    // also for a station kept from before.
    if (!prepare_station(run, station, error) || !(error = write_settings(station.disk, run.settings)).empty() ||
        !(error = write_disk_files(station.disk, run.files)).empty() || !load_firmware(station, result.before, error)) {
      report_ << "    cannot run: " << error << "\n";
      firmware::reset();
      return -1;
    }
    const std::size_t logBefore = read_log(station.disk).size();  // the station's log goes on over runs
    const RunObservation observation = play(run, station, folder, result.console);
    // Taken before the reset, while the firmware still holds what the run left.
    result.after = firmware::dump_image();
    firmware::reset();
    // The station's next run loads this, which is how channel-list changes carry over.
    station.image = result.after;
    collect(run, station, observation, result);
    save_outputs(folder, station, result, observation);
    // With 800 bytes before and 1000 now, the last 200 belong to this run. A log that got shorter
    // is no longer a continuation, so it is taken whole.
    const std::string walkLog = result.log.size() >= logBefore ? result.log.substr(logBefore) : result.log;
    write_text(folder / "outcomes.txt", outcome_text(record_outcomes(walkLog, program_folder(station.disk) / "Import")));
    return report_run(folder, run, observation, result, total);
  }

  void collect(const Run&, const Station& station, const RunObservation& observation, RunResult& result) {
    result.log = read_log(station.disk);
    for (const auto& screen : observation.screens) result.screens.push_back(screen.name);
    result.stop = observation.stop;
    result.poweredDown = observation.poweredDown;
    result.settings = read_settings(station.disk);
    result.importFiles = import_file_count(station.disk);
    result.openSubmissions = open_submissions();
  }

  void save_outputs(const fs::path& folder, const Station& station, const RunResult& result,
                    const RunObservation& observation) {
    write_text(folder / "Listwarden.log", result.log);
    write_text(folder / "console.txt", result.console);
    write_text(folder / "receiver-before.json", result.before.dump(2) + "\n");
    write_text(folder / "receiver-after.json", result.after.dump(2) + "\n");
    std::error_code code;
    fs::copy_file(program_folder(station.disk) / "Listwarden.ini", folder / "Listwarden.ini",
                  fs::copy_options::overwrite_existing, code);
    std::string screens;
    for (const auto& s : observation.screens)
      screens += std::to_string(s.tick) + " " + s.name + " " + s.picture.filename().string() + "\n";
    write_text(folder / "screens.txt", screens);
    std::string keys;
    for (const auto& k : observation.pressed) keys += k + "\n";
    write_text(folder / "keys.txt", keys);
  }

  int report_run(const fs::path& folder, const Run& run, const RunObservation& observation, const RunResult& result,
                 int& total) {
    report_ << "    ended: " << observation.stop << ", " << observation.screens.size() << " screen changes, output in "
            << folder.string() << "\n";
    std::vector<Outcome> outcomes;
    try {
      outcomes = check_run(run.expect, result);
    } catch (const json::exception& e) {
      // check_run threw before giving its list, so this one failed outcome stands for the run's
      // whole set and adds 1 to total.
      outcomes.push_back({false, "the channel-list expectation", std::string("cannot be checked: ") + e.what()});
    }
    int failed = 0;
    for (const auto& o : outcomes) {
      report_ << (o.met ? "    ok      " : "    FAILED  ") << o.what << "\n";
      if (!o.met) report_ << "            " << o.detail << "\n", ++failed;
    }
    total += static_cast<int>(outcomes.size());
    return failed;
  }

  const Scenario& scenario_;
  const Environment& environment_;
  fs::path out_;
  std::ostream& report_;
  // Built with reference_folder(), which reads environment_, so it must stay declared after that
  // member.
  ScreenNames names_;
  std::unique_ptr<ServiceProcess> service_;
  std::unique_ptr<StaticArchiveServer> damaged_;
  std::string url_;
  // Keyed by station name: runs that name the same station share a disk and a channel list.
  std::map<std::string, Station> stations_;
};

}  // namespace

int run_scenario(const Scenario& scenario, const Environment& environment, const fs::path& outFolder,
                 std::ostream& report) {
  std::error_code code;
  fs::create_directories(outFolder, code);
  if (code) return report << "cannot create " << outFolder.string() << ": " << code.message() << "\n", -1;
  // The runner is a temporary, so the service and the archive server stop before this function
  // returns.
  return ScenarioRunner(scenario, environment, outFolder, report).run();
}

}  // namespace rcvemu::scenario
