/*
 * Drives the emulated receiver on one thread in slices of about 10 ms. Each slice runs the posted
 * commands, converts the real time that has passed into ticks for the receiver, and publishes the
 * result to the Snapshot. The screen is sent when its generation changes; tables, files and status
 * follow at a slower pace, or at once after a command. The tables found at construction are the
 * baseline for later comparisons.
 */
#include "web/session.h"

#include <algorithm>
#include <thread>

#include <iostream>

#include "firmware/firmware.h"
#include "firmware/image_text.h"
#include "osd/osd.h"
#include "receiver_output.h"
#include "scenario/record_outcomes.h"
#include "scenario/station_disk.h"
#include "web/plugin_files.h"
#include "web/screen_png.h"
#include "web/table_view.h"

namespace rcvemu::web {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kSlice = std::chrono::milliseconds(10);
constexpr auto kSlowPublish = std::chrono::milliseconds(200);
// At speed 1 a 10 ms slice is worth one tick.
constexpr double kTicksPerSecond = 100.0;
// Ticks of one slice at most, so commands wait for no more than a short stretch of virtual time.
constexpr uint32_t kMaxSliceTicks = 500;

const char* boot_name(BootReason reason) {
  switch (reason) {
    case BootReason::timer: return "timer";
    case BootReason::manual: return "manual";
    case BootReason::user: break;
  }
  return "user";
}

}  // namespace

// Takes the current tables as both baseline and previous state, so the first publication marks no
// row as changed. Setting tablesSeen_ keeps the publish() below from sending the same tables
// again.
Session::Session(const WebOptions& options, Snapshot& snapshot)
    : options_(options),
      snapshot_(snapshot),
      bootReason_(options.boot),
      lastSlice_(Clock::now()),
      screenNames_(std::filesystem::path(RCVEMU_SOURCE_DIR) / "scenarios" / "screens") {
  const nlohmann::json dump = firmware::dump_image();
  baseline_ = previous_ = table_rows(dump);
  tablesSeen_ = baseline_.dump();
  publish_tables(dump, baseline_);
  publish(true);
}

Session::~Session() {
  // The receiver goes first, so the saved channel list includes whatever its teardown still
  // changes.
  receiver_.reset();
  if (!firmware::loaded()) return;
  bool ok = true;
  std::cerr << "rcvemu: " << save_receiver_output(options_.receiver, options_.receiverOut, ok) << "\n";
}

void Session::post(Command command) {
  std::lock_guard lock(commandsMutex_);
  commands_.push_back(std::move(command));
}

void Session::drain_commands() {
  std::vector<Command> pending;
  {
    std::lock_guard lock(commandsMutex_);
    // Commands run after the lock is released. A command may therefore post another, which waits
    // for the next drain; under the lock that would deadlock.
    pending.swap(commands_);
  }
  for (auto& command : pending) command(*this);
  // Forced, so the page sees a command's effect without waiting out the slow interval.
  if (!pending.empty()) publish(true);
}

void Session::run(const std::atomic<bool>& stop) {
  while (!stop) {
    const auto start = Clock::now();
    run_slice();
    // Returns at once when the slice took longer than kSlice. The stop flag is read only between
    // slices.
    std::this_thread::sleep_until(start + kSlice);
  }
}

uint32_t Session::ticks_due() {
  const auto now = Clock::now();
  const double seconds = std::chrono::duration<double>(now - lastSlice_).count();
  // Moved on even while paused or without a receiver, so that time is not caught up later.
  lastSlice_ = now;
  // A slice that took long (a shell command of the plug-in) is not made up for afterwards.
  dueTicks_ = std::min(dueTicks_ + seconds * kTicksPerSecond * speed_, double(kMaxSliceTicks));
  const auto whole = static_cast<uint32_t>(dueTicks_);
  // The fraction is carried over: 15 ms at speed 1 make 1.5 ticks, of which 1 runs now and 0.5
  // waits for the next slice.
  dueTicks_ -= whole;
  return whole;
}

void Session::run_slice() {
  drain_commands();
  const uint32_t due = ticks_due();
  if (receiver_ && !receiver_->stopped() && due > 0) receiver_->run_ticks(due);
  publish(false);
}

