#include <string.h>

#include "channeltables/service_slots.h"
#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"
#include "channeltables/transponder_tuning.h"
#include "platform/firmware_info.h"

/* Whether the service sits on the satellite with that position, on a transponder with those ids;
   its transponder is copied out. */
static int ServiceOnStream(const ServiceRecord* service, word position, word identA, word identB,
                           TransponderRecord* transponder) {
  SatelliteRecord satellite;
  if (!FlashSatTablesGetInfo(service->satIndex, &satellite) || satellite.position != position) return 0;
  if (!FlashTransponderTablesGetInfo(service->satIndex, service->tpIndex, transponder)) return 0;
  return transponder->identA == identA && transponder->identB == identB;
}

/* The keys are compared straight from the firmware records; the satellite and the transponder are
   read only for services whose keys match, which are few even where (SID, 0, 0) keys repeat.
   Some operators give one (ONID, TSID) to several carriers of a satellite, so the same keys can sit
   on two transponders with the stream's ids: the one on the preferred tuning then wins, and the
   first on the stream only when none is. */
int FlashServiceFindOnStream(int type, word serviceId, word pmtPid, word pcrPid, word position, word identA,
                             word identB, const TransponderRecord* preferred, ServiceRecord* record) {
  int first = -1;
  ServiceRecord firstFound;
  for (int i = ServiceKeysFindFrom(type, serviceId, pmtPid, pcrPid, 0); i != -1;
       i = ServiceKeysFindFrom(type, serviceId, pmtPid, pcrPid, i + 1)) {
    ServiceRecord found;
    TransponderRecord transponder;
    if (!FlashServiceGetInfo(type, i, &found) || !ServiceOnStream(&found, position, identA, identB, &transponder))
      continue;
    const int tuned = preferred && TransponderTuningSame(&transponder, preferred, GetSystemType());
    if (first == -1 || tuned) {
      first = i;
      memcpy(&firstFound, &found, sizeof found);
    }
    if (!preferred || tuned) break;
  }
  if (first != -1 && record) memcpy(record, &firstFound, sizeof firstFound);
  return first;
}
