#ifndef RCVEMU_FIRMWARE_LITTLE_ENDIAN_H
#define RCVEMU_FIRMWARE_LITTLE_ENDIAN_H

// The firmware's records are little-endian, many fields at odd addresses: the emulated firmware
// reads and writes them with the host library's helpers.

#include "hostlib/little_endian.h"

namespace rcvemu::firmware::detail {

using hostlib::bits;
using hostlib::place_bits;
using hostlib::read_le;
using hostlib::write_le;

}  // namespace rcvemu::firmware::detail

#endif
