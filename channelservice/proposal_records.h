#pragma once
// Update records for the changes between two channel lists, built as the plug-in's learn mode builds
// a record from its own tables: service type 0 TV / 1 radio; services on both tuners (3) with their
// keys, scrambled flag, name (22 characters; "SID n" for an empty one) and provider; transponders with
// frequency (MHz on satellite, kHz otherwise), symbol rate in kS/s, identA = TSID, identB = ONID,
// polarisation (1 = H), system and modulation; the satellite's name, position and transponder count.
// Satellite and transponder indices are the ones a receiver imported from that list would give:
// the old parts from the older list, the new parts and the satellite's count from the newer.
//
// A changed service: old = the older list's service on its transponder, new = the newer list's. A
// new service: old = new. Records come in this order: moves and DVB-S / DVB-S2 switches, grouped by
// the transport stream they leave and the one they reach (so the first record of a moved stream
// retunes it and the others find their service already there), then key changes, then new services.

#include <string>
#include <vector>

#include "list_changes.h"
#include "record_kind.h"
#include "record_layout.h"

namespace channelservice {

struct ChangeRecord {
  RecordBytes bytes{};
  RecordKind kind = RecordKind::NewService;
  std::string summary;  // one line, UTF-8
};

std::vector<ChangeRecord> change_records(const importer::ChannelList& older, const importer::ChannelList& newer,
                                         const ListComparison& comparison, importer::Delivery delivery);

}  // namespace channelservice
