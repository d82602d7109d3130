#ifndef IMPORTER_VDR_CHANNELS_H
#define IMPORTER_VDR_CHANNELS_H

// VDR's channels.conf (2.x): NAME[,SHORT][;PROVIDER]:FREQUENCY:PARAMETERS:SOURCE:SYMBOLRATE:
// VPID[+PCR][=TYPE]:APID:TPID:CAID:SID:NID:TID:RID. The name is the part before the short name,
// with '|' standing for ':' there and in the provider. VDR keeps no PMT PID, so the PMT PID is 0; the PCR PID is the one
// after '+', else the video PID. A service without video PID is radio; a CAID other than 0 marks
// it scrambled. Group lines (":...") and comments are skipped.

#include <istream>

#include "channel_list.h"

namespace importer {

// Reads every line; lines it cannot read are skipped with a note naming their number. A file
// without a single service sets ChannelList::error.
ChannelList read_vdr_channels(std::istream& in);

}  // namespace importer

#endif
