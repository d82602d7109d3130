#ifndef LISTWARDEN_CHANNELTABLES_TRANSPONDER_TABLES_H
#define LISTWARDEN_CHANNELTABLES_TRANSPONDER_TABLES_H

/* The firmware's satellite and transponder blocks. Satellites are only read. */

#include "channeltables/records.h"
#include "platform/rcv_api.h"

int FlashSatTablesGetTotal(void);
int FlashSatTablesGetInfo(int sat, SatelliteRecord* record);
int FlashSatTablesDecode(const byte* firmwareRecord, SatelliteRecord* record);
int FlashSatTablesDecode_ST_QMXS(const byte* firmwareRecord, SatelliteRecord* record);
int FlashSatTablesDecode_ST_QMXT(const byte* firmwareRecord, SatelliteRecord* record);
int FlashSatTablesDecode_ST_QMXC(const byte* firmwareRecord, SatelliteRecord* record);
/* The transponder count of satellite sat, as FlashTransponderTablesGetTotal gives it (0 when the
   satellite is not in the list), read without decoding the whole satellite record: the table walks
   use it. */
int SatelliteTpCount(int sat);

int FlashTransponderTablesGetTotal(int sat);
int FlashTransponderTablesGetInfo(int sat, int index, TransponderRecord* record);
int FlashTransponderTablesDecode(const byte* firmwareRecord, TransponderRecord* record);
int FlashTransponderTablesEncode(byte* firmwareRecord, const TransponderRecord* record);
int FlashTransponderTablesDecode_ST_QMXS(const byte* firmwareRecord, TransponderRecord* record);
int FlashTransponderTablesEncode_ST_QMXS(byte* firmwareRecord, const TransponderRecord* record);
int FlashTransponderTablesDecode_ST_QMXT(const byte* firmwareRecord, TransponderRecord* record);
int FlashTransponderTablesEncode_ST_QMXT(byte* firmwareRecord, const TransponderRecord* record);
int FlashTransponderTablesDecode_ST_QMXC(const byte* firmwareRecord, TransponderRecord* record);
int FlashTransponderTablesEncode_ST_QMXC(byte* firmwareRecord, const TransponderRecord* record);

/* Number within satellite sat of the first transponder with these identifiers and system, -1 if none. */
int FlashTransponderFindIndex2(int sat, word identB, word identA, dword system);
/* Number within satellite sat of the first transponder that carries the record's identA and identB
   and tunes the same carrier (TransponderTuningSame), -1 if none. */
int FlashTransponderFindTuned(int sat, const TransponderRecord* record);
/* Writes the record's frequency, symbol rate, polarisation, system and modulation, as far as the
   family keeps them, into transponder index of sat; every other field stays. 1, or 0 with nothing
   written. Services on the transponder keep referring to it, so they all move with it. */
int FlashTransponderTablesRetune(int sat, int index, const TransponderRecord* record);
/* Appends the record as the last transponder of sat; its number, or -1. */
int FlashTransponderTablesAdd(int sat, const TransponderRecord* record);

#endif
