#ifndef IMPORTER_SATELLITES_XML_H
#define IMPORTER_SATELLITES_XML_H

// Satellite names from Enigma2's satellites.xml: the name and position attributes of each <sat>
// element (position in signed tenths of a degree, west negative), keyed by the position as the
// channel list keeps it (west as 3600 - tenths).

#include <cstdint>
#include <istream>
#include <map>
#include <string>

namespace importer {

std::map<uint32_t, std::string> read_satellite_names(std::istream& in);

// The firmware's satellite name (at most 15 characters): the position and the first word of the
// XML name, e.g. "(1) 19.2E Astra 1KR/1M/1N/1P" -> "19.2E Astra"; the position alone without one.
std::string satellite_label(uint32_t position, const std::string& xmlName);

}  // namespace importer

#endif
