#include "update/tuner_check.h"

#include <string.h>

#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"
#include "core/log.h"
#include "update/apply.h"
#include "update/update_record.h"

int AddtoSatList(const char* name, word position) {
  for (int32_t i = 0; i < totalsats; ++i)
    if (satellite[i].position == position) return 0;
  if (totalsats >= KNOWN_SATELLITES) {
    WriteLogF("Satellite list full, %.15s (%u) not added", name, (unsigned)position);
    return 0;
  }
  KnownSatellite* entry = &satellite[totalsats];
  memset(entry->name, 0, sizeof entry->name);
  strncpy(entry->name, name, SATELLITE_NAME_CHARS);
  entry->position = position;
  WriteLogF("Added Satellite %d to List: %s (%u)", (int)totalsats, entry->name, (unsigned)position);
  totalsats += 1;
  return 1;
}

/* Reads every service of one type, adds its satellite to the known list; 1 when all have both tuners. */
static int VerifyServices(int type) {
  const int count = FlashServiceGetTotal(type);
  WriteLogF(type == 0 ? "Checking channel list for %d TV-Channels" : "Checking channel list for %d Radio-Channels", count);
  int matching = 1;
  for (int i = 0; i < count; ++i) {
    FlashServiceGetInfo(type, i, &tmpserviceInfo);
    FlashSatTablesGetInfo(tmpserviceInfo.satIndex, &satTable);
    AddtoSatList(satTable.name, satTable.position);
    if (tmpserviceInfo.tuners != 3) {
      WriteLogF("Channel list of Tuner 1 does not match channel list on Tuner 2 for channel %d (only on Tuner %d)", i + 1,
                (int)tmpserviceInfo.tuners);
      matching = 0;
    }
  }
  return matching;
}

int VerifyChannelList(void) {
  const int tvMatching = VerifyServices(0);
  const int radioMatching = VerifyServices(1);
  if (!tvMatching || !radioMatching) return 0;
  WriteLog("Channel lists of Tuner 1 and Tuner 2 are matching");
  return 1;
}

void ModifyChannellist(void) {
  WriteLog("Match channel lists by user request");
  for (int type = 0; type <= 1; ++type) {
    const int count = FlashServiceGetTotal(type);
    for (int i = 0; i < count; ++i) {
      if (!FlashServiceGetInfo(type, i, &tmpserviceInfo) || tmpserviceInfo.tuners == 3) continue;
      WriteLogF(type == 0 ? "Copy TV-Channel %d to both Tuners" : "Copy Radio-Channel %d to both Tuners", i + 1);
      tmpserviceInfo.tuners = 3;
      FlashServiceSetInfo(type, i, &tmpserviceInfo);
    }
  }
}
