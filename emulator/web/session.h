#ifndef RCVEMU_WEB_SESSION_H
#define RCVEMU_WEB_SESSION_H

// The receiver behind the page. Only the thread that calls run() touches the Receiver, the OSD and
// the firmware: HTTP threads post commands, which run between two slices of virtual time, and read
// what the session publishes in its Snapshot.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "receiver.h"
#include "scenario/screen_names.h"
#include "web/snapshot.h"
#include "web/web_server.h"

namespace rcvemu::web {

class Session {
 public:
  using Command = std::function<void(Session&)>;

  Session(const WebOptions& options, Snapshot& snapshot);
  // Keeps the channel list as the plug-in left it (receiver_output.h says where) and says so.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Thread-safe: the command runs on the session's thread before its next slice.
  void post(Command command);
  // Runs slices of virtual time and the posted commands until `stop` is set.
  void run(const std::atomic<bool>& stop);
  // One slice: posted commands, then the ticks due at the current speed, then publication.
  void run_slice();

  // Commands (session thread only).
  void boot(BootReason reason);  // a fresh receiver with the plug-in; the channel tables stay
  void press(uint32_t code);
  void set_state(uint32_t state, uint32_t subState);
  void set_speed(uint32_t factor);  // virtual ticks per real tick; 0 pauses the clock
  void advance_ticks(uint32_t ticks);  // runs this many ticks at once

 private:
  void drain_commands();
  uint32_t ticks_due();
  void publish(bool force);  // the screen at once; tables, files and status at most every 200 ms
  void publish_screen();
  void publish_tables(const nlohmann::json& dump, const nlohmann::json& now);
  nlohmann::json status() const;
  nlohmann::json outcomes() const;  // what the plug-in did with each record since its start

  WebOptions options_;
  Snapshot& snapshot_;
  std::mutex commandsMutex_;
  std::vector<Command> commands_;
  std::unique_ptr<Receiver> receiver_;
  BootReason bootReason_;
  uint32_t state_ = 0;
  uint32_t subState_ = 0;
  uint32_t speed_ = 1;
  double dueTicks_ = 0;
  std::chrono::steady_clock::time_point lastSlice_;
  std::chrono::steady_clock::time_point lastSlowPublish_;
  uint64_t publishedGeneration_ = ~uint64_t{0};
  std::string tablesSeen_;
  nlohmann::json baseline_;  // the tables as loaded
  nlohmann::json previous_;  // the tables at the last change
  std::string lastMessage_;
  std::size_t logAtBoot_ = 0;  // the log's length when the plug-in started: the walk's lines follow
  scenario::ScreenNames screenNames_;
  std::string screen_ = "none";  // what the screen shows, by its reference picture
};

}  // namespace rcvemu::web

#endif
