#pragma once
// The build's programs a preview runs (the emulator and the receiver diff), and running one of them
// as a child process with its output in files.

#include <filesystem>
#include <string>
#include <vector>

namespace channelservice {

struct PreviewPrograms {
  std::filesystem::path rcvemu;
  std::filesystem::path receiverdiff;
};

// The programs of the build this channelservice belongs to: emulator/rcvemu and
// tools/receiverdiff/receiverdiff beside the folder it runs from.
PreviewPrograms programs_beside_this_one();

// Runs the program (no shell) with standard output into outFile and standard error into errFile
// (both truncated first) and waits for it. The exit status; -1 with a message in error when it could
// not be started or did not exit normally.
int run_program_to_files(const std::vector<std::string>& arguments, const std::filesystem::path& outFile,
                         const std::filesystem::path& errFile, std::string& error);

}  // namespace channelservice
