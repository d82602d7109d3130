// The firmware state beside the blocks, and the platform calls that report the channel counts,
// the current service and the model's system ID.

#include "blocks.h"
#include "firmware_state.h"

namespace rcvemu::firmware::detail {

FirmwareState& state() {
  static FirmwareState instance;
  return instance;
}

uint32_t service_count(uint32_t type) {
  if (type == 0) return _nTvSvc;
  return type == 1 ? _nRadioSvc : 0;
}

}  // namespace rcvemu::firmware::detail

namespace {

using rcvemu::firmware::detail::state;

int channel_get_total_num(int* tvCount, int* radioCount) {
  if (tvCount != nullptr) *tvCount = _nTvSvc;
  if (radioCount != nullptr) *radioCount = _nRadioSvc;
  return 1;
}

int channel_get_current(int* serviceType, int* serviceNumber) {
  if (serviceType != nullptr) *serviceType = state().currentType;
  if (serviceNumber != nullptr) *serviceNumber = state().currentNumber;
  return state().loaded ? 1 : 0;
}

dword get_system_id() { return state().loaded ? state().systemId : 0; }

}  // namespace

extern "C" {
int (*RCV_Channel_GetTotalNum)(int*, int*) = channel_get_total_num;
int (*RCV_Channel_GetCurrent)(int*, int*) = channel_get_current;
dword (*RCV_GetSystemId)(void) = get_system_id;
}
