#ifndef LISTWARDEN_FUZZ_SUPPORT_RECEIVER_IMAGES_H
#define LISTWARDEN_FUZZ_SUPPORT_RECEIVER_IMAGES_H

// Receiver images of realistic shape for the fuzzers that drive whole update records, made once
// from the bundled receivers: the satellite receiver cut down to a few hundred services on all its
// eight positions (every service a favourite or a timer names is kept, the references renumbered),
// with copies of some services on another satellite under the same keys, as real lists have them;
// the terrestrial and cable receivers as bundled. Each keeps its names, providers, favourites and
// timers.

#include <nlohmann/json.hpp>

#include "firmware/firmware.h"

namespace fuzz {

// The image of the family; the process ends with a message when the bundled file cannot be read.
const nlohmann::json& receiver_image(rcvemu::firmware::Family family);

}  // namespace fuzz

#endif
