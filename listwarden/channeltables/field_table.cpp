/*
 * Moves bit fields between firmware records and neutral structs by walking rows of offsets, shifts
 * and widths. Decoding and encoding only OR bits in, so their target must start cleared; replacing
 * clears the field's own bits first and suits a record in use.
 */
#include "channeltables/field_table.h"

#include <string.h>

/* Neutral fields are read and written in the CPU's own order: they are plain struct members. */
static uint32_t NativeRead(const void* record, unsigned offset, unsigned bytes) {
  const byte* p = (const byte*)record + offset;
  if (bytes == 1) return *p;
  if (bytes == 2) {
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
  }
  // Any width other than 1 or 2 is handled as 4.
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

static void NativeOr(void* record, unsigned offset, unsigned bytes, uint32_t value) {
  byte* p = (byte*)record + offset;
  if (bytes == 1) {
    *p = (byte)(*p | value);
  } else if (bytes == 2) {
    uint16_t v;
    memcpy(&v, p, 2);
    v = (uint16_t)(v | value);
    memcpy(p, &v, 2);
  } else {
    uint32_t v;
    memcpy(&v, p, 4);
    v |= value;
    memcpy(p, &v, 4);
  }
}

void FieldsDecode(const FieldSpec* fields, unsigned count, const byte* firmware, void* record) {
  for (unsigned i = 0; i < count; ++i) {
    const FieldSpec* f = &fields[i];
    if (f->width == 0) continue;
    // With shift 4 and width 4, the byte 0xA7 yields 0xA; a recShift of 8 then places it as 0xA00,
    // beside the parts other rows supply.
    const uint32_t value = (LeRead(firmware + f->fwOffset, f->fwBytes) >> f->fwShift) & FieldWidthMask(f->width);
    NativeOr(record, f->recOffset, f->recBytes, value << f->recShift);
  }
}

void FieldsEncode(const FieldSpec* fields, unsigned count, const void* record, byte* firmware) {
  for (unsigned i = 0; i < count; ++i) {
    const FieldSpec* f = &fields[i];
    if (f->width == 0) continue;
    uint32_t value = (NativeRead(record, f->recOffset, f->recBytes) >> f->recShift) & FieldWidthMask(f->width);
    byte* word = firmware + f->fwOffset;
    LeWrite(word, f->fwBytes, LeRead(word, f->fwBytes) | (value << f->fwShift));
  }
}

void FieldReplace(const FieldSpec* field, const void* record, byte* firmware) {
  if (field->width == 0) return;
  const uint32_t mask = FieldWidthMask(field->width);
  const uint32_t value = (NativeRead(record, field->recOffset, field->recBytes) >> field->recShift) & mask;
  byte* word = firmware + field->fwOffset;
  // With the same row, writing 3 over 0xA7 keeps the 7 and gives 0x37.
  const uint32_t kept = LeRead(word, field->fwBytes) & ~(mask << field->fwShift);
  LeWrite(word, field->fwBytes, kept | (value << field->fwShift));
}

void TextFieldCopy(char* field, unsigned maxChars, const char* text) {
  unsigned n = 0;
  if (text)
    while (n < maxChars && text[n] != 0) ++n;
  memcpy(field, text ? text : "", n);
  // At least one byte is cleared even when n reaches maxChars, so the field is terminated; a null
  // text clears it whole.
  memset(field + n, 0, maxChars + 1 - n);
}
