#pragma once
// A receiver image (the emulator's JSON form of a receiver's channel tables) read back as a channel
// list: each satellite's transponders at its position (0 on terrestrial and cable receivers), the TV
// and radio services on them. Names become ISO 8859-1 as the importer keeps them.

#include <nlohmann/json.hpp>

#include "importer/channel_list.h"

namespace channelservice {

// Throws std::runtime_error naming the field that is missing or of the wrong type.
importer::ChannelList channel_list_from_image(const nlohmann::json& image);

}  // namespace channelservice
