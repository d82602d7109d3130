#ifndef RCVEMU_FIRMWARE_SERVICE_REF_H
#define RCVEMU_FIRMWARE_SERVICE_REF_H

// A reference to a service in a receiver image, written {"tv": 12} or {"radio": 3}, as favourite
// entries, timers and the current service use it.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace rcvemu::firmware::detail {

struct ServiceRef {
  uint32_t type = 0;  // 0 TV, 1 radio
  uint32_t number = 0;
};

// False with a message when the reference is malformed or names a service the receiver lacks.
bool load_service_ref(const nlohmann::json& ref, const std::string& path, ServiceRef& out, std::string& error);
// Types other than TV and radio (which only a faulty writer leaves) appear as {"type": t, "number": n}.
nlohmann::json dump_service_ref(uint32_t type, uint32_t number);

}  // namespace rcvemu::firmware::detail

#endif
