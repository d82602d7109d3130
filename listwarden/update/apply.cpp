#include "update/apply.h"

#include "channeltables/capacities.h"
#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"
#include "channeltables/transponder_tuning.h"
#include "core/entry.h"
#include "core/log.h"
#include "core/program_settings.h"
#include "display/info_window.h"
#include "platform/firmware_info.h"
#include "update/satellite_index.h"
#include "update/update_record.h"
#include "update/walk.h"

/* Both lookups stay on the record's own transport stream: services of its type on the satellite
   with its position, on a transponder with its ids. Keys such as (SID, 0, 0) repeat across
   satellites and streams, and a record must never find or change a service elsewhere. */
int FindOldChannel(void) {
  return FlashServiceFindOnStream((int)chsvcType, oldserviceInfo.serviceId, oldserviceInfo.pmtPid,
                                  oldserviceInfo.pcrPid, satTable.position, oldtransponderTable.identA,
                                  oldtransponderTable.identB, &oldtransponderTable, &tmpserviceInfo);
}

int FindNewChannel(void) {
  return FlashServiceFindOnStream((int)chsvcType, newserviceInfo.serviceId, newserviceInfo.pmtPid,
                                  newserviceInfo.pcrPid, satTable.position, newtransponderTable.identA,
                                  newtransponderTable.identB, &newtransponderTable, &tmpserviceInfo);
}

/* 1 when the service's transponder already tunes the record's new carrier. */
static int ServiceHasNewTuning(const ServiceRecord* service) {
  TransponderRecord transponder;
  return FlashTransponderTablesGetInfo(service->satIndex, service->tpIndex, &transponder) &&
         TransponderTuningSame(&transponder, &newtransponderTable, GetSystemType());
}

/* A record is only "already present" when the new service is there with the new tuning: the new
   keys alone do not tell, since a transponder that moves to another frequency or switches between
   DVB-S and DVB-S2 keeps its ids and its services keep their keys. */
void DecideRecord(void) {
  if (!FindSat(satTable.name, satTable.position)) {
    WriteLogF("Record %d: other satellite", (int)last);
    action = WALK_DONE;
    return;
  }
  const int oldIndex = FindOldChannel();
  const int newIndex = FindNewChannel();
  if (newIndex != -1 && ServiceHasNewTuning(&tmpserviceInfo)) {
    WriteLogF("Record %d: already present", (int)last);
    action = WALK_DONE;
  } else if (newIndex != -1 || oldIndex != -1) {
    WriteLogF("Record %d: frequency change", (int)last);
    ShowInfo(INFO_FREQUENCY_CHANGE, 0);
    action = WALK_ASK_FREQUENCY;
  } else {
    WriteLogF("Record %d: new service", (int)last);
    channel = totalchannels + 1;
    ShowInfo(INFO_SERVICE_INSERT, channel);
    action = WALK_ASK_INSERT;
  }
}

static void UseTransponder(int sat, int tp) {
  newserviceInfo.satIndex = (uint8_t)sat;
  newserviceInfo.tpIndex = (uint16_t)tp;
  newserviceInfo.tuners = 3;
}

/* Points the new service at a transponder of sat with the new ids and the new tuning: an existing
   one, else one added as the satellite's last. Gives 0, changing nothing, when there is none and
   none can be added. */
static int PlaceOnTunedTransponder(int sat) {
  int tp = FlashTransponderFindTuned(sat, &newtransponderTable);
  if (tp == -1) {
    TransponderRecord added = newtransponderTable;
    added.satIndex = (uint8_t)sat; /* the table's own index, which the addition expects */
    tp = FlashTransponderTablesAdd(sat, &added);
    if (tp == -1) return 0;
  }
  UseTransponder(sat, tp);
  return 1;
}

/* A new service goes on this receiver's satellite with the record's position. */
static int PlaceNewTransponder(void) { return PlaceOnTunedTransponder(LocalSatelliteIndex()); }

/* Points a moved service at its new transponder. When its own transponder carries the new ids,
   that transponder is the one that moved: it is retuned in place (if its tuning differs), and
   every service of that stream moves with it. Otherwise the service goes to a transponder with the
   new ids and tuning, found or added. Gives 0, changing nothing, when neither is possible. */
static int PlaceMovedService(const ServiceRecord* target) {
  const int sat = target->satIndex;
  TransponderRecord own;
  if (FlashTransponderTablesGetInfo(sat, target->tpIndex, &own) && own.identA == newtransponderTable.identA &&
      own.identB == newtransponderTable.identB) {
    if (!TransponderTuningSame(&own, &newtransponderTable, GetSystemType())) {
      if (!FlashTransponderTablesRetune(sat, target->tpIndex, &newtransponderTable)) return 0;
      WriteLogF("Record %d: transponder retuned", (int)last);
    }
    UseTransponder(sat, target->tpIndex);
    return 1;
  }
  return PlaceOnTunedTransponder(sat);
}

/* The service a frequency change rewrites, looked up again as the decision did: the one with the
   new keys on the new stream, else the one with the old keys on the old stream. */
static int FrequencyChangeTarget(void) {
  const int index = FindNewChannel();
  return index != -1 ? index : FindOldChannel();
}

/* The service keeps its place and the name the receiver has for it; keys, transponder, flags and
   provider come from the new record. */
int UpdateChannelList(void) {
  const int index = FrequencyChangeTarget();
  if (index == -1) return 0;
  if (!PlaceMovedService(&tmpserviceInfo)) return 0;
  return FlashServiceSetInfoKeepName((int)chsvcType, index, &newserviceInfo);
}

/* 1 while the table of the record's type can take one more service. */
static int TableHasRoom(int count) {
  const FamilyCapacity* capacity = FamilyCapacityOf(GetSystemType());
  if (!capacity) return 0;
  const uint32_t limit = chsvcType == 0 ? capacity->tvServices : capacity->radioServices;
  return count >= 0 && (uint32_t)count < limit && count < 0xFFFF;
}

int AddtoChannelList(int position) {
  const int count = FlashServiceGetTotal((int)chsvcType);
  if (!TableHasRoom(count)) return 0;
  if (!PlaceNewTransponder()) return 0;
  if (!FlashServiceAdd((int)chsvcType, &newserviceInfo)) return 0;
  FlashServiceMove((int)chsvcType, count, position);
  return 1;
}

int ReplaceinChannelList(int index) {
  if (index < 0 || index >= FlashServiceGetTotal((int)chsvcType)) return 0;
  if (!PlaceNewTransponder()) return 0;
  FlashServiceSetInfo((int)chsvcType, index, &newserviceInfo);
  return 1;
}
