#ifndef HOSTLIB_LITTLE_ENDIAN_H
#define HOSTLIB_LITTLE_ENDIAN_H

// Little-endian fields of the receiver's records and files, read and written byte by byte because
// many lie at odd offsets, and bit fields of the words read so.

#include <cstddef>
#include <cstdint>
#include <span>

namespace hostlib {

// The width (1 to 4) bytes at at, least significant first.
inline std::uint32_t read_le(const std::uint8_t* at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | at[i];
  return value;
}

inline void write_le(std::uint8_t* at, std::size_t width, std::uint32_t value) {
  for (std::size_t i = 0; i < width; ++i, value >>= 8) at[i] = static_cast<std::uint8_t>(value);
}

// The same at an offset into bytes, which the caller has checked holds offset + width bytes.
inline std::uint32_t read_le(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width) {
  return read_le(bytes.data() + offset, width);
}

inline void write_le(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width, std::uint32_t value) {
  write_le(bytes.data() + offset, width, value);
}

// Bits [shift, shift + width) of a word.
inline std::uint32_t bits(std::uint32_t word, unsigned shift, unsigned width) {
  return (word >> shift) & ((width >= 32 ? 0u : (1u << width)) - 1u);
}

// value placed at bits [shift, shift + width), cut to width bits.
inline std::uint32_t place_bits(std::uint32_t value, unsigned shift, unsigned width) {
  return (value & ((width >= 32 ? 0u : (1u << width)) - 1u)) << shift;
}

}  // namespace hostlib

#endif
