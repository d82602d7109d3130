/*
 * Defines the plain structs in which services, transponders and satellites pass between the
 * firmware tables and the rest of the program. The service and satellite decoders clear a record
 * and fill it from firmware bytes, and the service encoder packs one back. A service refers to its
 * transponder by satIndex and tpIndex, which are positions in the tables and so lose their meaning
 * when those tables change. The assertions at the end stop the build when a size or a checked
 * offset moves.
 */
#ifndef LISTWARDEN_CHANNELTABLES_RECORDS_H
#define LISTWARDEN_CHANNELTABLES_RECORDS_H

/*
 * The neutral channel records: one fixed layout for every receiver family. The update and export
 * files hold them byte for byte as they lie in memory, so every field sits at a multiple of its own
 * width and the sizes and offsets below hold on every CPU.
 */

#include <stddef.h>
#include <stdint.h>

/* Service type, passed beside a ServiceRecord. */
enum { SVC_TV = 0, SVC_RADIO = 1 };

/* Longest texts in characters, without the terminating zero, so each array is one element longer.
   The 22 characters of a service name take 23 bytes from offset 38, which puts provider at 38 + 23
   = 61. */
enum {
  SERVICE_NAME_CHARS = 22,
  PROVIDER_NAME_CHARS = 20,
  SATELLITE_NAME_CHARS = 15
};

struct ServiceRecord {
  uint8_t satIndex;
  uint8_t opaque1;
  uint8_t pad2[2];
  /* Each flag fills a 32-bit word here but a single bit in the firmware, where the four share bits
     28 to 31 of the record's first word. */
  uint32_t opaque4;   /* flag */
  uint32_t scrambled; /* flag */
  uint32_t opaque12;  /* flag */
  uint32_t opaque16;  /* flag */
  uint8_t tuners;     /* bit 0 tuner 1, bit 1 tuner 2 */
  uint8_t pad21;
  uint16_t tpIndex; /* 10 bits reach the firmware */
  /* serviceId, pmtPid and pcrPid are the keys of the service lookup. They can repeat within a
     table, so FlashServiceFindOnStream also compares the satellite position and the transponder's
     two idents. */
  uint16_t serviceId;
  uint16_t pmtPid;
  uint16_t pcrPid;
  uint16_t opaque30;
  uint16_t opaque32;
  uint16_t opaque34;
  uint16_t opaque36;
  char name[SERVICE_NAME_CHARS + 1];
  char provider[PROVIDER_NAME_CHARS + 1];
  /* No row of kServiceFields maps here, so a decode leaves these 20 bytes zero. */
  uint8_t unused82[20];
  uint16_t opaque102;
  uint8_t opaque104[6];
  /* Named tail padding: 110 + 2 = 112, a multiple of the 4-byte alignment, so records in a row
     need no hidden bytes between them. */
  uint8_t pad110[2];
};

struct TransponderRecord {
  uint8_t satIndex;
  uint8_t pad1[3];
  uint32_t frequency;
  uint16_t symbolRate;
  uint8_t opaque10;
  uint8_t opaque11;
  /* Several carriers of one satellite can share the same identA and identB, so a match on the pair
     may still need the tuning to pick one transponder. */
  uint16_t identA;
  uint16_t identB;
  uint16_t opaque16;
  uint8_t pad18[2];
  uint32_t opaque20; /* flag */
  uint8_t opaque24;
  uint8_t modulation;
  uint8_t system;       /* 0 DVB-S, 1 DVB-S2 */
  uint8_t polarisation; /* 0 vertical, 1 horizontal */
  uint8_t opaque28;
  uint8_t pad29[3];
  uint32_t opaque32; /* flag */
  uint16_t opaque36;
  uint16_t opaque38;
  uint8_t opaque40;
  uint8_t pad41;
  uint16_t opaque42;
};

/* The ST_QMXS decoder applies these offsets to the firmware record too, so moving a field here
   would make it read the wrong firmware bytes. */
