#ifndef RCVEMU_FIRMWARE_BLOCKS_H
#define RCVEMU_FIRMWARE_BLOCKS_H

// The firmware's channel-table blocks in one mapping, sized by the emulated model's capacities:
// every block ends exactly where an inaccessible guard page begins, so a read or write past its
// end faults at once. The blocks lie in the order TV services, radio services, name pool,
// providers, favourite groups, satellites, transponders, so the radio block lies above the TV
// block.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/firmware_blocks.h"
#include "firmware.h"

extern "C" {
extern uint8_t* _tvSvc;
extern uint8_t* _radioSvc;
extern uint8_t* _svcName;
extern uint8_t* _providerInfo;
extern uint8_t* _favGrp;
extern uint8_t* _satInfo;
extern uint8_t* _tpInfo;  // the record-count word lies in the 4 bytes before this address
extern uint16_t _nTvSvc;
extern uint16_t _nRadioSvc;
}

namespace rcvemu::firmware::detail {

constexpr std::size_t kServiceRecordSize = FW_SERVICE_RECORD_SIZE;
constexpr std::size_t kProviderEntrySize = FW_PROVIDER_ENTRY_SIZE;
constexpr std::size_t kFavouriteBlockSize = FW_FAVORITE_GROUPS * FW_FAVORITE_GROUP_SIZE;
constexpr std::size_t kTpCountWordSize = 4;
// The single satellite entry of the terrestrial firmware: transponder count, then a 16-byte name.
constexpr std::size_t kTerrestrialSatSize = 2 + 16;
constexpr std::size_t kTerrestrialSatNameOffset = 2;
// The cable firmware's single entry holds only the transponder count.
constexpr std::size_t kCableSatSize = 2;
// Name pool bytes per service slot of both tables; names are shared, so this is ample.
constexpr std::size_t kPoolBytesPerService = FW_NAME_POOL_BYTES_PER_SERVICE;

// The family's block capacities when the receiver image names none: they hold the largest real
// lists seen (about 10,000 TV services on eight satellites) with room to spare.
FamilyCapacity default_capacity(Family family);

// Sizes of every block for a family (the transponder block without its count word). capacity
// points at the capacities the blocks were sized for; it stays valid while the blocks are mapped.
struct BlockLayout {
  const FamilyCapacity* capacity = nullptr;
  std::size_t tv = 0, radio = 0, names = 0, providers = 0, favourites = 0, satellites = 0, transponders = 0;
};

BlockLayout layout_of(Family family, const FamilyCapacity& capacity);

// Maps the blocks of the family with the given capacities, all bytes zero, and sets the exported
// pointer variables.
bool map_blocks(Family family, const FamilyCapacity& capacity, std::string& error);
// Unmaps them; every pointer variable null and both counts 0.
void unmap_blocks();
bool blocks_mapped();
const BlockLayout& current_layout();

// The transponder block's record-count word.
uint32_t transponder_count_word();
void set_transponder_count_word(uint32_t count);

}  // namespace rcvemu::firmware::detail

#endif
