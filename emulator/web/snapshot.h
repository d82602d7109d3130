#ifndef RCVEMU_WEB_SNAPSHOT_H
#define RCVEMU_WEB_SNAPSHOT_H

// What the receiver thread last published for the page: the screen as PNG, the channel tables,
// the plug-in's files and the receiver's status. HTTP threads read copies and wait for changes;
// every publication that changes something raises the sequence number.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace rcvemu::web {

class Snapshot {
 public:
  void publish_frame(uint64_t generation, std::string png);
  void publish_tables(std::string tablesJson);
  void publish_files(nlohmann::json files);
  void publish_status(nlohmann::json status);
  void publish_image(std::string imageText);  // the channel list as a receiver image file
  // Wakes every waiter for good; waits return at once from then on.
  void close();

  // Waits until the sequence differs from `seen` (or the timeout passes, or close()); gives the
  // current sequence number.
  uint64_t wait_for_change(uint64_t seen, std::chrono::milliseconds timeout);
  bool closed() const;

  // The versions and the status in one object: {"seq", "frame", "tables", "files", "status"}.
  nlohmann::json summary() const;
  std::string frame_png() const;
  std::string tables_json() const;
  nlohmann::json files() const;
  std::string image_text() const;

 private:
  void raise();  // with mutex_ held

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t sequence_ = 1;
  uint64_t frameGeneration_ = 0;
  uint64_t framesPublished_ = 0;
  uint64_t tablesVersion_ = 0;
  uint64_t filesVersion_ = 0;
  std::string png_;
  std::string tables_ = "{}";
  std::string image_;
  nlohmann::json files_ = nlohmann::json::object();
  nlohmann::json status_ = nlohmann::json::object();
  bool closed_ = false;
};

}  // namespace rcvemu::web

#endif
