#ifndef RCVEMU_RECEIVER_H
#define RCVEMU_RECEIVER_H

// The emulated receiver as tests and the rcvemu command drive it: one Receiver per process at a
// time. It owns the platform state (virtual clock, disk, current folder, plug-in table, console),
// loads a plug-in, dispatches its events through the handler word of its plug-in table entry and
// gives the plug-in's shell commands a private view of the receiver's Linux.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/firmware_exports.h"
#include "platform/rcv_api.h"

namespace rcvemu {

// Why the receiver was switched on. User and timer boots start with an uptime of a few seconds,
// a manual start (plug-in started by hand long after power-on) with minutes.
enum class BootReason { user, timer, manual };

enum class StopReason {
  running,      // still running (or never started)
  load_failed,  // the plug-in could not be loaded or lacks its entry points
  plugin_exit,  // the plug-in called RCV_Exit
  power_down    // the plug-in sent the power-down device event 0xEF00
};

const char* to_string(StopReason reason);

// A wall-clock time of the virtual receiver.
struct DateTime {
  uint16_t year = 2026;
  uint8_t month = 1;
  uint8_t day = 15;
  uint8_t hour = 12;
  uint8_t minute = 0;
  uint8_t second = 0;
};

struct ReceiverConfig {
  std::filesystem::path disk;  // host folder that is the receiver's disk root (/mnt/hd); must exist
  // Scratch folder for the receiver's own /bin; empty: a fresh temporary folder, removed at the end.
  std::filesystem::path workDir;
  BootReason boot = BootReason::user;
  // Where the shell's HTTP requests go (http_proxy of the plug-in's commands), e.g. http://127.0.0.1:9001
  std::optional<std::string> channelServiceUrl;
  uint32_t idlePace = 1;   // ticks between two idle events
  DateTime start;          // wall clock at tick 0 of the run
  std::set<int> openTerminals = {0};  // which /dev/pts/N (0..19) can be opened
  uint16_t firmwareVersion = 0x1234;  // what RCV_GetVersion gives
};

// Options for make_default_disk; tests leave parts out to provoke the start-up's failures.
struct DiskOptions {
  bool wget = true;          // copy of the host's /usr/bin/wget in ProgramFiles
  bool busybox = true;       // copy of the host's busybox in ProgramFiles
  bool logs = false;         // ProgramFiles/Settings/Listwarden/Logs (switches the plug-in's log on)
  bool firmwareFile = true;  // FirmwareQMX.dat copied from firmwareFileSource when it exists
  std::filesystem::path firmwareFileSource;  // empty: the one generated in the build folder
};

// Creates dir (if needed) with ProgramFiles/ and what options ask for. Gives an empty string on
// success, else a message. Notes (e.g. no FirmwareQMX.dat to copy) are appended to notes.
std::string make_default_disk(const std::filesystem::path& dir, const DiskOptions& options,
                              std::string* notes = nullptr);

namespace detail {
struct ReceiverState;
}

// The host's busybox that disks and the receiver's /bin copy; empty when there is none.
std::filesystem::path host_busybox_path();

using InitFunction = dword (*)(RcvTaskWord* record);

// Platform calls the fault schedule can make fail.
enum class FaultCall {
  file_open,   // RCV_Hdd_Fopen gives null
  file_read,   // RCV_Hdd_Fread reads nothing and gives 0
  file_write,  // RCV_Hdd_Fwrite writes nothing and gives 0
  change_dir   // RCV_Hdd_ChangeDir fails
};
inline constexpr int kFaultCalls = 4;

// What a scheduled shell command does instead of its normal run.
enum class ShellFault {
  fail,              // nothing runs; the command exits with status 8 (wget's server error)
  time_out,          // nothing runs; 10 s of virtual time pass; exit status 4 (wget's network failure)
  truncate_download  // the command runs, then the file it names after " -O " keeps only half its bytes
};

// The longest run a command line or a scenario may ask for: one hour of receiver time, in ticks.
inline constexpr uint32_t kMaxRunTicks = 360000;

// The exit status of a process whose receiver lost power on the schedule of power_loss_at.
inline constexpr int kPowerLossExit = 86;

class Receiver {
 public:
  explicit Receiver(ReceiverConfig config);
  ~Receiver();
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  // The receiver of this process, null when none exists.
  static Receiver* current();

  // dlopen the plug-in, check its entry points, call __RCV_Init_ and RCV_Main. False (with a
  // console line and StopReason::load_failed) when the plug-in cannot be loaded.
  bool start_plugin(const std::filesystem::path& sharedObject);
  // The same for a plug-in whose code is linked into this executable.
  bool start_linked(InitFunction init);

  // Deliver idle events at the configured pace until n ticks have passed or the plug-in stopped.
  void run_ticks(uint32_t n);
  // Run until the predicate holds (checked before every idle event) or maxTicks passed; true if it
  // held. Reaching the limit does not stop the plug-in.
  bool run_until(const std::function<bool()>& done, uint32_t maxTicks);
  // A key event through the handler word now (then any events the plug-in generated).
  dword press(dword key);
  // Any event through the handler word (then any events the plug-in generated).
  dword send_event(dword event, dword param1, dword param2);

  void set_state(dword state, dword subState);
  void set_playback(bool running);
  void set_recording(uint8_t slot, bool running);  // slots 0..7

  // The Nth memory allocation from now on fails (1 = the next one); 0 switches it off.
  void fail_allocation(uint32_t nth);
  size_t live_allocations() const;

  // The Nth call of that kind from now on fails, once (1 = the next one); 0 switches it off.
  void fail_next(FaultCall call, uint32_t nth);
  // The disk takes this many more bytes through RCV_Hdd_Fwrite and is then full: a write that does
  // not fit stores what fits and gives the number of whole items written.
  void full_disk_after(uint64_t bytes);
  // The Nth shell command from now on (1 = the next one) behaves as the fault says, once.
  void fault_shell(ShellFault fault, uint32_t nth);
  // Power loss: the process ends with _exit(kPowerLossExit) just before the Nth change to the disk
  // from now on (file create, delete, write or close, or a shell command). Data written but not yet
  // closed is lost as on a real disk cache. Meant for a forked child; 0 switches it off.
  void power_loss_at(uint32_t nth);
  // Changes to the disk (as power_loss_at counts them) since the receiver was made.
  uint32_t disk_changes() const;

  dword tick() const;
  void advance(dword ticks);  // move the virtual clock without an event
  const std::string& console() const;   // everything printed, written to a terminal or by the shell
  const std::string& terminal_output() const;  // what was written to /dev/pts/N only
  bool stopped() const;       // the plug-in ended, the receiver powered down or loading failed
  StopReason stop_reason() const;
  bool powered_down() const;
  const ReceiverConfig& config() const;
  std::filesystem::path bin_dir() const;  // the receiver's own /bin in the work folder

 private:
  dword dispatch(dword event, dword param1, dword param2);
  void deliver_queue();
  void settle();

  std::unique_ptr<detail::ReceiverState> state_;
};

// For the other modules of the emulator (OSD, firmware): append to the console of the current
// receiver (to stderr when none exists), and the current tick (0 without a receiver).
void console_write(std::string_view text);
dword current_tick();
// Memory the plug-in releases with RCV_MemFree (e.g. RCV_Osd_SaveBox's pixels); never fails on the
// allocation-failure schedule. Null without a receiver.
void* allocate_plugin_memory(std::size_t bytes);

}  // namespace rcvemu

#endif
