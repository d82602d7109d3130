#ifndef LISTWARDEN_PLATFORM_LITTLE_ENDIAN_H
#define LISTWARDEN_PLATFORM_LITTLE_ENDIAN_H

/* Little-endian words of 1, 2 or 4 bytes, read and written byte by byte: firmware blocks, the
   firmware file and the update file hold them at any address. Inline, and each common width in
   one step: the table walks read every key through them. */

#include <stdint.h>

#include "platform/rcv_api.h"

static inline uint32_t LeRead(const byte* p, unsigned bytes) {
  switch (bytes) {
    case 1: return p[0];
    case 2: return (uint32_t)p[0] | (uint32_t)p[1] << 8;
    case 4: return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    default: {
      uint32_t value = 0;
      for (unsigned i = bytes; i > 0; --i) value = (value << 8) | p[i - 1];
      return value;
    }
  }
}

static inline void LeWrite(byte* p, unsigned bytes, uint32_t value) {
  for (unsigned i = 0; i < bytes; ++i) p[i] = (byte)(value >> (8 * i));
}

#endif
