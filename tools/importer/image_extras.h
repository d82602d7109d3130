#ifndef IMPORTER_IMAGE_EXTRAS_H
#define IMPORTER_IMAGE_EXTRAS_H

// What a channel list lacks and a receiver has: favourite groups, timers and the current service,
// named by service name in a small JSON file:
//   {"favourites": [{"name": "Nachrichten", "services": ["tagesschau24 HD", ...]}],
//    "timers": [{"service": "Das Erste HD", "start": "2026-04-12 20:15", "duration": 90, ...}],
//    "current": "Das Erste HD"}
// A name means the first TV service of that name, else the first radio service.

#include <string>

#include <nlohmann/json.hpp>

namespace importer {

// Adds the extras to the image; false with a message naming a service the image lacks.
bool add_extras(nlohmann::json& image, const nlohmann::json& extras, std::string& error);

}  // namespace importer

#endif
