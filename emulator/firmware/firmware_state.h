#ifndef RCVEMU_FIRMWARE_FIRMWARE_STATE_H
#define RCVEMU_FIRMWARE_FIRMWARE_STATE_H

// What the emulated firmware keeps beside its channel-table blocks: the model, the current
// service and the timers.

#include <cstdint>
#include <vector>

#include "firmware.h"
#include "platform/rcv_api.h"

namespace rcvemu::firmware::detail {

struct FirmwareState {
  bool loaded = false;
  Family family = Family::satellite;
  uint16_t systemId = 0;
  uint8_t currentType = 0;  // 0 TV, 1 radio
  uint16_t currentNumber = 0;
  std::vector<RcvTimerInfo> timers;
};

FirmwareState& state();

// The number of services of a type (0 TV, 1 radio); 0 for any other type.
uint32_t service_count(uint32_t type);

}  // namespace rcvemu::firmware::detail

#endif
