#ifndef RCVEMU_FIRMWARE_FIRMWARE_H
#define RCVEMU_FIRMWARE_FIRMWARE_H

// The emulated firmware's channel tables as a whole: a receiver image (readable JSON) is loaded into
// the firmware's binary blocks, which the plug-in then changes in place, and read back into the same
// readable form. One receiver per process; the blocks are exported under the firmware's symbol
// names (_tvSvc, _nTvSvc, ...), each ending right before an inaccessible guard page.
//
// An image in the form dump_image() writes (the canonical form) gives exactly the same JSON back
// after load_image_json() and dump_image(). Errors never leave a half-loaded receiver: a failed
// load leaves the firmware reset (no blocks, every pointer variable null).

#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/firmware_blocks.h"

namespace rcvemu::firmware {

// The receiver families, with the firmware's system type as value.
enum class Family : uint32_t { satellite = 5, terrestrial = 6, cable = 7 };

// Loads an image file (JSON). False with a message naming the file and the fault.
bool load_image(const std::filesystem::path& file, std::string& error);
// Builds the binary blocks of the receiver the JSON describes. False with a message (for example
// "tvServices[12].name: 70 characters, at most 63 fit") and the firmware reset.
bool load_image_json(const nlohmann::json& image, std::string& error);
// The loaded receiver in readable form; an empty object when none is loaded.
nlohmann::json dump_image();
// Writes dump_image() to the file, one record a line (see image_text.h).
bool save_image(const std::filesystem::path& file, std::string& error);
// Unmaps every block and forgets the receiver.
void reset();

// Whether a receiver is loaded, its family and its model's system ID (what RCV_GetSystemId gives).
bool loaded();
Family family();
uint16_t system_id();

// The longest service name the name pool keeps, in ISO 8859-1 characters.
constexpr std::size_t kPoolNameChars = 63;
// Capacities of the firmware's own tables that the shared capacity table does not give.
constexpr std::size_t kProviderEntries = FW_PROVIDER_ENTRIES;
constexpr std::size_t kTimerCapacity = 50;

}  // namespace rcvemu::firmware

#endif
