// OSD regions: creation with number reuse, deletion, the firmware's region table and inspection.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "osd/osd_state.h"
#include "platform/firmware_exports.h"

extern "C" {
// The firmware's region table, indexed by region number. Entry layout (little-endian):
// 0 x, 2 y, 4 width, 6 height (16 bits each), 8 in use (1 byte); the rest is zero.
byte _osdInfo[(rcvemu::osd::kLastRegion + 1) * RCV_OSD_ENTRY_SIZE] = {};
}

namespace rcvemu::osd {

namespace detail {

namespace {
// Stores the low byte first and drops what lies above 16 bits: 720 (0x2D0) becomes D0, 02.
void put16(byte* at, unsigned value) {
  at[0] = static_cast<byte>(value & 0xFF);
  at[1] = static_cast<byte>((value >> 8) & 0xFF);
}
}  // namespace

// Rebuilds one entry from the region's current state, so callers change the region first and call
// this afterwards. Zeroing comes before the live check, which leaves the entry of a deleted region
// all zero.
void update_region_table(word number) {
  byte* entry = _osdInfo + static_cast<std::size_t>(number) * RCV_OSD_ENTRY_SIZE;
  std::memset(entry, 0, RCV_OSD_ENTRY_SIZE);
  const Region& region = state().regions[number];
  if (!region.live) return;
  put16(entry + 0, static_cast<unsigned>(region.rect.x));
  put16(entry + 2, static_cast<unsigned>(region.rect.y));
  put16(entry + RCV_OSD_WIDTH_OFFSET, static_cast<unsigned>(region.rect.w));
  put16(entry + 6, static_cast<unsigned>(region.rect.h));
  entry[8] = 1;
}

void clear_region_table() { std::memset(_osdInfo, 0, sizeof _osdInfo); }

}  // namespace detail

namespace {

using detail::Region;
using detail::state;

// The position is tested before the size, so the subtractions cannot go below zero. Testing x + w
// instead would let a huge w wrap round to a small sum and pass.
bool fits_screen(dword x, dword y, dword w, dword h) {
  return w > 0 && h > 0 && x < kScreenWidth && y < kScreenHeight && w <= kScreenWidth - x && h <= kScreenHeight - y;
}

// Scans upwards, so the lowest deleted number is handed out again first: with 1, 2 and 3 live,
// deleting 2 makes the next creation return 2. The caller takes 0 to mean that no number is free.
word lowest_free_number() {
  for (word number = kFirstRegion; number <= kLastRegion; ++number)
    if (!state().regions[number].live) return number;
  return 0;
}

word emu_osd_create(dword x, dword y, dword w, dword h, byte /*lutIndex*/, int /*flags*/) {
  char line[128];
  // Has to precede the casts to int below; composite also relies on it, as it writes a region's
  // rows to the screen without clipping.
  if (!fits_screen(x, y, w, h)) {
    std::snprintf(line, sizeof line, "rcvemu: RCV_Osd_Create: region %ux%u at (%u, %u) leaves the screen\n",
                  static_cast<unsigned>(w), static_cast<unsigned>(h), static_cast<unsigned>(x),
                  static_cast<unsigned>(y));
    detail::report(line);
    return 0;
  }
  const word number = lowest_free_number();
  if (number == 0) {
    detail::report("rcvemu: RCV_Osd_Create: no free region\n");
    return 0;
  }
  Region& region = state().regions[number];
  region.live = true;
  region.rect = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
  // Numbers are reused and so say nothing about age; this growing counter does, and live_regions
  // sorts by it.
  region.order = state().nextOrder++;
  // The buffer holds exactly w * h pixels, row by row without padding, the layout composite reads.
  region.pixels.assign(static_cast<std::size_t>(w) * h, 0);
  detail::update_region_table(number);
  return number;
}

void emu_osd_delete(word number) {
  Region* region = detail::find_region(number, "RCV_Osd_Delete");
  if (region == nullptr) return;
  *region = Region{};
  detail::update_region_table(number);
}

// Publishes a frame: the generation moves on only when the composed screen differs from the last
// synced one. A region created and deleted between two syncs therefore goes unnoticed, whereas
// pixel_at and write_png compose afresh and show changes not yet synced.
void emu_osd_sync() {
  std::vector<uint32_t> screen = compose();
  // Before the first change the screen showed the picture alone.
  if (state().synced.empty()) state().synced = detail::picture_screen();
  if (screen == state().synced) return;
  state().synced = std::move(screen);
  ++state().generation;
}

}  // namespace

// The firmware's table is a separate global, so replacing the state does not empty it; it needs
// its own clearing.
void reset() {
  state() = detail::OsdState{};
  detail::clear_region_table();
}

uint64_t generation() { return state().generation; }

std::vector<uint16_t> live_regions() {
  std::vector<uint16_t> numbers;
  for (word number = kFirstRegion; number <= kLastRegion; ++number)
    if (state().regions[number].live) numbers.push_back(number);
  // Oldest first, because compose paints in this order and later regions cover earlier ones. If
  // region 1 was deleted and created again after region 2, the result is 2, 1.
  std::sort(numbers.begin(), numbers.end(),
            [](uint16_t a, uint16_t b) { return state().regions[a].order < state().regions[b].order; });
  return numbers;
}

std::optional<Rect> region_rect(uint16_t number) {
  // The range test must come first, as the number is then used as an index.
  if (number < kFirstRegion || number > kLastRegion || !state().regions[number].live) return std::nullopt;
  return state().regions[number].rect;
}

// Gives a copy, so later drawing does not alter it; a number that is out of range or not live
// gives an empty vector.
std::vector<uint32_t> region_pixels(uint16_t number) {
  if (!region_rect(number)) return {};
  return state().regions[number].pixels;
}

}  // namespace rcvemu::osd

extern "C" {
word (*RCV_Osd_Create)(dword x, dword y, dword w, dword h, byte lutIndex, int flags) = &rcvemu::osd::emu_osd_create;
void (*RCV_Osd_Delete)(word region) = &rcvemu::osd::emu_osd_delete;
void (*RCV_Osd_Sync)(void) = &rcvemu::osd::emu_osd_sync;
}
