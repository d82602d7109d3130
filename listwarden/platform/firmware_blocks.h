#ifndef LISTWARDEN_PLATFORM_FIRMWARE_BLOCKS_H
#define LISTWARDEN_PLATFORM_FIRMWARE_BLOCKS_H

/* The record sizes of the firmware's blocks, and what a family's block capacities are made of.
   The plug-in and the emulated firmware both lay out the blocks from these. */

#include <stdint.h>

enum {
  FW_SERVICE_RECORD_SIZE = 32,
  FW_SATELLITE_RECORD_SIZE = 84,
  FW_PROVIDER_ENTRY_SIZE = 21,
  FW_FAVORITE_GROUPS = 30,
  FW_FAVORITE_GROUP_SIZE = 314,
  FW_FAVORITE_ENTRIES = 100,
  FW_TP_RECORD_SIZE_SAT = 16,
  FW_TP_RECORD_SIZE_TER = 16,
  FW_TP_RECORD_SIZE_CAB = 12,
  FW_NAME_POOL_BYTES_PER_SERVICE = 32, /* the name pool holds this much per service slot */
  FW_PROVIDER_ENTRIES = 1000
};

struct FamilyCapacity {
  uint32_t systemType;
  uint32_t tvServices;
  uint32_t radioServices;
  uint32_t satellites;     /* records in the satellite block */
  uint32_t transponders;   /* records in the transponder block */
  uint32_t transponderRecordSize;
};

#endif
