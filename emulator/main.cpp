// rcvemu: runs a plug-in in the emulated receiver until it ends, the receiver powers down or the
// virtual time limit is reached, then prints the console, why it stopped and the final tick.
// Messages and errors go to standard error; the run's own output to standard output.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <new>
#include <thread>

#include "command_line.h"
#include "firmware/firmware.h"
#include "key_script.h"
#include "osd/osd.h"
#include "program_info.h"
#include "receiver.h"
#include "receiver_output.h"
#include "scenario/record_outcomes.h"
#include "scenario/scenario.h"
#include "scenario/scenario_run.h"
#include "scenario/screen_names.h"
#include "scenario/station_disk.h"
#include "terminal_keys.h"
#include "web/web_command.h"

namespace {

using namespace rcvemu;

int make_disk(const CommandOptions& options) {
  std::string notes;
  const std::string problem = make_default_disk(options.makeDisk, options.diskOptions, &notes);
  std::cerr << notes;
  if (!problem.empty()) {
    std::cerr << "rcvemu: " << problem << "\n";
    return 1;
  }
  std::cout << "disk ready in " << options.makeDisk.string() << "\n";
  return 0;
}

bool load_keys(const CommandOptions& options, std::vector<ScriptStep>& steps) {
  if (options.keys.empty()) return true;
  std::ifstream in(options.keys);
  if (!in) {
    std::cerr << "rcvemu: cannot read the key script " << options.keys.string() << "\n";
    return false;
  }
  std::string error;
  auto parsed = parse_key_script(in, error);
  if (!parsed) {
    std::cerr << "rcvemu: " << options.keys.string() << ": " << error << "\n";
    return false;
  }
  steps = std::move(*parsed);
  return true;
}

// A PNG of the screen after every change, named by sequence and tick.
class Screenshots {
 public:
  Screenshots(const std::filesystem::path& folder, const Receiver& receiver) : folder_(folder), receiver_(receiver) {}

  // True when the screen changed since the last call (a screenshot is then written when asked for).
  bool capture() {
    if (osd::generation() == seen_) return false;
    seen_ = osd::generation();
    if (folder_.empty()) return true;
    char name[64];
    std::snprintf(name, sizeof name, "screen-%04u-tick-%u.png", ++count_, static_cast<unsigned>(receiver_.tick()));
    last_ = name;
    std::string error;
    if (!osd::write_png(folder_ / name, error)) std::cerr << "rcvemu: screenshot " << name << ": " << error << "\n";
    return true;
  }
  const std::string& last() const { return last_; }

