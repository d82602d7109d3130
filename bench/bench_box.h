#ifndef LISTWARDEN_BENCH_BENCH_BOX_H
#define LISTWARDEN_BENCH_BENCH_BOX_H

// The benchmark receiver booted with the plug-in linked in: its image loaded, its update records in
// Import, the settings at Last 0. After start() the plug-in is idle (no dialog, no exit request, the
// download check disarmed), so an operation can set up exactly the state it measures.

#include <memory>
#include <string>

#include "support/bench_receiver.h"
#include "support/plugin_receiver.h"

namespace listwarden::bench {

class BenchBox {
 public:
  BenchBox(const BenchShape& shape, bool logs);
  ~BenchBox();
  BenchBox(const BenchBox&) = delete;
  BenchBox& operator=(const BenchBox&) = delete;

  // Empty when the box is ready to start, else what went wrong.
  const std::string& problem() const { return problem_; }
  // The plug-in's start-up (__RCV_Init_ and RCV_Main), nothing else.
  bool start_plugin();
  // Start-up followed by the clean-up that leaves the plug-in idle.
  bool start();
  // The next idle event reads and decides record n.
  void next_record(int n);
  // One idle event and one key event, straight into the plug-in's handler.
  static void idle();
  static void key(unsigned code);

  const BenchShape& shape() const { return shape_; }

 private:
  BenchShape shape_;
  int records_ = 0;
  std::string problem_;
  std::unique_ptr<listwarden::testing::PluginReceiver> box_;
};

}  // namespace listwarden::bench

#endif
