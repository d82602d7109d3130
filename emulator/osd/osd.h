#ifndef RCVEMU_OSD_OSD_H
#define RCVEMU_OSD_OSD_H

// The emulated receiver's on-screen display: regions of 32-bit ARGB pixels (alpha in the top byte)
// that the plug-in creates and draws into through the RCV_Osd_ calls, composited in creation order
// over a calm "TV picture" onto a 720 x 576 screen. This header is what the rest of the emulator and
// the tests see; the platform calls themselves are the RCV_ pointers of platform/rcv_api.h.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rcvemu::osd {

constexpr int kScreenWidth = 720;
constexpr int kScreenHeight = 576;

// Region numbers run from kFirstRegion to kLastRegion; 0 is never a region (RCV_Osd_Create gives it
// on failure). The lowest free number is reused.
constexpr uint16_t kFirstRegion = 1;
constexpr uint16_t kLastRegion = 31;

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Deletes every region, clears the region table, the counters and the screen generation.
void reset();

// Changes on every RCV_Osd_Sync that changed the composed screen (0 before the first such change).
uint64_t generation();

// The screen as it looks now: kScreenWidth x kScreenHeight opaque ARGB pixels, row by row.
std::vector<uint32_t> compose();
// The composed pixel at (x, y); 0 outside the screen.
uint32_t pixel_at(int x, int y);
// Writes compose() as an RGB PNG; false with a message on failure.
bool write_png(const std::filesystem::path& file, std::string& error);

// Inspection for tests.
std::vector<uint16_t> live_regions();                 // in creation (compositing) order
std::optional<Rect> region_rect(uint16_t region);     // screen position and size
std::vector<uint32_t> region_pixels(uint16_t region); // w x h pixels row by row; empty if no region

int exit_normal_calls();
int enter_normal_calls();

struct SysOsdState {
  uint32_t control = 0;  // the last RCV_SysOsdControl call's arguments
  uint32_t onOff = 1;
  int calls = 0;
};
SysOsdState sys_osd_state();

}  // namespace rcvemu::osd

#endif
