#pragma once
// The words of the channelservice command line: a command, its options and its operands.

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace channelservice {

struct CommandArgs {
  std::string command;
  std::optional<std::string> db, listen, seed;
  std::optional<std::string> receiver;          // a receiver image (preview)
  std::optional<std::string> keep;              // a folder the preview leaves its walk in
  std::optional<std::string> from, to;          // the older and the newer channel list (propose)
  std::optional<std::string> family;            // satellite, terrestrial or cable
  std::optional<std::string> positions;         // "192,130": orbital positions in tenths of a degree
  std::optional<std::string> source, kind;      // filters of the submissions listing
  std::optional<std::string> proposal;          // a proposal's id
  std::optional<std::string> reason;            // why a record is withdrawn
  bool all = false;
  bool json = false;
  std::vector<std::string> operands;
};

// The arguments after the program name; an error text for an unknown or incomplete option.
std::variant<CommandArgs, std::string> parse_command_args(std::span<const std::string> words);

// "HOST:PORT" with a port from 0 to 65535.
struct ListenAddress {
  std::string host;
  int port;
};
std::optional<ListenAddress> parse_listen(const std::string& text);

extern const char* const kUsage;

}  // namespace channelservice
