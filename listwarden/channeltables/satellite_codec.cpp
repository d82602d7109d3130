/*
 * Turns a firmware satellite record into the neutral SatelliteRecord, with one decoder for each
 * receiver family and a dispatcher that picks by the running system type. Each decoder clears the
 * whole output first and then fills what its family stores, so a field the family lacks reads as
 * zero. They return 1 on success and 0 for a null argument.
 */
#include <string.h>

#include "channeltables/field_table.h"
#include "channeltables/transponder_tables.h"
#include "platform/firmware_info.h"

// The name follows directly after the 16-bit transponder count.
enum { TER_SAT_NAME_OFFSET = 2 };

/* The satellite receiver's record has the neutral layout; its words are read byte by byte and its
   byte runs (the setting groups among them) copied whole. */
int FlashSatTablesDecode_ST_QMXS(const byte* firmwareRecord, SatelliteRecord* record) {
  if (!firmwareRecord || !record) return 0;
  // Clearing comes after the null check and before any field is set, so no bytes of the caller's
  // earlier contents remain.
  memset(record, 0, sizeof *record);
  record->tpCount = (uint16_t)LeRead(firmwareRecord + offsetof(SatelliteRecord, tpCount), 2);
  record->opaque2 = (uint16_t)LeRead(firmwareRecord + offsetof(SatelliteRecord, opaque2), 2);
  TextFieldCopy(record->name, SATELLITE_NAME_CHARS, (const char*)firmwareRecord + offsetof(SatelliteRecord, name));
  memcpy(record->settingsA, firmwareRecord + offsetof(SatelliteRecord, settingsA), sizeof record->settingsA);
  memcpy(record->settingsB, firmwareRecord + offsetof(SatelliteRecord, settingsB), sizeof record->settingsB);
  memcpy(record->opaque52, firmwareRecord + offsetof(SatelliteRecord, opaque52), sizeof record->opaque52);
  record->position = (uint16_t)LeRead(firmwareRecord + offsetof(SatelliteRecord, position), 2);
  memcpy(record->opaque76, firmwareRecord + offsetof(SatelliteRecord, opaque76), sizeof record->opaque76);
  return 1;
}

// Just the count and the name are filled. The position stays 0, so ServiceOnStream matches a
// service of this family only when asked for position 0.
int FlashSatTablesDecode_ST_QMXT(const byte* firmwareRecord, SatelliteRecord* record) {
  if (!firmwareRecord || !record) return 0;
  memset(record, 0, sizeof *record);
  record->tpCount = (uint16_t)LeRead(firmwareRecord, 2);
  TextFieldCopy(record->name, SATELLITE_NAME_CHARS, (const char*)firmwareRecord + TER_SAT_NAME_OFFSET);
  return 1;
}

// The count alone comes from the firmware; the name is a fixed text.
int FlashSatTablesDecode_ST_QMXC(const byte* firmwareRecord, SatelliteRecord* record) {
  if (!firmwareRecord || !record) return 0;
  memset(record, 0, sizeof *record);
  record->tpCount = (uint16_t)LeRead(firmwareRecord, 2);
  TextFieldCopy(record->name, SATELLITE_NAME_CHARS, "Cable");
  return 1;
}

int FlashSatTablesDecode(const byte* firmwareRecord, SatelliteRecord* record) {
  if (!firmwareRecord || !record) return 0;
  switch (GetSystemType()) {
    case ST_QMXS: return FlashSatTablesDecode_ST_QMXS(firmwareRecord, record);
    case ST_QMXT: return FlashSatTablesDecode_ST_QMXT(firmwareRecord, record);
    case ST_QMXC: return FlashSatTablesDecode_ST_QMXC(firmwareRecord, record);
    // For an unknown system type the caller's record is left as it was, not cleared.
    default: return 0;
  }
}
