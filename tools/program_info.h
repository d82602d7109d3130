#ifndef TOOLS_PROGRAM_INFO_H
#define TOOLS_PROGRAM_INFO_H

// What every program of the project answers to --help and --version. --help prints the usage on
// standard output and ends with status 0; --version prints the project's version and the build
// settings a user may need to know (the channel service host the plug-in talks to, the build date
// it carries, the build type). The learn-mode code is a build setting too and is never printed.

#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace listwarden_tools {

inline std::string version_text(const char* program) {
  return std::string(program) + " (Listwarden) " LISTWARDEN_TOOLS_VERSION
         "\nchannel service host: " LISTWARDEN_TOOLS_CHANNEL_HOST
         "\nbuild date: " LISTWARDEN_TOOLS_BUILD_DATE
         "\nbuild type: " LISTWARDEN_TOOLS_BUILD_TYPE "\n";
}

// The exit status when an argument asks for help or the version (after printing it), else nothing.
inline std::optional<int> answer_help_or_version(int argc, char** argv, const char* program, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << usage;
      return std::cout.flush() ? 0 : 1;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << version_text(program);
      return std::cout.flush() ? 0 : 1;
    }
  }
  return std::nullopt;
}

}  // namespace listwarden_tools

#endif
