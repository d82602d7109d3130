#ifndef LISTWARDEN_CHANNELTABLES_TRANSPONDER_BLOCK_H
#define LISTWARDEN_CHANNELTABLES_TRANSPONDER_BLOCK_H

/* The firmware's transponder block as this family lays it out, with its record count word. */

#include "channeltables/transponder_family.h"

struct TransponderBlock {
  const TransponderFamily* family;
  byte* records;
  uint32_t recordCount; /* the 32-bit word just before the block */
  uint32_t capacity;    /* records the block holds */
};

enum { TP_COUNT_WORD_SIZE = 4, TP_PER_SATELLITE_LIMIT = 1024 };

/* 1 with the block filled in when the system type is known and the block is available. */
int TransponderBlockOpen(TransponderBlock* block);
/* How many records a walk from the block's start may visit: the record count, never past the end. */
uint32_t TransponderBlockWalkLength(const TransponderBlock* block);
byte* TransponderBlockRecord(const TransponderBlock* block, uint32_t position);
/* The firmware record of transponder index of satellite sat, or null when the block does not hold
   it. The caller has checked index against the satellite's transponder count. */
byte* TransponderBlockRecordOf(const TransponderBlock* block, int sat, int index);

/* Tells whether a firmware record is the one a search looks for. */
typedef int (*TransponderMatchFn)(const TransponderFamily* family, const byte* firmwareRecord, const void* context);
/* Number within satellite sat of the first transponder the match accepts, -1 if none: one walk of
   the block, the same result as reading transponders 0 to n-1 one by one. */
int TransponderBlockFind(int sat, TransponderMatchFn match, const void* context);

#endif
