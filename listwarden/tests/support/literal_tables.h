#ifndef LISTWARDEN_TESTS_SUPPORT_LITERAL_TABLES_H
#define LISTWARDEN_TESTS_SUPPORT_LITERAL_TABLES_H

// The table lookups in their plain form, one table operation per element: a service search that
// reads and decodes every service in turn, and a transponder search that reads transponder 0, 1,
// ... of the satellite one by one (each read walking the block from its start). The plug-in's own
// lookups compare keys straight in the firmware bytes and walk the block once; tests and
// benchmarks hold them against these. The same for the tuner-list walk: the plain check and match
// read each service's tuner bits with one table call per service, the plug-in's read a range.

#include "channeltables/records.h"
#include "platform/rcv_api.h"

namespace listwarden::literal {

int ServiceFind(int type, word serviceId, word pmtPid, word pcrPid, ServiceRecord* record);
int TransponderFindIndex2(int sat, word identB, word identA, dword system);
int VerifyChannelList();
void ModifyChannellist();

}  // namespace listwarden::literal

#endif
