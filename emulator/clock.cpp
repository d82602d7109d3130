// The virtual clock: ticks of 1/100 s since power-on, and a wall clock that advances with them.

#include "mjd.h"
#include "receiver_state.h"

namespace {

using rcvemu::detail::active;

// Reads 0 when no receiver is active, which a caller cannot tell from the moment of power-on.
dword emu_get_tick() {
  auto* state = active();
  return state != nullptr ? state->tick : 0;
}

// Returns 0 and leaves the outputs untouched without an active receiver. A null output is skipped,
// so callers may ask for the parts they need.
int emu_get_time(word* mjd, byte* hour, byte* minute, byte* second) {
  auto* state = active();
  if (state == nullptr) return 0;
  const auto& start = state->config.start;
  const int64_t startSeconds = (int64_t{start.hour} * 60 + start.minute) * 60 + start.second;
  // Ticks are hundredths, and the division drops the unfinished second. With a start of 23:59:30
  // and 6000 ticks since boot, now is 86370 + 60 = 86430, so dayOffset is 1 and the time is
  // 00:00:30.
  const int64_t now = startSeconds + (state->tick - state->bootTick) / 100;
  const int64_t dayOffset = now / 86400;
  const int64_t secondOfDay = now % 86400;
  // Adding the days to the day number, not to the calendar day, carries correctly over month and
  // year ends.
  if (mjd != nullptr)
    *mjd = static_cast<word>(rcvemu::mjd_from_civil(start.year, start.month, start.day) + dayOffset);
  if (hour != nullptr) *hour = static_cast<byte>(secondOfDay / 3600);
  if (minute != nullptr) *minute = static_cast<byte>(secondOfDay / 60 % 60);
  if (second != nullptr) *second = static_cast<byte>(secondOfDay % 60);
  return 1;
}

void emu_extract_mjd(word mjd, word* year, byte* month, byte* day, byte* weekday) {
  const auto date = rcvemu::civil_from_mjd(mjd);
  if (year != nullptr) *year = static_cast<word>(date.year);
  if (month != nullptr) *month = static_cast<byte>(date.month);
  if (day != nullptr) *day = static_cast<byte>(date.day);
  if (weekday != nullptr) *weekday = static_cast<byte>(date.weekday);
}

word emu_make_mjd(word year, byte month, byte day) {
  return static_cast<word>(rcvemu::mjd_from_civil(year, month, day));
}

// Both pauses block the plug-in's thread; here they move the virtual clock on.
void emu_delay(dword ticks) {
  // Returns at once: a wait of 500 ticks costs no real time but makes the next tick reading 500
  // higher.
  if (auto* state = active()) state->tick += ticks;
}

void emu_sleep(dword ticks) { emu_delay(ticks); }

}  // namespace

namespace rcvemu {
dword current_tick() { return emu_get_tick(); }
}  // namespace rcvemu

extern "C" {
dword (*RCV_GetTick)(void) = &emu_get_tick;
int (*RCV_GetTime)(word* mjd, byte* hour, byte* minute, byte* second) = &emu_get_time;
void (*RCV_ExtractMjd)(word mjd, word* year, byte* month, byte* day, byte* weekday) = &emu_extract_mjd;
word (*RCV_MakeMjd)(word year, byte month, byte day) = &emu_make_mjd;
void (*RCV_Delay)(dword ticks) = &emu_delay;
void (*RCV_Sleep)(dword ticks) = &emu_sleep;
}
