#include <string.h>

#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"
#include "display/info_screens.h"

/* The reads' results are not looked at; clearing first makes a failed read show empty fields
   instead of the previous service's. */

void InfoReadService(int index, ServiceRecord* record) {
  memset(record, 0, sizeof *record);
  FlashServiceGetInfo(SVC_TV, index, record);
}

void InfoReadSatellite(int sat, SatelliteRecord* record) {
  memset(record, 0, sizeof *record);
  FlashSatTablesGetInfo(sat, record);
}

void InfoReadTransponder(int sat, int index, TransponderRecord* record) {
  memset(record, 0, sizeof *record);
  FlashTransponderTablesGetInfo(sat, index, record);
}
