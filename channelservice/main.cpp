// channelservice: the channel service's server and its keeper's command line.
#include <iostream>
#include <string>
#include <vector>

#include "admin_commands.h"
#include "preview_command.h"
#include "program_info.h"
#include "serve_command.h"

// Turns the command line into one call and hands that call's status back as the process's exit
// status. Help and version requests are answered before any parsing, and a parse error prints the
// usage to standard error and gives 2. Commands other than serve and preview go to the admin
// commands.
int main(int argc, char** argv) {
  using namespace channelservice;
  const std::string usage = std::string(kUsage) + kServeSettings;
  if (const auto status = listwarden_tools::answer_help_or_version(argc, argv, "channelservice", usage.c_str()))
    return *status;
  std::vector<std::string> words(argv + 1, argv + argc);
  auto parsed = parse_command_args(words);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    std::cerr << "channelservice: " << *error << "\n" << kUsage;
    return 2;
  }
  const CommandArgs& args = std::get<CommandArgs>(parsed);
  if (args.command == "serve") return run_serve_command(args, std::cout, std::cerr);
  if (args.command == "preview") return run_preview_command(args, std::cout, std::cerr);
  return run_admin_command(args, std::cout, std::cerr);
}
