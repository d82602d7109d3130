// rcvemu: runs a plug-in in the emulated receiver until it ends, the receiver powers down or the
// virtual time limit is reached, then prints the console, why it stopped and the final tick.

#include <cstdio>
#include <fstream>
#include <iostream>

#include "command_line.h"
#include "key_script.h"
#include "osd/osd.h"
#include "receiver.h"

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

  void capture() {
    if (folder_.empty() || osd::generation() == seen_) return;
    seen_ = osd::generation();
    char name[64];
    std::snprintf(name, sizeof name, "screen-%04u-tick-%u.png", ++count_, static_cast<unsigned>(receiver_.tick()));
    std::string error;
    if (!osd::write_png(folder_ / name, error)) std::cerr << "rcvemu: screenshot " << name << ": " << error << "\n";
  }

 private:
  std::filesystem::path folder_;
  const Receiver& receiver_;
  uint64_t seen_ = 0;
  unsigned count_ = 0;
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

int run_plugin(const CommandOptions& options) {
  // The receiver images belong to the firmware module, which does not offer them to the command yet.
  if (!options.receiver.empty() || !options.receiverOut.empty()) {
    std::cerr << "rcvemu: --receiver and --receiver-out are not available in this build yet\n";
    return 2;
  }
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
  const bool ended = loaded && run(receiver, steps, options.ticks, screenshots);
  std::cout << receiver.console();
  if (!loaded) {
    std::cout << "stopped: " << to_string(receiver.stop_reason()) << "\n";
    return 1;
  }
  std::cout << "stopped: " << (ended ? to_string(receiver.stop_reason()) : "time limit") << "\n"
            << "final tick: " << receiver.tick() << "\n";
  return 0;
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
  return run_plugin(options);
}
