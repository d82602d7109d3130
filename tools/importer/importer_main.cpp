// importer: turns an Enigma2 lamedb or a VDR channels.conf into a receiver image.
//   importer --lamedb FILE [--satellites satellites.xml] --family satellite|terrestrial|cable
//            --model SYSTEM_ID [--extras FILE.json] --out IMAGE.json
//   importer --vdr channels.conf ... (the same options)
// The image is loaded into the emulated firmware and dumped from it, so what is written is the
// canonical form and is known to fit the family's capacities. Standard error gets the notes and one
// line that counts what was left out; a list that cannot be read, or that gives the receiver no
// service, is an error (exit 1) naming the file and line.

#include <fstream>
#include <iostream>
#include <map>
#include <optional>

#include "channel_list.h"
#include "firmware/family_names.h"
#include "firmware/firmware.h"
#include "image_extras.h"
#include "lamedb.h"
#include "receiver_image.h"
#include "satellites_xml.h"
#include "text_fields.h"
#include "vdr_channels.h"

namespace {

using Options = std::map<std::string, std::string>;

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (!key.starts_with("--")) return std::nullopt;
    options[key.substr(2)] = argv[i + 1];
  }
  if (argc % 2 == 0 || !options.contains("out") || !options.contains("model") || !options.contains("family") ||
      options.contains("lamedb") == options.contains("vdr"))
    return std::nullopt;
  return options;
}

std::optional<importer::Delivery> delivery_of(const std::string& family) {
  const auto parsed = rcvemu::firmware::family_from_name(family);
  if (!parsed) return std::nullopt;
  if (*parsed == rcvemu::firmware::Family::terrestrial) return importer::Delivery::terrestrial;
  return *parsed == rcvemu::firmware::Family::cable ? importer::Delivery::cable : importer::Delivery::satellite;
}

const std::string& list_path(const Options& options) { return options.at(options.contains("lamedb") ? "lamedb" : "vdr"); }

bool read_list(const Options& options, importer::ChannelList& list, importer::ImageOptions& image) {
  const bool lamedb = options.contains("lamedb");
  const std::string& path = list_path(options);
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::cerr << "importer: cannot open " << path << "\n", false;
  list = lamedb ? importer::read_lamedb(in) : importer::read_vdr_channels(in);
  if (!list.error.empty()) {
    for (const std::string& note : list.notes) std::cerr << note << "\n";
    return std::cerr << "importer: " << path << ":" << list.error << "\n", false;
  }
  if (options.contains("satellites")) {
    std::ifstream xml(options.at("satellites"), std::ios::binary);
    if (!xml) return std::cerr << "importer: cannot open " << options.at("satellites") << "\n", false;
    image.satelliteNames = importer::read_satellite_names(xml);
  }
  return true;
}

bool add_extras(const Options& options, nlohmann::json& image) {
  if (!options.contains("extras")) return true;
  std::ifstream in(options.at("extras"));
  const nlohmann::json extras = nlohmann::json::parse(in, nullptr, false);
  std::string error;
  if (!in || extras.is_discarded()) error = "missing or not valid JSON";
  if (error.empty() && importer::add_extras(image, extras, error)) return true;
  std::cerr << "importer: " << options.at("extras") << ": " << error << "\n";
  return false;
}

bool write_image(const nlohmann::json& image, const std::string& out) {
  std::string error;
  if (!rcvemu::firmware::load_image_json(image, error) || !rcvemu::firmware::save_image(out, error)) {
    std::cerr << "importer: " << error << "\n";
    return false;
  }
  const nlohmann::json written = rcvemu::firmware::dump_image();
  std::cout << out << ": " << written["tvServices"].size() << " TV and " << written["radioServices"].size()
            << " radio services on " << written["satellites"].size() << " satellite entries\n";
  rcvemu::firmware::reset();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse_options(argc, argv);
  const auto delivery = options ? delivery_of(options->at("family")) : std::nullopt;
  const auto model = options ? importer::parse_number(options->at("model"), 10, 0xFFFF) : std::nullopt;
  if (!options || !delivery || !model) {
    std::cerr << "usage: importer (--lamedb FILE [--satellites FILE] | --vdr FILE) --family satellite|terrestrial|cable\n"
                 "                --model SYSTEM_ID [--extras FILE] --out IMAGE.json\n";
    return 2;
  }
  importer::ChannelList list;
  importer::ImageOptions imageOptions{*delivery, static_cast<uint16_t>(*model), {}};
  if (!read_list(*options, list, imageOptions)) return 1;
  nlohmann::json image = importer::build_image(list, imageOptions);
  for (const std::string& note : list.notes) std::cerr << note << "\n";
  std::cerr << "importer: " << importer::left_out_summary(list.leftOut) << "\n";
  if (image["tvServices"].empty() && image["radioServices"].empty()) {
    std::cerr << "importer: " << list_path(*options) << ": no services for a "
              << options->at("family") << " receiver\n";
    return 1;
  }
  if (!add_extras(*options, image)) return 1;
  return write_image(image, options->at("out")) ? 0 : 1;
}