struct SatelliteRecord {
  uint16_t tpCount;
  uint16_t opaque2;
  char name[SATELLITE_NAME_CHARS + 1];
  uint8_t settingsA[16];
  uint8_t settingsB[16];
  uint8_t opaque52[22];
  uint16_t position;
  uint8_t opaque76[8];
};

static_assert(sizeof(ServiceRecord) == 112, "ServiceRecord is 112 bytes");
static_assert(offsetof(ServiceRecord, satIndex) == 0 && offsetof(ServiceRecord, opaque1) == 1, "ServiceRecord head");
static_assert(offsetof(ServiceRecord, opaque4) == 4 && offsetof(ServiceRecord, scrambled) == 8, "ServiceRecord flags");
static_assert(offsetof(ServiceRecord, opaque12) == 12 && offsetof(ServiceRecord, opaque16) == 16, "ServiceRecord flags");
static_assert(offsetof(ServiceRecord, tuners) == 20 && offsetof(ServiceRecord, tpIndex) == 22, "ServiceRecord tuners");
static_assert(offsetof(ServiceRecord, serviceId) == 24 && offsetof(ServiceRecord, pmtPid) == 26, "ServiceRecord keys");
static_assert(offsetof(ServiceRecord, pcrPid) == 28 && offsetof(ServiceRecord, opaque30) == 30, "ServiceRecord keys");
static_assert(offsetof(ServiceRecord, opaque32) == 32 && offsetof(ServiceRecord, opaque34) == 34, "ServiceRecord");
static_assert(offsetof(ServiceRecord, opaque36) == 36 && offsetof(ServiceRecord, name) == 38, "ServiceRecord name");
static_assert(offsetof(ServiceRecord, provider) == 61 && offsetof(ServiceRecord, unused82) == 82, "ServiceRecord provider");
static_assert(offsetof(ServiceRecord, opaque102) == 102 && offsetof(ServiceRecord, opaque104) == 104, "ServiceRecord tail");

static_assert(sizeof(TransponderRecord) == 44, "TransponderRecord is 44 bytes");
static_assert(offsetof(TransponderRecord, satIndex) == 0, "TP satellite");
static_assert(offsetof(TransponderRecord, frequency) == 4 && offsetof(TransponderRecord, symbolRate) == 8, "TP");
static_assert(offsetof(TransponderRecord, opaque10) == 10 && offsetof(TransponderRecord, opaque11) == 11, "TP");
static_assert(offsetof(TransponderRecord, identA) == 12 && offsetof(TransponderRecord, identB) == 14, "TP idents");
static_assert(offsetof(TransponderRecord, opaque16) == 16 && offsetof(TransponderRecord, opaque20) == 20, "TP");
static_assert(offsetof(TransponderRecord, opaque24) == 24 && offsetof(TransponderRecord, modulation) == 25, "TP");
static_assert(offsetof(TransponderRecord, system) == 26 && offsetof(TransponderRecord, polarisation) == 27, "TP");
static_assert(offsetof(TransponderRecord, opaque28) == 28 && offsetof(TransponderRecord, opaque32) == 32, "TP");
static_assert(offsetof(TransponderRecord, opaque36) == 36 && offsetof(TransponderRecord, opaque38) == 38, "TP");
static_assert(offsetof(TransponderRecord, opaque40) == 40 && offsetof(TransponderRecord, opaque42) == 42, "TP");

static_assert(sizeof(SatelliteRecord) == 84, "SatelliteRecord is 84 bytes");
static_assert(offsetof(SatelliteRecord, tpCount) == 0 && offsetof(SatelliteRecord, opaque2) == 2, "Sat");
static_assert(offsetof(SatelliteRecord, name) == 4 && offsetof(SatelliteRecord, settingsA) == 20, "Sat");
static_assert(offsetof(SatelliteRecord, settingsB) == 36 && offsetof(SatelliteRecord, opaque52) == 52, "Sat");
static_assert(offsetof(SatelliteRecord, position) == 74 && offsetof(SatelliteRecord, opaque76) == 76, "Sat");

#endif
