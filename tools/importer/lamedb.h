#ifndef IMPORTER_LAMEDB_H
#define IMPORTER_LAMEDB_H

// Enigma2's service database, version 4 ("lamedb"): a transponders section (key line
// NAMESPACE:TSID:ONID, a tab-indented s/t/c parameter line, "/") and a services section (key line
// SID:NAMESPACE:TSID:ONID:TYPE:NUMBER, the name, the provider and cached PIDs). Services of types 2
// and 10 (radio with an advanced codec) are radio, type 12 (data) is left out, all others are TV. The PMT and PCR PIDs are the
// cached c:19 and c:03 values (0 when the file caches none); a C: entry marks a scrambled service.

#include <istream>

#include "channel_list.h"

namespace importer {

// Reads the whole database; lines it cannot read are skipped with a note naming their number.
ChannelList read_lamedb(std::istream& in);

}  // namespace importer

#endif
