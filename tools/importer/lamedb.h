#ifndef IMPORTER_LAMEDB_H
#define IMPORTER_LAMEDB_H

// Enigma2's service database ("lamedb") in its versions 4 and 5.
// Version 4: a transponders section (key line NAMESPACE:TSID:ONID, a tab-indented s/t/c parameter
// line, "/") and a services section (key line SID:NAMESPACE:TSID:ONID:TYPE:NUMBER, the name, the
// provider and cached PIDs), each ended by "end".
// Version 5: one line a record, "#" lines are comments:
//   t:NAMESPACE:TSID:ONID,s:FREQ:SR:POL:FEC:POS:INV:FLAGS[:SYSTEM:MOD:ROLLOFF:PILOT] (t:/c: for
//   terrestrial and cable parameters, as in version 4)
//   s:SID:NAMESPACE:TSID:ONID:TYPE:NUMBER[:...],"NAME"[,p:PROVIDER,c:...]
// Services of types 2 and 10 (radio with an advanced codec) are radio, type 12 (data) is left
// out, all others are TV. The PMT and PCR PIDs are the cached c:19 and c:03 values (0 when the
// file caches none); a C: entry marks a scrambled service.

#include <istream>

#include "channel_list.h"

namespace importer {

// Reads the whole database; lines it cannot read are skipped with a note naming their number. A
// file that is no lamedb of version 4 or 5, lacks a section, is cut short or holds no service
// sets ChannelList::error.
ChannelList read_lamedb(std::istream& in);

}  // namespace importer

#endif
