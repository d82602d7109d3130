// rcvemu: runs a plug-in in the emulated receiver until it ends, the receiver powers down or the
// virtual time limit is reached, then prints the console, why it stopped and the final tick.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include "command_line.h"
#include "firmware/firmware.h"
#include "key_script.h"
#include "osd/osd.h"
#include "receiver.h"
#include "scenario/scenario.h"
#include "scenario/scenario_run.h"
#include "scenario/screen_names.h"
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

// Keys from the terminal while the virtual clock runs at about ten times real time; every change of
// the screen is named (and saved when screenshots are asked for).
bool run_interactive(Receiver& receiver, uint32_t limit, Screenshots& screenshots) {
  TerminalKeys keys;
  if (!keys.ok()) {
    std::cerr << "rcvemu: --interactive needs a terminal on stdin\n";
    return false;
  }
  const scenario::ScreenNames names(std::filesystem::path(RCVEMU_SOURCE_DIR) / "scenarios" / "screens");
  std::cerr << TerminalKeys::help();
  const dword end = receiver.tick() + limit;
  while (!receiver.stopped() && receiver.tick() < end) {
    if (const auto typed = keys.poll()) {
      if (typed->quit) break;
      std::cerr << "key " << typed->name << " at tick " << receiver.tick() << "\n";
      receiver.press(typed->key);
    }
    receiver.run_ticks(10);
    if (screenshots.capture()) std::cerr << "screen: " << names.current() << " " << screenshots.last() << "\n";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return receiver.stopped();
}

bool load_receiver(const CommandOptions& options) {
  if (options.receiver.empty()) return true;
  std::string error;
  if (firmware::load_image(options.receiver, error)) return true;
  std::cerr << "rcvemu: " << error << "\n";
  return false;
}

void save_receiver(const CommandOptions& options) {
  std::string error;
  if (!options.receiverOut.empty() && !firmware::save_image(options.receiverOut, error))
    std::cerr << "rcvemu: " << error << "\n";
}

int run_plugin(const CommandOptions& options) {
  if (!options.receiverOut.empty() && options.receiver.empty()) {
    std::cerr << "rcvemu: --receiver-out needs --receiver\n";
    return 2;
  }
  if (!load_receiver(options)) return 2;
  std::vector<ScriptStep> steps;
  if (!load_keys(options, steps)) return 2;
  std::error_code error;
  if (!std::filesystem::is_directory(options.disk, error)) {
    std::cerr << "rcvemu: the disk folder " << options.disk.string() << " does not exist (make one with --make-disk)\n";
    return 2;
  }
  ReceiverConfig config;
  config.disk = options.disk;
  config.boot = options.boot;
  config.channelServiceUrl = options.channelService;
  config.idlePace = options.pace;
  Receiver receiver(config);
  const auto plugin = options.plugin.empty() ? std::filesystem::path(RCVEMU_DEFAULT_PLUGIN) : options.plugin;
  const bool loaded = receiver.start_plugin(plugin);
  if (!options.screenshots.empty()) std::filesystem::create_directories(options.screenshots, error);
  Screenshots screenshots(options.screenshots, receiver);
  const bool ended = loaded && (options.interactive ? run_interactive(receiver, options.ticks, screenshots)
                                                   : run(receiver, steps, options.ticks, screenshots));
  save_receiver(options);
  std::cout << receiver.console();
  if (!loaded) {
    std::cout << "stopped: " << to_string(receiver.stop_reason()) << "\n";
    return 1;
  }
  std::cout << "stopped: " << (ended ? to_string(receiver.stop_reason()) : "time limit") << "\n"
            << "final tick: " << receiver.tick() << "\n";
  return 0;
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

int main(int argc, char** argv) {
  CommandOptions options;
  std::string error;
  if (!parse_command_line(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::cerr << "rcvemu: " << error << "\n" << command_usage();
    return 2;
  }
  if (options.help) {
    std::cout << command_usage();
    return 0;
  }
  if (!options.makeDisk.empty()) return make_disk(options);
  if (!options.scenario.empty()) return run_scenario_file(options);
  if (options.web) return web::run_web_command(options, RCVEMU_DEFAULT_PLUGIN);
  return run_plugin(options);
}
