/*
 * Keeps the latest published state behind one mutex and hands out copies, so no reader holds a
 * reference into it. Publishing a frame or tables always raises the sequence number and wakes the
 * waiters; files and status do so only when they differ. summary() shows which version moved
 * before a reader copies the larger parts.
 */
#include "web/snapshot.h"

namespace rcvemu::web {

void Snapshot::raise() {
  ++sequence_;
  changed_.notify_all();
}

void Snapshot::publish_frame(uint64_t generation, std::string png) {
  std::lock_guard lock(mutex_);
  frameGeneration_ = generation;
  ++framesPublished_;
  png_ = std::move(png);
  raise();
}

void Snapshot::publish_tables(std::string tablesJson) {
  std::lock_guard lock(mutex_);
  ++tablesVersion_;
  tables_ = std::move(tablesJson);
  raise();
}

void Snapshot::publish_files(nlohmann::json files) {
  std::lock_guard lock(mutex_);
  // The session sends files several times a second; equal ones must not wake the waiters.
  if (files == files_) return;
  ++filesVersion_;
  files_ = std::move(files);
  raise();
}

void Snapshot::publish_status(nlohmann::json status) {
  std::lock_guard lock(mutex_);
  if (status == status_) return;
  status_ = std::move(status);
  raise();
}

void Snapshot::publish_image(std::string imageText) {
  std::lock_guard lock(mutex_);
  // Wakes nobody: summary() carries no version for the image.
  image_ = std::move(imageText);
}

void Snapshot::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  raise();
}

bool Snapshot::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

uint64_t Snapshot::wait_for_change(uint64_t seen, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The condition is tested before waiting, so a change made between two calls is not missed. A
  // reader starting with 0 returns at once, since the sequence begins at 1.
  changed_.wait_for(lock, timeout, [&] { return closed_ || sequence_ != seen; });
  return sequence_;
}

nlohmann::json Snapshot::summary() const {
  std::lock_guard lock(mutex_);
  // The frame's number counts publications, so a screen that returns to an earlier generation
  // after a reboot still reloads.
  return {{"seq", sequence_},
          {"frame", framesPublished_},
          {"screenGeneration", frameGeneration_},
          {"tables", tablesVersion_},
          {"files", filesVersion_},
          {"status", status_}};
}

std::string Snapshot::frame_png() const {
  std::lock_guard lock(mutex_);
  return png_;
}

std::string Snapshot::tables_json() const {
  std::lock_guard lock(mutex_);
  return tables_;
}

nlohmann::json Snapshot::files() const {
  std::lock_guard lock(mutex_);
  return files_;
}

std::string Snapshot::image_text() const {
  std::lock_guard lock(mutex_);
  return image_;
}

}  // namespace rcvemu::web
