// Forgetting the loaded receiver, and what is known about it.

#include "blocks.h"
#include "firmware.h"
#include "firmware_state.h"
#include "name_pool.h"
#include "providers.h"

namespace rcvemu::firmware {

void reset() {
  detail::unmap_blocks();
  detail::pool_reset();
  detail::providers_reset();
  detail::state() = detail::FirmwareState{};
}

bool loaded() { return detail::state().loaded; }
Family family() { return detail::state().family; }
uint16_t system_id() { return detail::state().systemId; }

}  // namespace rcvemu::firmware
