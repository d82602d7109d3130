// The guarded mapping that holds the firmware's channel-table blocks, and the exported pointer
// variables through which the plug-in finds them.

#include "blocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "little_endian.h"

extern "C" {
uint8_t* _tvSvc = nullptr;
uint8_t* _radioSvc = nullptr;
uint8_t* _svcName = nullptr;
uint8_t* _providerInfo = nullptr;
uint8_t* _favGrp = nullptr;
uint8_t* _satInfo = nullptr;
uint8_t* _tpInfo = nullptr;
uint16_t _nTvSvc = 0;
uint16_t _nRadioSvc = 0;
}

namespace rcvemu::firmware::detail {
namespace {

// layout.capacity points at the capacity member of this same object, so the pair must stay in
// place: the layout of a copied Mapping would still point into the original.
struct Mapping {
  void* base = nullptr;
  std::size_t length = 0;
  FamilyCapacity capacity{};
  BlockLayout layout;
};

constexpr FamilyCapacity kDefaultCapacities[] = {
    // type, TV, radio, satellites, transponders, transponder record size
    {5, 12000, 4000, 255, 6000, FW_TP_RECORD_SIZE_SAT},
    {6, 12000, 4000, 1, 6000, FW_TP_RECORD_SIZE_TER},
    {7, 12000, 4000, 1, 6000, FW_TP_RECORD_SIZE_CAB},
};

Mapping& mapping() {
  static Mapping instance;
  return instance;
}

std::size_t page_size() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

// Rounds up to whole pages: with 4096-byte pages, 4096 bytes give 1 page and 4097 give 2.
std::size_t pages_for(std::size_t bytes) { return (bytes + page_size() - 1) / page_size(); }

// Only the satellite family scales with capacity.satellites; the other two have one entry of fixed
// size.
std::size_t satellite_block_size(Family family, const FamilyCapacity& capacity) {
  switch (family) {
    case Family::satellite: return capacity.satellites * FW_SATELLITE_RECORD_SIZE;
    case Family::terrestrial: return kTerrestrialSatSize;
    case Family::cable: return kCableSatSize;
  }
  return 0;
}

// Block sizes in mapping order; the transponder block includes its count word here.
std::array<std::size_t, 7> mapped_sizes(const BlockLayout& l) {
  return {l.tv, l.radio, l.names, l.providers, l.favourites, l.satellites, kTpCountWordSize + l.transponders};
}

// Index i here and in mapped_sizes() must name the same block, since place_blocks() walks both
// arrays together. Their shared order is also the address order of the blocks.
std::array<uint8_t**, 7> pointer_variables() {
  return {&_tvSvc, &_radioSvc, &_svcName, &_providerInfo, &_favGrp, &_satInfo, &_tpInfo};
}

// Lays the blocks out: a guard page first, then each block ending at a page boundary followed by
// its own guard page.
bool place_blocks(uint8_t* base, const BlockLayout& layout, std::string& error) {
  const std::size_t page = page_size();
  if (mprotect(base, page, PROT_NONE) != 0) return error = "cannot protect a guard page", false;
  uint8_t* at = base + page;
  const auto sizes = mapped_sizes(layout);
  const auto variables = pointer_variables();
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // The block is pushed up against its guard, so the slack lies below it. An 18-byte block with
    // 4096-byte pages gets one page and starts at offset 4078; a small underrun therefore lands in
    // slack and does not fault.
    uint8_t* guard = at + pages_for(sizes[i]) * page;
    if (mprotect(guard, page, PROT_NONE) != 0) return error = "cannot protect a guard page", false;
    *variables[i] = guard - sizes[i];
    at = guard + page;
  }
  // The loop left _tpInfo at the count word; the exported address is that of the first record, 4
  // bytes further on.
  _tpInfo += kTpCountWordSize;
  return true;
}

}  // namespace

FamilyCapacity default_capacity(Family family) {
  for (const FamilyCapacity& c : kDefaultCapacities)
    if (c.systemType == static_cast<uint32_t>(family)) return c;
  return {};
}

BlockLayout layout_of(Family family, const FamilyCapacity& c) {
  BlockLayout layout;
  // A mismatch returns a layout whose capacity is null, which map_blocks() takes as failure. An
  // unknown family ends here too, because default_capacity() finds no row for it.
  if (c.systemType != static_cast<uint32_t>(family)) return layout;
  layout.capacity = &c;
  layout.tv = c.tvServices * kServiceRecordSize;
  layout.radio = c.radioServices * kServiceRecordSize;
  // One operand is widened first, so the sum and the product are computed in size_t.
  layout.names = (std::size_t{c.tvServices} + c.radioServices) * kPoolBytesPerService;
  layout.providers = FW_PROVIDER_ENTRIES * kProviderEntrySize;
  layout.favourites = kFavouriteBlockSize;
  layout.satellites = satellite_block_size(family, c);
  layout.transponders = c.transponders * c.transponderRecordSize;
  return layout;
}

bool map_blocks(Family family, const FamilyCapacity& capacity, std::string& error) {
  unmap_blocks();
  Mapping& m = mapping();
  m.capacity = capacity;
  // The layout is built from the stored copy, not from the parameter: layout.capacity keeps the
  // address it is given, and the caller's object may be a local that dies before the blocks do.
  const BlockLayout layout = layout_of(family, m.capacity);
  if (layout.capacity == nullptr) return m = {}, error = "no capacities for this receiver family", false;
  // Starts at 1 for the leading guard page, then adds each block's pages and its own guard. This
  // must agree with the steps place_blocks() takes, or its last guard would fall outside the
  // mapping.
  std::size_t pages = 1;
  for (std::size_t size : mapped_sizes(layout)) pages += pages_for(size) + 1;
  const std::size_t length = pages * page_size();
  void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) {
    m = {};
    return error = "cannot map the firmware's blocks: " + std::string(std::strerror(errno)), false;
  }
  // Recorded before the blocks are placed, so that unmap_blocks() can release the mapping if an
  // mprotect() fails halfway.
  m.base = base;
  m.length = length;
  m.layout = layout;
  if (!place_blocks(static_cast<uint8_t*>(base), layout, error)) {
    unmap_blocks();
    return false;
  }
  return true;
}

// Works with nothing mapped as well, so map_blocks() and reset() can call it at any time. The
// Mapping is cleared only after munmap() has used its base and length.
void unmap_blocks() {
  Mapping& m = mapping();
  if (m.base != nullptr) munmap(m.base, m.length);
  m = {};
  for (uint8_t** variable : pointer_variables()) *variable = nullptr;
  _nTvSvc = 0;
  _nRadioSvc = 0;
}

bool blocks_mapped() { return mapping().base != nullptr; }

const BlockLayout& current_layout() { return mapping().layout; }

uint32_t transponder_count_word() {
  return _tpInfo == nullptr ? 0 : read_le(_tpInfo - kTpCountWordSize, 4);
}

void set_transponder_count_word(uint32_t count) {
  if (_tpInfo != nullptr) write_le(_tpInfo - kTpCountWordSize, 4, count);
}

}  // namespace rcvemu::firmware::detail
