/*
 * Searches services and transponders and walks the tuner lists with one table call per element.
 * The two searches return an index or -1 and leave the shared globals alone. The tuner walks work
 * through tmpserviceInfo, and the check also through satTable, so what one service leaves there
 * can serve the next.
 */
#include "support/literal_tables.h"

#include <string.h>

#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"
#include "core/log.h"
#include "update/apply.h"
#include "update/tuner_check.h"
#include "update/update_record.h"

namespace listwarden::literal {

int ServiceFind(int type, word serviceId, word pmtPid, word pcrPid, ServiceRecord* record) {
  ServiceRecord candidate;
  for (int i = 0;; ++i) {
    // The first failed read is the end of the list; no count is asked for. The caller's record is
    // written only on a match.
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
    // An unreadable transponder is skipped and does not end the search, as the count bounds the
    // loop.
    if (!FlashTransponderTablesGetInfo(sat, i, &candidate)) continue;
    if (candidate.identB == identB && candidate.identA == identA && candidate.system == (system & 0xFF)) return i;
  }
  return -1;
}

namespace {

bool PositionKnown(word position) {
  for (int32_t i = 0; i < totalsats; ++i)
    if (satellite[i].position == position) return true;
  return false;
}

// A service's satellite and tuner bits; after a failed read those of the last service read in full.
void ReadTuning(int type, int i, byte* sat, byte* tuners) {
  if (FlashServiceGetTuning(type, i, sat, tuners)) return;
  *sat = tmpserviceInfo.satIndex;
  *tuners = static_cast<byte>(tmpserviceInfo.tuners);
}

int VerifyServices(int type) {
  const int count = FlashServiceGetTotal(type);
  WriteLogF(type == 0 ? "Checking channel list for %d TV-Channels" : "Checking channel list for %d Radio-Channels", count);
  byte offered[256];
  memset(offered, 0, sizeof offered);
  int matching = 1;
  for (int i = 0; i < count; ++i) {
    byte sat = 0, tuners = 0;
    ReadTuning(type, i, &sat, &tuners);
    if (!offered[sat]) {
      const int read = FlashSatTablesGetInfo(sat, &satTable);
      AddtoSatList(satTable.name, satTable.position);
      // Set only when the read worked and the position is now in satellite[]; until then each
      // further service of this satellite repeats the read and the add.
      offered[sat] = read && PositionKnown(satTable.position);
    }
    if (tuners != 3) {
      WriteLogF("Channel list of Tuner 1 does not match channel list on Tuner 2 for channel %d (only on Tuner %d)", i + 1,
                static_cast<int>(tuners));
      // The walk goes on, so every mismatching service gets its log line.
      matching = 0;
    }
  }
  // Leaves tmpserviceInfo and satTable on the last service and its satellite. The radio pass,
  // which runs second, can therefore fall back on the last TV service in ReadTuning.
  if (count > 0 && FlashServiceGetInfo(type, count - 1, &tmpserviceInfo))
    FlashSatTablesGetInfo(tmpserviceInfo.satIndex, &satTable);
  return matching;
}

}  // namespace

int VerifyChannelList() {
  const int tvMatching = VerifyServices(0);
  // Runs even after a TV mismatch, so the radio list is logged and its satellites are offered too.
  const int radioMatching = VerifyServices(1);
  if (!tvMatching || !radioMatching) return 0;
  WriteLog("Channel lists of Tuner 1 and Tuner 2 are matching");
  return 1;
}

void ModifyChannellist() {
  WriteLog("Match channel lists by user request");
  for (int type = 0; type <= 1; ++type) {
    const int count = FlashServiceGetTotal(type);
    for (int i = 0; i < count; ++i) {
      byte sat = 0, tuners = 0;
      if (!FlashServiceGetTuning(type, i, &sat, &tuners) || tuners == 3) continue;
      // Reads the whole record so that the write below hands back the service's own data with only
      // the tuner bits changed.
      if (!FlashServiceGetInfo(type, i, &tmpserviceInfo)) continue;
      WriteLogF(type == 0 ? "Copy TV-Channel %d to both Tuners" : "Copy Radio-Channel %d to both Tuners", i + 1);
      tmpserviceInfo.tuners = 3;
      FlashServiceSetInfo(type, i, &tmpserviceInfo);
    }
  }
}

}  // namespace listwarden::literal
