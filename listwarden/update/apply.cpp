#include "update/apply.h"

#include <string.h>

#include "channeltables/capacities.h"
#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"
#include "core/entry.h"
#include "display/info_window.h"
#include "platform/firmware_info.h"
#include "update/satellite_index.h"
#include "update/update_record.h"
#include "update/walk.h"

int FindOldChannel(void) {
  return FlashServiceFind((int)chsvcType, oldserviceInfo.serviceId, oldserviceInfo.pmtPid, oldserviceInfo.pcrPid,
                          &tmpserviceInfo);
}

int FindNewChannel(void) {
  return FlashServiceFind((int)chsvcType, newserviceInfo.serviceId, newserviceInfo.pmtPid, newserviceInfo.pcrPid,
                          &tmpserviceInfo);
}

void DecideRecord(void) {
  if (!FindSat(satTable.name, satTable.position)) {
    action = 3;
    return;
  }
  const int oldIndex = FindOldChannel();
  const int newIndex = FindNewChannel();
  if (newIndex != -1) {
    action = 3; /* the new service is already there */
  } else if (oldIndex != -1) {
    ShowInfo(10, 0);
    action = 1;
  } else {
    channel = totalchannels + 1;
    ShowInfo(11, channel);
    action = 2;
  }
}

/* Finds or adds the new transponder on this receiver's satellite and points the new service at it.
   Gives 0, changing nothing, when the transponder can be neither found nor added. */
static int PlaceNewTransponder(void) {
  const int sat = LocalSatelliteIndex();
  int tp = FlashTransponderFindIndex2(sat, newtransponderTable.identB, newtransponderTable.identA,
                                      newtransponderTable.system);
  if (tp == -1) {
    TransponderRecord added = newtransponderTable;
    added.satIndex = (uint8_t)sat; /* the table's own index, which the addition expects */
    tp = FlashTransponderTablesAdd(sat, &added);
    if (tp == -1) return 0;
  }
  newserviceInfo.satIndex = (uint8_t)sat;
  newserviceInfo.tpIndex = (uint16_t)tp;
  newserviceInfo.tuners = 3;
  return 1;
}

int UpdateChannelList(void) {
  const int index = FindOldChannel();
  if (index == -1) return 0;
  if (!PlaceNewTransponder()) return 0;
  memcpy(newserviceInfo.name, oldserviceInfo.name, sizeof newserviceInfo.name);
  newserviceInfo.name[sizeof newserviceInfo.name - 1] = 0;
  FlashServiceSetInfo((int)chsvcType, index, &newserviceInfo);
  return 1;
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
