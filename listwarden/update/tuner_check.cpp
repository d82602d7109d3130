#include "update/tuner_check.h"

#include <string.h>

#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"
#include "core/log.h"
#include "update/apply.h"
#include "update/update_record.h"

static int PositionKnown(word position) {
  for (int32_t i = 0; i < totalsats; ++i)
    if (satellite[i].position == position) return 1;
  return 0;
}

int AddtoSatList(const char* name, word position) {
  if (PositionKnown(position)) return 0;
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

/* Offers a service's satellite to the known list. Once its position is in the list, offering it
   again changes nothing, so each satellite is read once; one the full list refused is offered by
   every service again, as reading each service's satellite would. */
static void OfferSatellite(byte sat, byte* offered) {
  if (offered[sat]) return;
  const int read = FlashSatTablesGetInfo(sat, &satTable);
  AddtoSatList(satTable.name, satTable.position);
  offered[sat] = (byte)(read && PositionKnown(satTable.position));
}

enum { TUNING_CHUNK = 256 };

/* The satellite numbers and tuner bits of services from, from+1, ... (n of them, at most
   TUNING_CHUNK), read a chunk at a time. A service that cannot be read gets those of the last
   service read in full, as a full read into tmpserviceInfo would leave them; the unreadable ones
   are always the last of a table (beyond its count or the block's capacity). */
static void ReadTuningChunk(int type, int from, int n, byte* sat, byte* tuners) {
  int got = FlashServiceGetTuningRange(type, from, n, sat, tuners);
  for (; got < n; ++got) {
    sat[got] = tmpserviceInfo.satIndex;
    tuners[got] = (byte)tmpserviceInfo.tuners;
  }
}

static int ChunkLength(int count, int from) {
  return count - from < TUNING_CHUNK ? count - from : TUNING_CHUNK;
}

/* Checks every service of one type, offering its satellite to the known list; 1 when all have
   both tuners. Only the tuner and satellite bits are read, a chunk of services per table call: a
   start-up with thousands of services stays short. */
static int VerifyServices(int type) {
  const int count = FlashServiceGetTotal(type);
  WriteLogF(type == 0 ? "Checking channel list for %d TV-Channels" : "Checking channel list for %d Radio-Channels", count);
  byte offered[256];
  memset(offered, 0, sizeof offered);
  int matching = 1;
  byte sats[TUNING_CHUNK], tuners[TUNING_CHUNK];
  for (int from = 0; from < count; from += TUNING_CHUNK) {
    const int n = ChunkLength(count, from);
    ReadTuningChunk(type, from, n, sats, tuners);
    for (int k = 0; k < n; ++k) {
      OfferSatellite(sats[k], offered);
      if (tuners[k] == 3) continue;
      WriteLogF("Channel list of Tuner 1 does not match channel list on Tuner 2 for channel %d (only on Tuner %d)",
                from + k + 1, (int)tuners[k]);
      matching = 0;
    }
  }
  /* The scratch records end as a walk over every service leaves them. */
  if (count > 0 && FlashServiceGetInfo(type, count - 1, &tmpserviceInfo))
    FlashSatTablesGetInfo(tmpserviceInfo.satIndex, &satTable);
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
    byte sats[TUNING_CHUNK], tuners[TUNING_CHUNK];
    for (int from = 0; from < count; from += TUNING_CHUNK) {
      /* Services that cannot be read are not written either. */
      const int n = FlashServiceGetTuningRange(type, from, ChunkLength(count, from), sats, tuners);
      if (n <= 0) break;
      for (int k = 0; k < n; ++k) {
        const int i = from + k;
        if (tuners[k] == 3 || !FlashServiceGetInfo(type, i, &tmpserviceInfo)) continue;
        WriteLogF(type == 0 ? "Copy TV-Channel %d to both Tuners" : "Copy Radio-Channel %d to both Tuners", i + 1);
        tmpserviceInfo.tuners = 3;
        FlashServiceSetInfo(type, i, &tmpserviceInfo);
      }
    }
  }
}
