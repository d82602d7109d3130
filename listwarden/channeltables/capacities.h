#ifndef LISTWARDEN_CHANNELTABLES_CAPACITIES_H
#define LISTWARDEN_CHANNELTABLES_CAPACITIES_H

/* The firmware's block capacities per receiver family, and the record sizes of its blocks. The
   emulated firmware sizes its blocks from this same table. */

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

/* One table for every family; the emulated firmware allocates exactly these capacities. They hold
   the largest real lists seen (about 10,000 TV services on eight satellites) with room to spare, so
   that a list of 10,000 TV services can still take new ones. */
static const FamilyCapacity kFamilyCapacities[] = {
    /* type, TV, radio, satellites, transponders, transponder record size */
    {5, 12000, 4000, 255, 6000, FW_TP_RECORD_SIZE_SAT},
    {6, 12000, 4000, 1, 6000, FW_TP_RECORD_SIZE_TER},
    {7, 12000, 4000, 1, 6000, FW_TP_RECORD_SIZE_CAB},
};

/* The size of the family's name pool in bytes. */
static inline uint32_t FamilyNamePoolBytes(const FamilyCapacity* capacity) {
  return (capacity->tvServices + capacity->radioServices) * FW_NAME_POOL_BYTES_PER_SERVICE;
}

/* The capacities of the family, or null for an unknown system type. */
static inline const FamilyCapacity* FamilyCapacityOf(uint32_t systemType) {
  for (unsigned i = 0; i < sizeof kFamilyCapacities / sizeof kFamilyCapacities[0]; ++i)
    if (kFamilyCapacities[i].systemType == systemType) return &kFamilyCapacities[i];
  return 0;
}

#endif
