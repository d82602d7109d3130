#include "command_args.h"

namespace channelservice {

const char* const kUsage =
    "usage: channelservice serve --db FILE [--listen HOST:PORT] [--seed DIR] [NAME=VALUE...]\n"
    "       channelservice create --db FILE\n"
    "       channelservice add --db FILE RECORD.dat|RECORD.json...\n"
    "       channelservice list --db FILE\n"
    "       channelservice show --db FILE NUMBER\n"
    "       channelservice withdraw --db FILE NUMBER [--reason TEXT]\n"
    "       channelservice propose --db FILE --from OLD --to NEW [--family satellite|terrestrial|cable]\n"
    "                              [--positions 192,130,...]\n"
    "       channelservice proposals --db FILE [--json]\n"
    "       channelservice submissions --db FILE [--all] [--source upload|proposal]\n"
    "                              [--kind moved|system-switch|keys-changed|new-service] [--proposal ID] [--json]\n"
    "       channelservice submission --db FILE ID\n"
    "       channelservice publish --db FILE ID|FIRST-LAST... | --proposal ID\n"
    "       channelservice reject --db FILE ID|FIRST-LAST... | --proposal ID\n"
    "       channelservice preview --db FILE --receiver IMAGE.json [pending|published|N..M] [--keep DIR]\n"
    "       channelservice --help | --version\n";

namespace {

// The slot of an option that takes a value; null for any other word.
std::optional<std::string>* value_option(CommandArgs& args, const std::string& word) {
  struct Named {
    const char* name;
    std::optional<std::string> CommandArgs::*slot;
  };
  static constexpr Named kOptions[] = {
      {"--db", &CommandArgs::db},           {"--listen", &CommandArgs::listen}, {"--seed", &CommandArgs::seed},
      {"--receiver", &CommandArgs::receiver}, {"--from", &CommandArgs::from},   {"--to", &CommandArgs::to},
      {"--family", &CommandArgs::family},   {"--positions", &CommandArgs::positions},
      {"--source", &CommandArgs::source},   {"--kind", &CommandArgs::kind},     {"--proposal", &CommandArgs::proposal},
      {"--reason", &CommandArgs::reason},
      {"--keep", &CommandArgs::keep},
  };
  for (const Named& o : kOptions)
    if (word == o.name) return &(args.*o.slot);
  return nullptr;
}

}  // namespace

std::variant<CommandArgs, std::string> parse_command_args(std::span<const std::string> words) {
  if (words.empty()) return std::string("no command given");
  CommandArgs args;
  args.command = words[0];
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    std::optional<std::string>* slot = value_option(args, w);
    if (slot) {
      if (i + 1 >= words.size()) return "option " + w + " needs a value";
      *slot = words[++i];
    } else if (w == "--all") {
      args.all = true;
    } else if (w == "--json") {
      args.json = true;
    } else if (w.rfind("--", 0) == 0) {
      return "unknown option " + w;
    } else {
      args.operands.push_back(w);
    }
  }
  if (!args.db) return std::string("the option --db FILE is needed");
  return args;
}

std::optional<ListenAddress> parse_listen(const std::string& text) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() || text.size() - colon > 6)
    return std::nullopt;
  int port = 0;
  for (char c : text.substr(colon + 1)) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port > 65535) return std::nullopt;
  return ListenAddress{text.substr(0, colon), port};
}

}  // namespace channelservice
