#ifndef RCVEMU_SCENARIO_RUN_DRIVER_H
#define RCVEMU_SCENARIO_RUN_DRIVER_H

// Drives one run of a started plug-in: the run's timed keys and states, the answers it gives when a
// screen appears, a screenshot and a screen name after every change of the screen, until the plug-in
// ends, the receiver powers down or the run's time is up.

#include <filesystem>
#include <string>
#include <vector>

#include "receiver.h"
#include "scenario.h"
#include "screen_names.h"

namespace rcvemu::scenario {

struct ShownScreen {
  dword tick = 0;  // ticks after the plug-in's start
  std::string name;
  std::filesystem::path picture;  // empty when no screenshots were asked for
};

struct RunObservation {
  std::vector<ShownScreen> screens;  // one entry per change of the screen's name
  std::string stop;                  // "plug-in exit", "power-down" or "time limit"
  bool poweredDown = false;
  std::vector<std::string> pressed;  // "TICK KEY" of every key the driver pressed
};

// Screenshots go to screenshotFolder (none when it is empty).
RunObservation drive_run(Receiver& receiver, const Run& run, const ScreenNames& names,
                         const std::filesystem::path& screenshotFolder);

}  // namespace rcvemu::scenario

#endif
