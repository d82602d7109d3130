#include "channel_list_file.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "image_channel_list.h"
#include "importer/lamedb.h"
#include "importer/vdr_channels.h"

namespace channelservice {
namespace {

ListFormat format_of(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && text[first] == '{') return ListFormat::ReceiverImage;
  if (text.starts_with("eDVB services /")) return ListFormat::Lamedb;
  return ListFormat::VdrChannels;
}

importer::ChannelList read_list(ListFormat format, const std::string& text) {
  std::istringstream in(text);
  switch (format) {
    case ListFormat::Lamedb: return importer::read_lamedb(in);
    case ListFormat::VdrChannels: return importer::read_vdr_channels(in);
    case ListFormat::ReceiverImage: {
      const nlohmann::json image = nlohmann::json::parse(text, nullptr, false);
      if (image.is_discarded()) throw ListFileError("not valid JSON");
      return channel_list_from_image(image);
    }
  }
  return {};
}

}  // namespace

const char* format_name(ListFormat format) {
  switch (format) {
    case ListFormat::Lamedb: return "lamedb";
    case ListFormat::VdrChannels: return "channels.conf";
    case ListFormat::ReceiverImage: return "receiver image";
  }
  return "";
}

ListFile read_channel_list_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ListFileError(file.string() + ": cannot be opened");
  std::ostringstream content;
  content << in.rdbuf();
  const std::string text = content.str();
  ListFile out;
  out.format = format_of(text);
  try {
    out.list = read_list(out.format, text);
  } catch (const std::runtime_error& e) {
    throw ListFileError(file.string() + ": " + e.what());
  }
  if (!out.list.error.empty()) throw ListFileError(file.string() + ":" + out.list.error);
  return out;
}

}  // namespace channelservice
