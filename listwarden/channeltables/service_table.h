#ifndef LISTWARDEN_CHANNELTABLES_SERVICE_TABLE_H
#define LISTWARDEN_CHANNELTABLES_SERVICE_TABLE_H

/* The firmware's TV and radio service tables, read and written in place as ServiceRecords. */

#include "channeltables/records.h"
#include "platform/rcv_api.h"

int FlashServiceGetTotal(int type);
int FlashServiceGetInfo(int type, int index, ServiceRecord* record);
int FlashServiceSetInfo(int type, int index, const ServiceRecord* record);
/* Index of the first service whose three keys match, -1 if none; copies it out when record is given. */
int FlashServiceFind(int type, word serviceId, word pmtPid, word pcrPid, ServiceRecord* record);
/* The same search, among the services only that sit on the satellite with that position and on a
   transponder with those identA and identB: the one transport stream an update record names. Where
   several match, the first whose transponder tunes as preferred (may be null) wins, else the first. */
int FlashServiceFindOnStream(int type, word serviceId, word pmtPid, word pcrPid, word position, word identA,
                             word identB, const TransponderRecord* preferred, ServiceRecord* record);
/* As FlashServiceSetInfo, except that the service keeps the name the firmware holds for it (which
   may be longer than a record's 22 characters); the record's name is not used. */
int FlashServiceSetInfoKeepName(int type, int index, const ServiceRecord* record);
/* A service's satIndex and tuners, read from its firmware record without decoding the rest, for
   walks over the whole table: 1 with both set, 0 (nothing set) where FlashServiceGetInfo fails. */
int FlashServiceGetTuning(int type, int index, byte* satIndex, byte* tuners);
/* The same for up to n services from `from` on, into satIndex[0..] and tuners[0..]: the count, the
   capacity and the block are taken once. Gives how many were read, each as FlashServiceGetTuning
   would read it; the services after those (at or beyond the count or the block's capacity) are
   the ones FlashServiceGetTuning fails for. 0 where it fails for `from`. */
int FlashServiceGetTuningRange(int type, int from, int n, byte* satIndex, byte* tuners);
int FlashServiceAdd(int type, const ServiceRecord* record);
int FlashServiceMove(int type, int from, int to);

int FlashServiceDecode(const byte* firmwareRecord, ServiceRecord* record);
int FlashServiceEncode(byte* firmwareRecord, const ServiceRecord* record);
int FlashServiceDecode_ST_QMXS(const byte* firmwareRecord, ServiceRecord* record);
int FlashServiceEncode_ST_QMXS(byte* firmwareRecord, const ServiceRecord* record);
int FlashServiceDecode_ST_QMXT(const byte* firmwareRecord, ServiceRecord* record);
int FlashServiceEncode_ST_QMXT(byte* firmwareRecord, const ServiceRecord* record);
int FlashServiceDecode_ST_QMXC(const byte* firmwareRecord, ServiceRecord* record);
int FlashServiceEncode_ST_QMXC(byte* firmwareRecord, const ServiceRecord* record);

void FlashReindexFavorites(int type, int from, int to);
void FlashReindexTimers(int type, int from, int to);

#endif
