#ifndef LISTWARDEN_CHANNELTABLES_SERVICE_FIELDS_H
#define LISTWARDEN_CHANNELTABLES_SERVICE_FIELDS_H

/* The firmware service record as a field table. Defined here, as constants, so that the codec and
   the key lookups read the same rows and the compiler folds each row read into a plain load. */

#include <stddef.h>

#include "channeltables/capacities.h"
#include "channeltables/field_table.h"
#include "channeltables/records.h"

#define SV(field) NEUTRAL_FIELD(ServiceRecord, field)
#define SV_BYTE(field, i) (uint8_t)(offsetof(ServiceRecord, field) + (i)), 1

enum { FW_SVC_NAME_OFFSET = 16, FW_SVC_PROVIDER_OFFSET = 20 };

/* The 32-byte firmware service record, the same on every family. The name offset (bytes 16-19) and
   the provider index (bytes 20-21) are translated through the name pool and the provider table. */
static constexpr FieldSpec kServiceFields[] = {
    {0, 4, 0, 8, SV(satIndex), 0},
    {0, 4, 8, 8, SV(opaque1), 0},
    {0, 4, 16, 10, SV(tpIndex), 0},
    {0, 4, 26, 2, SV(tuners), 0},
    {0, 4, 28, 1, SV(opaque16), 0},
    {0, 4, 29, 1, SV(opaque12), 0},
    {0, 4, 30, 1, SV(scrambled), 0},
    {0, 4, 31, 1, SV(opaque4), 0},
    {4, 2, 0, 16, SV(serviceId), 0},
    {6, 2, 0, 16, SV(pmtPid), 0},
    {8, 2, 0, 16, SV(pcrPid), 0},
    {10, 2, 0, 16, SV(opaque30), 0},
    {12, 2, 0, 16, SV(opaque32), 0},
    {14, 2, 0, 16, SV(opaque102), 0},
    {22, 2, 0, 16, SV(opaque34), 0},
    {24, 1, 0, 8, SV_BYTE(opaque104, 0), 0},
    {25, 1, 0, 8, SV_BYTE(opaque104, 1), 0},
    {26, 1, 0, 8, SV_BYTE(opaque104, 2), 0},
    {27, 1, 0, 8, SV_BYTE(opaque104, 3), 0},
    {28, 1, 0, 8, SV_BYTE(opaque104, 4), 0},
    {29, 1, 0, 8, SV_BYTE(opaque104, 5), 0},
    {30, 2, 0, 16, SV(opaque36), 0},
};
static_assert(FieldsFit(kServiceFields, FIELD_COUNT(kServiceFields), FW_SERVICE_RECORD_SIZE, sizeof(ServiceRecord)),
              "service rows inside the records, no bit twice");
static_assert(FieldsLeaveFree(kServiceFields, FIELD_COUNT(kServiceFields), FW_SVC_NAME_OFFSET, 4) &&
                  FieldsLeaveFree(kServiceFields, FIELD_COUNT(kServiceFields), FW_SVC_PROVIDER_OFFSET, 2),
              "the name offset and the provider index lie outside the rows");

/* The rows read on their own: the tuning by FlashServiceGetTuning, the keys by the lookups. */
enum { SVC_ROW_SAT_INDEX = 0, SVC_ROW_TUNERS = 3, SVC_ROW_SERVICE_ID = 8, SVC_ROW_PMT_PID = 9, SVC_ROW_PCR_PID = 10 };
static_assert(kServiceFields[SVC_ROW_SAT_INDEX].recOffset == offsetof(ServiceRecord, satIndex), "satIndex row");
static_assert(kServiceFields[SVC_ROW_TUNERS].recOffset == offsetof(ServiceRecord, tuners), "tuners row");
static_assert(kServiceFields[SVC_ROW_SERVICE_ID].recOffset == offsetof(ServiceRecord, serviceId), "serviceId row");
static_assert(kServiceFields[SVC_ROW_PMT_PID].recOffset == offsetof(ServiceRecord, pmtPid), "pmtPid row");
static_assert(kServiceFields[SVC_ROW_PCR_PID].recOffset == offsetof(ServiceRecord, pcrPid), "pcrPid row");

#endif
