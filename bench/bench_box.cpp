/*
 * Builds an emulated receiver that holds one benchmark image and drives the plug-in on it through
 * its event handler. The constructor stops at the first failure and leaves the reason in problem_,
 * after which start_plugin() refuses to start.
 */
#include "bench_box.h"

#include "core/entry.h"
#include "core/program_settings.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "firmware/firmware.h"
#include "update/download.h"

namespace listwarden::bench {

BenchBox::BenchBox(const BenchShape& shape, bool logs) : shape_(shape) {
  listwarden::testing::PluginDisk disk;
  disk.logs = logs;
  disk.settings = "Mode=0\r\nLast=0\r\nDBVer=94\r\n";
  box_ = std::make_unique<listwarden::testing::PluginReceiver>(disk);
  problem_ = box_->problem();
  if (!problem_.empty()) return;
  if (!rcvemu::firmware::load_image_json(bench_image(shape), problem_)) return;
  const auto records = bench_records(shape);
  // File names count from 1: records[0] becomes 1.dat, the record that next_record(1) selects.
  for (std::size_t i = 0; i < records.size(); ++i)
    box_->write("ProgramFiles/Settings/Listwarden/Import/" + std::to_string(i + 1) + ".dat",
                listwarden::testing::record_bytes(records[i]));
  records_ = static_cast<int>(records.size());
}

BenchBox::~BenchBox() {
  // Released by hand, since a member would otherwise be destroyed only after this body, and so
  // after the firmware reset.
  box_.reset();
  rcvemu::firmware::reset();
}

bool BenchBox::start_plugin() { return problem_.empty() && box_->start(); }

bool BenchBox::start() {
  if (!start_plugin()) return false;
  if (dialogisActive != -1) HideDialogWindow();
  exitTick = 0;
  channelchecktick = 0;
  box_->receiver().set_state(0, 31);
  return true;
}

void BenchBox::next_record(int n) {
  // Record 3 of 8 gives last 2 and newlast 8.
  last = n - 1;
  newlast = records_;
}

void BenchBox::idle() { RCV_EventHandler(RCV_EVT_IDLE, 0, 0); }

void BenchBox::key(unsigned code) { RCV_EventHandler(RCV_EVT_KEY, code, 0); }

}  // namespace listwarden::bench
