#include <string.h>

#include "channeltables/service_slots.h"
#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"

/* Whether the service sits on the satellite with that position, on a transponder with those ids. */
static int ServiceOnStream(const ServiceRecord* service, word position, word identA, word identB) {
  SatelliteRecord satellite;
  if (!FlashSatTablesGetInfo(service->satIndex, &satellite) || satellite.position != position) return 0;
  TransponderRecord transponder;
  if (!FlashTransponderTablesGetInfo(service->satIndex, service->tpIndex, &transponder)) return 0;
  return transponder.identA == identA && transponder.identB == identB;
}

/* The keys are compared straight from the firmware records; the satellite and the transponder are
   read only for services whose keys match, which are few even where (SID, 0, 0) keys repeat. */
int FlashServiceFindOnStream(int type, word serviceId, word pmtPid, word pcrPid, word position, word identA,
                             word identB, ServiceRecord* record) {
  for (int i = ServiceKeysFindFrom(type, serviceId, pmtPid, pcrPid, 0); i != -1;
       i = ServiceKeysFindFrom(type, serviceId, pmtPid, pcrPid, i + 1)) {
    ServiceRecord found;
    if (!FlashServiceGetInfo(type, i, &found) || !ServiceOnStream(&found, position, identA, identB)) continue;
    if (record) memcpy(record, &found, sizeof found);
    return i;
  }
  return -1;
}
