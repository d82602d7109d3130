#include "support/literal_tables.h"

#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"

namespace listwarden::literal {

int ServiceFind(int type, word serviceId, word pmtPid, word pcrPid, ServiceRecord* record) {
  ServiceRecord candidate;
  for (int i = 0;; ++i) {
    if (!FlashServiceGetInfo(type, i, &candidate)) return -1;
    if (candidate.serviceId == serviceId && candidate.pmtPid == pmtPid && candidate.pcrPid == pcrPid) {
      if (record) *record = candidate;
      return i;
    }
  }
}

int TransponderFindIndex2(int sat, word identB, word identA, dword system) {
  const int n = FlashTransponderTablesGetTotal(sat);
  if (n <= 0) return -1;
  TransponderRecord candidate;
  for (int i = 0; i < n; ++i) {
    if (!FlashTransponderTablesGetInfo(sat, i, &candidate)) continue;
    if (candidate.identB == identB && candidate.identA == identA && candidate.system == (system & 0xFF)) return i;
  }
  return -1;
}

}  // namespace listwarden::literal
