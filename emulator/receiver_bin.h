#ifndef RCVEMU_RECEIVER_BIN_H
#define RCVEMU_RECEIVER_BIN_H

#include <filesystem>
#include <string>

namespace rcvemu {

// Fills folder with a copy of the host's busybox and the applet links of the receiver's /bin.
// Gives an empty string on success, else a message.
std::string make_receiver_bin(const std::filesystem::path& folder);

}  // namespace rcvemu

#endif