 private:
  std::filesystem::path folder_;
  const Receiver& receiver_;
  uint64_t seen_ = 0;
  unsigned count_ = 0;
  std::string last_;
};

void apply(Receiver& receiver, const ScriptStep& step) {
  if (step.kind == ScriptStep::Kind::state)
    receiver.set_state(step.state, step.subState);
  else
    receiver.press(step.key);
}

// Runs the script's steps at their ticks, then idles to the time limit.
bool run(Receiver& receiver, const std::vector<ScriptStep>& steps, uint32_t limit, Screenshots& screenshots) {
  const dword start = receiver.tick();
  const auto reached = [&](dword at) {
    screenshots.capture();
    return receiver.tick() >= at;
  };
  screenshots.capture();
  for (const auto& step : steps) {
    if (step.tick > limit) break;
    const dword at = start + step.tick;
    receiver.run_until([&] { return reached(at); }, at - receiver.tick());
    if (receiver.stopped()) break;
    apply(receiver, step);
  }
  const dword end = start + limit;
  if (!receiver.stopped() && receiver.tick() < end)
    receiver.run_until([&] { return reached(end); }, end - receiver.tick());
  screenshots.capture();
  return receiver.stopped();
}

struct InteractiveEnd {
  bool ended = false;  // the plug-in ended or the receiver powered down
  bool quit = false;   // q was typed
};

// Keys from the terminal while the virtual clock runs at about ten times real time, until q, the
// plug-in's end or the time limit (none unless given); every change of the screen is named (and
// saved when screenshots are asked for), every key with its tick.
InteractiveEnd run_interactive(Receiver& receiver, TerminalKeys& keys, dword limit, Screenshots& screenshots) {
  const scenario::ScreenNames names(std::filesystem::path(RCVEMU_SOURCE_DIR) / "scenarios" / "screens");
  std::cerr << TerminalKeys::help();
  const dword start = receiver.tick();
  InteractiveEnd end;
  while (!receiver.stopped() && receiver.tick() - start < limit) {
    for (const TypedKey& typed : keys.poll()) {
      if (typed.quit) end.quit = true;
      if (end.quit || receiver.stopped()) break;
      std::cerr << "key " << typed.name << " at tick " << receiver.tick() << "\n";
      receiver.press(typed.key);
      if (screenshots.capture()) std::cerr << "screen: " << names.current() << " " << screenshots.last() << "\n";
    }
    if (end.quit) break;
    receiver.run_ticks(10);
    if (screenshots.capture()) std::cerr << "screen: " << names.current() << " " << screenshots.last() << "\n";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  end.ended = receiver.stopped();
  return end;
}

bool load_receiver(const CommandOptions& options) {
  std::string error;
  const auto image = options.receiver.empty() ? default_receiver_image() : options.receiver;
  if (firmware::load_image(image, error)) return true;
  std::cerr << "rcvemu: " << error << "\n";
  return false;
}

// Where the channel list went, on standard error; false when it could not be written.
bool save_receiver(const CommandOptions& options) {
  bool ok = true;
  const std::string said = save_receiver_output(options.receiver, options.receiverOut, ok);
  std::cerr << "rcvemu: " << said << "\n";
  return ok;
}

// The per-record outcomes of this run's walk (the log lines after `logBefore`).
bool write_outcomes(const CommandOptions& options, std::size_t logBefore) {
  if (options.outcomes.empty()) return true;
  const std::string log = scenario::read_log(options.disk);
  const auto outcomes = scenario::record_outcomes(log.size() >= logBefore ? log.substr(logBefore) : log,
                                                  scenario::program_folder(options.disk) / "Import");
  std::ofstream out(options.outcomes, std::ios::binary | std::ios::trunc);
  out << scenario::outcome_text(outcomes);
  if (out.flush()) return true;
  std::cerr << "rcvemu: cannot write the outcomes to " << options.outcomes.string() << "\n";
  return false;
}

// Refusals that need no receiver: the answer is exit status 2.
bool check_run_options(const CommandOptions& options) {
  if (!options.receiverOut.empty() && is_bundled_receiver(options.receiverOut)) {
    std::cerr << "rcvemu: --receiver-out " << options.receiverOut.string()
              << ": the bundled receivers are never overwritten; name another file\n";
    return false;
  }
  std::error_code error;
  if (!std::filesystem::is_directory(options.disk, error)) {
    std::cerr << "rcvemu: the disk folder " << options.disk.string() << " does not exist (make one with --make-disk)\n";
    return false;
  }
  return true;
}

int run_plugin(const CommandOptions& options) {
  if (!check_run_options(options)) return 2;
  std::optional<TerminalKeys> terminal;
  if (options.interactive) {
    terminal.emplace();
    if (!terminal->ok()) {
      std::cerr << "rcvemu: --interactive needs a terminal on standard input\n";
      return 2;
    }
  }
  if (!load_receiver(options)) return 2;
  std::vector<ScriptStep> steps;
  if (!load_keys(options, steps)) return 2;
  ReceiverConfig config;
  config.disk = options.disk;
  config.boot = options.boot;
  config.channelServiceUrl = options.channelService;
  config.idlePace = options.pace;
  const std::size_t logBefore = scenario::read_log(options.disk).size();
  Receiver receiver(config);
  const auto plugin = options.plugin.empty() ? std::filesystem::path(RCVEMU_DEFAULT_PLUGIN) : options.plugin;
  const bool loaded = receiver.start_plugin(plugin);
  std::error_code error;
  if (!options.screenshots.empty()) std::filesystem::create_directories(options.screenshots, error);
  Screenshots screenshots(options.screenshots, receiver);
  InteractiveEnd end;
  if (loaded && terminal) {
    const dword limit = options.ticksGiven ? options.ticks : std::numeric_limits<dword>::max();
    end = run_interactive(receiver, *terminal, limit, screenshots);
  } else if (loaded) {
    end.ended = run(receiver, steps, options.ticks, screenshots);
  }
  terminal.reset();  // the terminal as it was before the report
  const bool saved = save_receiver(options) & write_outcomes(options, logBefore);
  std::cout << receiver.console();
  if (!loaded) {
    std::cout << "stopped: " << to_string(receiver.stop_reason()) << "\n";
    return 1;
  }
  const std::string why = end.ended ? to_string(receiver.stop_reason()) : end.quit ? "quit by the user" : "time limit";
  std::cout << "stopped: " << why << "\n"
            << "final tick: " << receiver.tick() << "\n";
  return saved ? 0 : 1;
}

int run_scenario_file(const CommandOptions& options) {
  scenario::Environment environment;
  environment.plugin = options.plugin.empty() ? std::filesystem::path(RCVEMU_DEFAULT_PLUGIN) : options.plugin;
  environment.channelService = RCVEMU_CHANNELSERVICE;
  environment.sourceDir = RCVEMU_SOURCE_DIR;
  environment.firmwareFile = std::filesystem::path(RCVEMU_BINARY_DIR) / "receivers" / "FirmwareQMX.dat";
  scenario::Scenario loaded;
  std::string error;
  if (!scenario::load_scenario(options.scenario, environment, loaded, error)) {
    std::cerr << "rcvemu: " << error << "\n";
    return 2;
  }
  const auto out = options.out.empty() ? std::filesystem::temp_directory_path() / ("rcvemu-scenario-" + loaded.name)
                                       : options.out;
  std::cout << std::unitbuf;  // the report line by line, also when the plug-in crashes the emulator
  const int failed = scenario::run_scenario(loaded, environment, out, std::cout);
  return failed == 0 ? 0 : 1;
}

}  // namespace

int run_command(int argc, char** argv) {
  CommandOptions options;
  std::string error;
  if (!parse_command_line(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::cerr << "rcvemu: " << error << "\n" << command_usage();
    return 2;
  }
  if (options.help) {
    std::cout << command_usage();
    return std::cout.flush() ? 0 : 1;
  }
  if (options.version) {
    std::cout << listwarden_tools::version_text("rcvemu");
    return std::cout.flush() ? 0 : 1;
  }
  if (!options.makeDisk.empty()) return make_disk(options);
  if (!options.scenario.empty()) return run_scenario_file(options);
  if (options.web) return web::run_web_command(options, RCVEMU_DEFAULT_PLUGIN);
  return run_plugin(options);
}

// A request the machine cannot meet (memory) ends with a message, never with an uncaught exception.
int main(int argc, char** argv) {
  try {
    return run_command(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "rcvemu: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "rcvemu: " << e.what() << "\n";
  }
  return 1;
}