void Session::boot(BootReason reason) {
  receiver_.reset();  // one receiver per process: the old one goes first
  bootReason_ = reason;
  ReceiverConfig config;
  config.disk = options_.disk;
  config.boot = reason;
  config.channelServiceUrl = options_.channelService;
  config.idlePace = options_.pace;
  receiver_ = std::make_unique<Receiver>(config);
  // A new receiver knows nothing of the state chosen earlier, so it is handed over before the
  // plug-in starts.
  receiver_->set_state(state_, subState_);
  // Measured before the plug-in starts, so the lines it logs while starting already count as part
  // of this walk.
  logAtBoot_ = scenario::read_log(options_.disk).size();
  lastMessage_ = receiver_->start_plugin(options_.plugin) ? "plug-in started" : "the plug-in did not load";
  // The new screen may have the same generation number as the last one sent; this value makes
  // publish_screen() send it anyway.
  publishedGeneration_ = ~uint64_t{0};
}

void Session::press(uint32_t code) {
  if (receiver_ && !receiver_->stopped()) receiver_->press(code);
}

void Session::set_state(uint32_t state, uint32_t subState) {
  // Remembered as well as passed on, so a state set before the first boot or between boots still
  // applies.
  state_ = state;
  subState_ = subState;
  if (receiver_) receiver_->set_state(state, subState);
}

void Session::set_speed(uint32_t factor) { speed_ = factor; }

void Session::advance_ticks(uint32_t ticks) {
  // Runs the whole amount without the slice limit; other commands and publications wait until it
  // is done.
  if (receiver_ && !receiver_->stopped()) receiver_->run_ticks(ticks);
}

nlohmann::json Session::status() const {
  const bool booted = receiver_ != nullptr;
  return {{"booted", booted},
          {"bootReason", boot_name(bootReason_)},
          {"stopReason", booted ? to_string(receiver_->stop_reason()) : "not started"},
          {"poweredDown", booted && receiver_->powered_down()},
          {"tick", booted ? receiver_->tick() : 0},
          {"state", state_},
          {"subState", subState_},
          {"speed", speed_},
          {"windows", osd::live_regions().size()},
          {"screen", screen_},
          {"message", lastMessage_}};
}

void Session::publish_tables(const nlohmann::json& dump, const nlohmann::json& now) {
  // "changed" and "cells" compare with the baseline, "latest" with the tables last published, so
  // previous_ may only be replaced afterwards.
  const nlohmann::json message = {{"tables", now},
                                  {"changed", changed_rows(baseline_, now)},
                                  {"latest", changed_rows(previous_, now)},
                                  {"cells", row_changes(baseline_, now)}};
  snapshot_.publish_tables(message.dump());
  snapshot_.publish_image(firmware::image_text(dump));
  previous_ = now;
}

nlohmann::json Session::outcomes() const {
  if (!receiver_) return nlohmann::json::array();
  const std::string log = scenario::read_log(options_.disk);
  // With 1000 bytes at boot and 1200 now, the last 200 are the walk. A log shorter than at boot
  // must have been started afresh, so all of it counts.
  const std::string walk = log.size() >= logAtBoot_ ? log.substr(logAtBoot_) : log;
  return scenario::outcome_json(scenario::record_outcomes(walk, scenario::program_folder(options_.disk) / "Import"));
}

void Session::publish_screen() {
  // An unchanged generation saves composing and encoding the picture.
  if (osd::generation() == publishedGeneration_) return;
  publishedGeneration_ = osd::generation();
  // Must precede status(), which reads screen_.
  screen_ = screenNames_.current();
  // The status first, so that no reader sees the new frame with the old screen's name.
  snapshot_.publish_status(status());
  snapshot_.publish_frame(publishedGeneration_, screen_png());
}

void Session::publish(bool force) {
  publish_screen();
  const auto now = Clock::now();
  if (!force && now - lastSlowPublish_ < kSlowPublish) return;
  lastSlowPublish_ = now;
  const nlohmann::json dump = firmware::dump_image();
  const nlohmann::json tables = table_rows(dump);
  std::string text = tables.dump();
  // Comparing the text keeps the tables' version from rising when nothing in them changed.
  if (text != tablesSeen_) {
    publish_tables(dump, tables);
    tablesSeen_ = std::move(text);
  }
  nlohmann::json files = plugin_files(options_.disk, receiver_ ? receiver_->console() : std::string());
  files["outcomes"] = outcomes();
  snapshot_.publish_files(std::move(files));
  snapshot_.publish_status(status());
}

}  // namespace rcvemu::web
