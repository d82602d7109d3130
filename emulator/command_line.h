#ifndef RCVEMU_COMMAND_LINE_H
#define RCVEMU_COMMAND_LINE_H

// The rcvemu command's options.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "receiver.h"

namespace rcvemu {

struct CommandOptions {
  std::filesystem::path plugin;  // empty: the built listwarden.so
  std::filesystem::path disk;
  std::filesystem::path makeDisk;  // create a default disk there, then stop
  DiskOptions diskOptions;
  BootReason boot = BootReason::user;
  std::filesystem::path keys;
  uint32_t ticks = 12000;  // the virtual time limit, counted from the start (at most kMaxRunTicks)
  bool ticksGiven = false; // --interactive runs until q or the plug-in's end unless --ticks is given
  uint32_t pace = 1;
  std::filesystem::path screenshots;
  std::optional<std::string> channelService;
  std::filesystem::path receiver;
  std::filesystem::path receiverOut;
  std::filesystem::path outcomes;  // the per-record outcome list of the walk, written at the end
  std::filesystem::path scenario;  // run this scenario file instead of a single plug-in run
  std::filesystem::path out;       // the scenario's output folder
  bool interactive = false;        // keys from the terminal (see terminal_keys.h)
  std::optional<uint16_t> web;     // --web [PORT]: serve the web interface (0: a free port)
  std::filesystem::path serviceDb; // the channel service's database, shown by the web interface
  bool help = false;
  bool version = false;
};

// Fills options from the arguments; false with a message in error for a bad or missing argument.
bool parse_command_line(const std::vector<std::string>& arguments, CommandOptions& options, std::string& error);

const char* command_usage();

}  // namespace rcvemu

#endif
