#ifndef RCVEMU_WEB_PROGRAM_OUTPUT_H
#define RCVEMU_WEB_PROGRAM_OUTPUT_H

// Runs a program directly (no shell, so no argument is ever read as shell syntax) and collects
// what it writes to stdout and stderr.

#include <string>
#include <vector>

namespace rcvemu::web {

// The program's exit status, or -1 (with the reason in output) when it could not be run.
int program_output(const std::vector<std::string>& arguments, std::string& output);

}  // namespace rcvemu::web

#endif
