#ifndef LISTWARDEN_CHANNELTABLES_TRANSPONDER_FAMILY_H
#define LISTWARDEN_CHANNELTABLES_TRANSPONDER_FAMILY_H

/* One receiver family's firmware transponder record: its size, its fields, and the rows of the
   lookup keys, so that a search can compare keys without decoding whole records. */

#include "channeltables/capacities.h"
#include "channeltables/field_table.h"
#include "channeltables/records.h"

struct TransponderFamily {
  dword systemType;
  unsigned recordSize;
  const FieldSpec* fields;
  unsigned fieldCount;
  FieldSpec satIndex; /* width 0 where the family keeps no satellite index */
  FieldSpec identA;
  FieldSpec identB;
  FieldSpec system; /* width 0 where the family keeps no system */
};

extern const TransponderFamily kTransponderFamily_ST_QMXS;
extern const TransponderFamily kTransponderFamily_ST_QMXT;
extern const TransponderFamily kTransponderFamily_ST_QMXC;

/* The family of the system type, or null. */
const TransponderFamily* TransponderFamilyOf(dword systemType);

int TransponderDecodeWith(const TransponderFamily* family, const byte* firmwareRecord, TransponderRecord* record);
int TransponderEncodeWith(const TransponderFamily* family, byte* firmwareRecord, const TransponderRecord* record);

/* Row columns recOffset and recBytes of a TransponderRecord field. */
#define TP(field) NEUTRAL_FIELD(TransponderRecord, field)

#endif
