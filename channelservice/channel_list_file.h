#pragma once
// A channel list file as the keeper names it for a proposal: an Enigma2 lamedb (version 4 or 5), a
// VDR channels.conf or a receiver image (JSON), told apart by their content.

#include <filesystem>
#include <stdexcept>

#include "importer/channel_list.h"

namespace channelservice {

struct ListFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class ListFormat { Lamedb, VdrChannels, ReceiverImage };
const char* format_name(ListFormat format);

struct ListFile {
  ListFormat format = ListFormat::Lamedb;
  importer::ChannelList list;
};

// Throws ListFileError "FILE: why" (with the line where the reader gives one) for a file that
// cannot be opened or read.
ListFile read_channel_list_file(const std::filesystem::path& file);

}  // namespace channelservice
