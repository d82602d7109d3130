#include "support/proposed_tuner_check.h"

#include <string.h>

#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"
#include "core/log.h"
#include "update/apply.h"
#include "update/tuner_check.h"
#include "update/update_record.h"

namespace listwarden::bench {
namespace {

int KnownPosition(word position) {
  for (int32_t i = 0; i < totalsats; ++i)
    if (satellite[i].position == position) return 1;
  return 0;
}

// A satellite's entry in the known list changes only the first time it is offered, so each
// satellite number is read and offered once, unless the full list refused it (then every service
// offers it again, and the refusal is logged each time, as before).
void OfferSatellite(byte sat, bool* done) {
  if (done[sat]) return;
  if (!FlashSatTablesGetInfo(sat, &satTable)) {
    AddtoSatList(satTable.name, satTable.position);
    return;
  }
  AddtoSatList(satTable.name, satTable.position);
  done[sat] = KnownPosition(satTable.position) != 0;
}

int VerifyServices(int type) {
  const int count = FlashServiceGetTotal(type);
  WriteLogF(type == 0 ? "Checking channel list for %d TV-Channels" : "Checking channel list for %d Radio-Channels", count);
  bool done[256];
  memset(done, 0, sizeof done);
  int matching = 1;
  for (int i = 0; i < count; ++i) {
    byte sat = 0, tuners = 0;
    if (!FlashServiceGetTuning(type, i, &sat, &tuners)) {
      sat = tmpserviceInfo.satIndex;
      tuners = (byte)tmpserviceInfo.tuners;
    }
    OfferSatellite(sat, done);
    if (tuners != 3) {
      WriteLogF("Channel list of Tuner 1 does not match channel list on Tuner 2 for channel %d (only on Tuner %d)", i + 1,
                (int)tuners);
      matching = 0;
    }
  }
  // The buffers end as reading every service leaves them: the last service and its satellite.
  if (count > 0 && FlashServiceGetInfo(type, count - 1, &tmpserviceInfo))
    FlashSatTablesGetInfo(tmpserviceInfo.satIndex, &satTable);
  return matching;
}

}  // namespace

int ProposedVerifyChannelList() {
  const int tvMatching = VerifyServices(0);
  const int radioMatching = VerifyServices(1);
  if (!tvMatching || !radioMatching) return 0;
  WriteLog("Channel lists of Tuner 1 and Tuner 2 are matching");
  return 1;
}

void ProposedModifyChannellist() {
  WriteLog("Match channel lists by user request");
  for (int type = 0; type <= 1; ++type) {
    const int count = FlashServiceGetTotal(type);
    for (int i = 0; i < count; ++i) {
      byte sat = 0, tuners = 0;
      if (!FlashServiceGetTuning(type, i, &sat, &tuners) || tuners == 3) continue;
      if (!FlashServiceGetInfo(type, i, &tmpserviceInfo)) continue;
      WriteLogF(type == 0 ? "Copy TV-Channel %d to both Tuners" : "Copy Radio-Channel %d to both Tuners", i + 1);
      tmpserviceInfo.tuners = 3;
      FlashServiceSetInfo(type, i, &tmpserviceInfo);
    }
  }
}

}  // namespace listwarden::bench
