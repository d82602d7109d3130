#ifndef RCVEMU_SCENARIO_SCENARIO_RUN_H
#define RCVEMU_SCENARIO_SCENARIO_RUN_H

// Runs a scenario: starts its channel service, prepares each station's disk and receiver image,
// runs the plug-in once per run, keeps disk and channel list for the station's next run, checks
// each run's expectations and reports every one, met or not.

#include <filesystem>
#include <ostream>

#include "scenario.h"

namespace rcvemu::scenario {

// Leaves per run in outFolder (or, for several runs, in one subfolder per run): the screenshots,
// the log, the settings file, the console, the receiver image before and after. Gives the number of
// expectations not met, or -1 when the scenario could not be run at all (the reason is reported).
int run_scenario(const Scenario& scenario, const Environment& environment, const std::filesystem::path& outFolder,
                 std::ostream& report);

}  // namespace rcvemu::scenario

#endif
