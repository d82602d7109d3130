#ifndef LISTWARDEN_CHANNELTABLES_CAPACITIES_H
#define LISTWARDEN_CHANNELTABLES_CAPACITIES_H

/* The block capacities the plug-in assumes per receiver family: the firmware offers no way to ask
   for them, so an addition is refused at these figures. */

#include "platform/firmware_blocks.h"

/* One table for every family; the emulated firmware's defaults are the same figures. They hold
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
