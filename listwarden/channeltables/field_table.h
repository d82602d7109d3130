#ifndef LISTWARDEN_CHANNELTABLES_FIELD_TABLE_H
#define LISTWARDEN_CHANNELTABLES_FIELD_TABLE_H

/* Firmware record layouts written as data: one row per bit field, walked by one decoder and one
   encoder. A neutral field split over two firmware places takes one row per part (recShift). */

#include <stddef.h>
#include <stdint.h>

#include "platform/little_endian.h"
#include "platform/rcv_api.h"

struct FieldSpec {
  uint8_t fwOffset;  /* byte offset of the little-endian firmware word that holds the field */
  uint8_t fwBytes;   /* 1, 2 or 4: width of that word */
  uint8_t fwShift;   /* lowest bit of the field within the word */
  uint8_t width;     /* bits kept; 0 marks a field this layout does not have */
  uint8_t recOffset; /* byte offset of the neutral field */
  uint8_t recBytes;  /* 1, 2 or 4: width of the neutral field */
  uint8_t recShift;  /* lowest bit of this part within the neutral field */
};

static inline uint32_t FieldWidthMask(unsigned width) {
  return width >= 32 ? 0xFFFFFFFFu : (((uint32_t)1 << width) - 1);
}

/* The value of one row as it lies in the firmware record (not shifted by recShift). */
static inline uint32_t FieldGet(const FieldSpec* field, const byte* firmware) {
  if (field->width == 0) return 0;
  uint32_t word = LeRead(firmware + field->fwOffset, field->fwBytes);
  return (word >> field->fwShift) & FieldWidthMask(field->width);
}
/* ORs every row into the neutral record, which the caller has cleared. */
void FieldsDecode(const FieldSpec* fields, unsigned count, const byte* firmware, void* record);
/* ORs every row, cut to its width, into the firmware record, which the caller has cleared. */
void FieldsEncode(const FieldSpec* fields, unsigned count, const void* record, byte* firmware);
/* Writes one row's bits from the neutral record into a firmware record that is in use, leaving
   every other bit of the firmware word as it was. */
void FieldReplace(const FieldSpec* field, const void* record, byte* firmware);

/* Copies at most maxChars characters of text up to its first zero byte; the rest of the field
   (maxChars + 1 bytes) is zero. */
void TextFieldCopy(char* field, unsigned maxChars, const char* text);

/* Compile-time checks of a table, each used by a static_assert beside it: every row lies inside
   its firmware word and record of fwSize bytes and inside its neutral field and record of recSize
   bytes, and no two rows share a bit on either side. */
static constexpr int FieldWordWidthValid(unsigned bytes) { return bytes == 1 || bytes == 2 || bytes == 4; }

static constexpr int FieldRowFits(const FieldSpec& f, unsigned fwSize, unsigned recSize) {
  return f.width == 0 ||
         (FieldWordWidthValid(f.fwBytes) && f.fwOffset + f.fwBytes <= fwSize && f.fwShift + f.width <= 8u * f.fwBytes &&
          FieldWordWidthValid(f.recBytes) && f.recOffset + f.recBytes <= recSize &&
          f.recShift + f.width <= 8u * f.recBytes);
}

/* Bits are numbered from the record's first byte, as little-endian words lay them out. */
static constexpr int FieldBitsOverlap(unsigned firstA, unsigned widthA, unsigned firstB, unsigned widthB) {
  return widthA != 0 && widthB != 0 && firstA < firstB + widthB && firstB < firstA + widthA;
}

static constexpr int FieldRowsOverlap(const FieldSpec& a, const FieldSpec& b) {
  return FieldBitsOverlap(8u * a.fwOffset + a.fwShift, a.width, 8u * b.fwOffset + b.fwShift, b.width) ||
         FieldBitsOverlap(8u * a.recOffset + a.recShift, a.width, 8u * b.recOffset + b.recShift, b.width);
}

static constexpr int FieldsFit(const FieldSpec* fields, unsigned count, unsigned fwSize, unsigned recSize) {
  for (unsigned i = 0; i < count; ++i) {
    if (!FieldRowFits(fields[i], fwSize, recSize)) return 0;
    for (unsigned j = 0; j < i; ++j)
      if (FieldRowsOverlap(fields[i], fields[j])) return 0;
  }
  return 1;
}

/* Whether the firmware bytes [offset, offset + bytes) are left to code outside the table. */
static constexpr int FieldsLeaveFree(const FieldSpec* fields, unsigned count, unsigned offset, unsigned bytes) {
  for (unsigned i = 0; i < count; ++i)
    if (FieldBitsOverlap(8u * fields[i].fwOffset + fields[i].fwShift, fields[i].width, 8u * offset, 8u * bytes))
      return 0;
  return 1;
}

#define FIELD_COUNT(table) (sizeof(table) / sizeof((table)[0]))
/* The offset and width of a neutral record's field, as a row's recOffset and recBytes. */
#define NEUTRAL_FIELD(Record, field) (uint8_t) offsetof(Record, field), (uint8_t) sizeof(((Record*)0)->field)
/* A row for a field the layout does not have: it decodes to 0 and encodes nothing. */
#define FIELD_ABSENT {0, 1, 0, 0, 0, 1, 0}

#endif
