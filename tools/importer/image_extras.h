#ifndef IMPORTER_IMAGE_EXTRAS_H
#define IMPORTER_IMAGE_EXTRAS_H

// What a channel list lacks and a receiver has: favourite groups, timers and the current service,
// in a small JSON file:
//   {"favourites": [{"name": "Nachrichten", "services": ["tagesschau24 HD", ...]}],
//    "timers": [{"service": "Das Erste HD", "start": "2026-04-12 20:15", "duration": 90, ...}],
//    "current": {"position": 192, "serviceId": 28106}}
// A service is named by its name or by {"position": P, "serviceId": S}, which still finds a
// service that the list has renamed. A name means the first TV service of that name, else the
// first radio service; a position and service ID the first TV, else radio service with that ID
// on the satellite at that position (without "position": on any, as on terrestrial and cable
// receivers, whose single entry has no position). Timers' other fields go into the image as they
// are, where loading the image checks them.

#include <string>

#include <nlohmann/json.hpp>

namespace importer {

// Adds the extras to the image; false with a message naming the field that has a wrong type or
// an unknown key, or names a service the image lacks ("timers[1].service: ...").
bool add_extras(nlohmann::json& image, const nlohmann::json& extras, std::string& error);

}  // namespace importer

#endif
