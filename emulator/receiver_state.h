#ifndef RCVEMU_RECEIVER_STATE_H
#define RCVEMU_RECEIVER_STATE_H

// The platform state behind the API calls of the emulator's core; one instance per Receiver.

#include <array>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <unordered_set>

#include "receiver.h"

struct RcvFile {
  std::FILE* file = nullptr;
};

namespace rcvemu::detail {

struct PendingEvent {
  dword event;
  dword param1;
  dword param2;
};

// Room for the current folder's Linux path; the folder record points at it for the whole run.
constexpr std::size_t kLinuxPathSize = 1024;
constexpr int kRecordingSlots = 8;

struct ReceiverState {
  ReceiverConfig config;
  std::filesystem::path diskRoot;  // canonical form of config.disk
  std::filesystem::path workDir;
  bool ownsWorkDir = false;

  dword tick = 0;
  dword bootTick = 0;  // the tick at which the run began (the wall clock's start)

  std::string console;
  std::string terminals;

  std::string currentDir = "/";  // platform path of the current folder
  char linuxPath[kLinuxPathSize] = {};
  RcvTaskWord folderRecord[4] = {};

  std::deque<PendingEvent> queue;
  bool started = false;
  bool exitRequested = false;
  bool poweredDown = false;
  StopReason stopReason = StopReason::running;
  void* library = nullptr;

  dword state = 0;
  dword subState = 0;
  bool playback = false;
  std::array<bool, kRecordingSlots> recording{};

  uint32_t failAllocationIn = 0;  // 0 = no failure scheduled
  std::array<uint32_t, kFaultCalls> failCallIn{};  // per FaultCall; 0 = no failure scheduled
  bool diskLimited = false;
  uint64_t diskSpaceLeft = 0;  // bytes RCV_Hdd_Fwrite may still store when diskLimited
  ShellFault shellFault = ShellFault::fail;
  uint32_t shellFaultIn = 0;
  uint32_t powerLossIn = 0;
  uint32_t diskChanges = 0;
  std::unordered_set<const void*> allocations;
  std::set<RcvFile*> openFiles;
};

// The state of the process's receiver, null when none exists.
ReceiverState* active();

void append_console(std::string_view text);

// Maps a platform path (absolute or relative to the current folder) onto the host disk. Refuses
// ".." and anything that resolves outside the disk, with a console line; gives false then.
bool resolve_disk_path(const char* name, std::filesystem::path& hostPath, std::string& platformPath);

// Sets the current folder (platform path) and the Linux path the folder record shows.
void set_current_folder(const std::string& platformPath);

// The firmware's plug-in table entry of the running plug-in.
RcvTaskWord* running_task_entry();
void reset_firmware_symbols(BootReason boot);

std::FILE* real_fopen(const char* path, const char* mode);

void close_open_files(ReceiverState& state);

// True when the schedule makes this call fail now (with a console line saying so).
bool scheduled_failure(FaultCall call);
// Counts a change to the disk; ends the process when the power-loss schedule says so.
void note_disk_change();
// The part of a write of `bytes` that still fits on the disk (all of it unless the disk is limited),
// and takes it from the space left.
uint64_t take_disk_space(uint64_t bytes);
void release_allocations(ReceiverState& state);

}  // namespace rcvemu::detail

#endif
