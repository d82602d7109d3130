#ifndef RCVEMU_FIRMWARE_LITTLE_ENDIAN_H
#define RCVEMU_FIRMWARE_LITTLE_ENDIAN_H

// Little-endian fields of the firmware's records, read and written byte by byte because many lie
// at odd addresses.

#include <cstddef>
#include <cstdint>

namespace rcvemu::firmware::detail {

inline uint32_t read_le(const uint8_t* at, std::size_t width) {
  uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | at[i];
  return value;
}

inline void write_le(uint8_t* at, std::size_t width, uint32_t value) {
  for (std::size_t i = 0; i < width; ++i, value >>= 8) at[i] = static_cast<uint8_t>(value);
}

// Bits [shift, shift + width) of a word.
inline uint32_t bits(uint32_t word, unsigned shift, unsigned width) {
  return (word >> shift) & ((width >= 32 ? 0u : (1u << width)) - 1u);
}

inline uint32_t place_bits(uint32_t value, unsigned shift, unsigned width) {
  return (value & ((width >= 32 ? 0u : (1u << width)) - 1u)) << shift;
}

}  // namespace rcvemu::firmware::detail

#endif
