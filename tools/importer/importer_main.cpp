// importer: turns an Enigma2 lamedb or a VDR channels.conf into a receiver image.
//   importer --lamedb FILE [--satellites satellites.xml] [--bouquets FOLDER]
//            --family satellite|terrestrial|cable --model SYSTEM_ID [--extras FILE.json] --out IMAGE.json
//   importer --vdr channels.conf ... (the same options but --bouquets)
// The image is loaded into the emulated firmware and dumped from it, so what is written is the
// canonical form and is known to fit the family's capacities. Standard error gets the notes and one
// line that counts what was left out; a list that cannot be read, or that gives the receiver no
// service, is an error (exit 1) naming the file and line. A wrong command line exits 2.

#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include "bouquets.h"
#include "channel_list.h"
#include "firmware/family_names.h"
#include "firmware/firmware.h"
#include "image_extras.h"
#include "lamedb.h"
#include "program_info.h"
#include "receiver_image.h"
#include "satellites_xml.h"
#include "text_fields.h"
#include "vdr_channels.h"

namespace {

using Options = std::map<std::string, std::string>;

// Runs a foreign list through a fixed chain: read it, build an image, add favourites and extras,
// then load that into the firmware and save it from there. ChannelList carries services, notes and
// counters from the reader to build_image, and from then on the JSON image is what is passed
// along. Bouquets and extras refer to services, so they can be added only after the image is
// built. Nothing is written to the output until each step before it has succeeded. The helpers
// print their own errors and main picks the exit status.
constexpr const char* kUsage =
    "usage: importer (--lamedb FILE [--satellites FILE] [--bouquets FOLDER] | --vdr FILE)\n"
    "                --family satellite|terrestrial|cable --model SYSTEM_ID [--extras FILE] --out IMAGE.json\n"
    "       importer --help | --version\n";

int usage_error(const std::string& what) {
  std::cerr << "importer: " << what << "\n" << kUsage;
  return 2;
}

// The options, or the reason the command line is wrong.
std::optional<Options> parse_options(int argc, char** argv, std::string& problem) {
  // Without the leading dashes, as these words are also the keys of Options.
  static const std::set<std::string> kKnown = {"lamedb", "vdr", "satellites", "bouquets", "family", "model", "extras", "out"};
  Options options;
  // Each round takes an option and its value, hence the step of two.
  for (int i = 1; i < argc; i += 2) {
    const std::string word = argv[i];
    if (!word.starts_with("--") || !kKnown.contains(word.substr(2)))
      return problem = (word.starts_with("-") ? "unknown option " : "unexpected argument ") + word, std::nullopt;
    if (i + 1 >= argc) return problem = "option " + word + " needs a value", std::nullopt;
    // emplace does not overwrite an existing key and reports that in .second, which is how a
    // repeated option is noticed.
    if (!options.emplace(word.substr(2), argv[i + 1]).second) return problem = "option " + word + " given twice", std::nullopt;
  }
  // Equal means both or neither; one true and one false is the only accepted case.
  if (options.contains("lamedb") == options.contains("vdr")) return problem = "give one of --lamedb and --vdr", std::nullopt;
  if (options.contains("bouquets") && !options.contains("lamedb")) return problem = "--bouquets goes with --lamedb", std::nullopt;
  for (const char* needed : {"family", "model", "out"})
    if (!options.contains(needed)) return problem = std::string("the option --") + needed + " is needed", std::nullopt;
  return options;
}

// No value for an unknown name, which main reports as a wrong command line. A known family that is
// neither terrestrial nor cable counts as satellite.
std::optional<importer::Delivery> delivery_of(const std::string& family) {
  const auto parsed = rcvemu::firmware::family_from_name(family);
  if (!parsed) return std::nullopt;
  if (*parsed == rcvemu::firmware::Family::terrestrial) return importer::Delivery::terrestrial;
  return *parsed == rcvemu::firmware::Family::cable ? importer::Delivery::cable : importer::Delivery::satellite;
}

// Relies on parse_options having accepted exactly one of the two options; at() would throw if
// neither were there. The reference points into `options`.
const std::string& list_path(const Options& options) { return options.at(options.contains("lamedb") ? "lamedb" : "vdr"); }

// Fills `list`, and the satellite names of `image` when a file for them is given; without one they
// stay as they were.
bool read_list(const Options& options, importer::ChannelList& list, importer::ImageOptions& image) {
  const bool lamedb = options.contains("lamedb");
  const std::string& path = list_path(options);
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::cerr << "importer: cannot open " << path << "\n", false;
  list = lamedb ? importer::read_lamedb(in) : importer::read_vdr_channels(in);
  if (!list.error.empty()) {
    // main prints the notes only after this function succeeds, so on failure they have to be
    // printed here.
    for (const std::string& note : list.notes) std::cerr << note << "\n";
    // The error begins with the line number, so the message reads as path:line: why.
    return std::cerr << "importer: " << path << ":" << list.error << "\n", false;
  }
  if (options.contains("satellites")) {
    std::ifstream xml(options.at("satellites"), std::ios::binary);
    if (!xml) return std::cerr << "importer: cannot open " << options.at("satellites") << "\n", false;
    image.satelliteNames = importer::read_satellite_names(xml);
  }
  return true;
}

bool read_extras(const Options& options, nlohmann::json& extras) {
  if (!options.contains("extras")) return true;
  std::ifstream in(options.at("extras"));
  // With exceptions turned off, input that is not JSON gives a discarded value; an empty file does
  // too.
  extras = nlohmann::json::parse(in, nullptr, false);
  if (in && !extras.is_discarded()) return true;
  std::cerr << "importer: " << options.at("extras") << ": missing or not valid JSON\n";
  return false;
}

// Wraps the function of the same name in importer, adding the path of the extras file to its
// message.
bool add_extras(const Options& options, const nlohmann::json& extras, nlohmann::json& image) {
  if (!options.contains("extras")) return true;
  std::string error;
  if (importer::add_extras(image, extras, error)) return true;
  std::cerr << "importer: " << options.at("extras") << ": " << error << "\n";
  return false;
}

bool add_bouquets(const Options& options, const importer::ChannelList& list, importer::Delivery delivery,
                  nlohmann::json& image) {
  if (!options.contains("bouquets")) return true;
  nlohmann::json groups;
  std::vector<std::string> notes;
  std::string error;
  const bool ok = importer::read_bouquets(options.at("bouquets"), list, delivery, groups, notes, error);
  // Printed before the result is looked at, so that the notes also appear when the bouquets fail.
  for (const std::string& note : notes) std::cerr << note << "\n";
  if (!ok) return std::cerr << "importer: " << error << "\n", false;
  // Sets the whole list of groups, replacing any that the image had.
  image["favourites"] = std::move(groups);
  return true;
}

bool write_image(const nlohmann::json& image, const std::string& out) {
  std::string error;
  // The image is saved only if it loaded, and `error` comes from whichever of the two failed.
  if (!rcvemu::firmware::load_image_json(image, error) || !rcvemu::firmware::save_image(out, error)) {
    std::cerr << "importer: " << error << "\n";
    return false;
  }
  // Counts come from the firmware's dump and not from `image`, so they describe what was saved;
  // the dump must precede the reset.
  const nlohmann::json written = rcvemu::firmware::dump_image();
  std::cout << out << ": " << written["tvServices"].size() << " TV and " << written["radioServices"].size()
            << " radio services on " << written["satellites"].size() << " satellite entries\n";
  rcvemu::firmware::reset();
  return true;
}

}  // namespace

// Everything that can be wrong on the command line alone is checked before the first file is
// opened, the clash between bouquets and extras apart, which needs the extras' content.
int main(int argc, char** argv) {
  if (const auto status = listwarden_tools::answer_help_or_version(argc, argv, "importer", kUsage)) return *status;
  std::string problem;
  const auto options = parse_options(argc, argv, problem);
  if (!options) return usage_error(problem);
  const auto delivery = delivery_of(options->at("family"));
  if (!delivery) return usage_error("unknown family " + options->at("family") + " (satellite, terrestrial or cable)");
  // The limit of 0xFFFF makes the later cast to uint16_t lossless.
  const auto model = importer::parse_number(options->at("model"), 10, 0xFFFF);
  if (!model) return usage_error("--model " + options->at("model") + " is no system ID (0 to 65535)");
  nlohmann::json extras;
  if (!read_extras(*options, extras)) return 1;
  // Both would set the same member of the image. Without --extras the JSON is null, for which
  // contains() is false, so at("extras") in the message is reached only when the option was given.
  if (options->contains("bouquets") && extras.contains("favourites"))
    return usage_error("--bouquets and the favourites of " + options->at("extras") + " cannot both be given");

  importer::ChannelList list;
  importer::ImageOptions imageOptions{*delivery, static_cast<uint16_t>(*model), {}};
  if (!read_list(*options, list, imageOptions)) return 1;
  // Must run before the notes and the summary are printed, since it adds to the list's counters
  // the services of another delivery and the changed names.
  nlohmann::json image = importer::build_image(list, imageOptions);
  for (const std::string& note : list.notes) std::cerr << note << "\n";
  std::cerr << "importer: " << importer::left_out_summary(list.leftOut) << "\n";
  // Comes after the summary, so that the counts can show where the services went, for example all
  // to "other delivery" when the wrong family was given.
  if (image["tvServices"].empty() && image["radioServices"].empty()) {
    std::cerr << "importer: " << list_path(*options) << ": no services for a "
              << options->at("family") << " receiver\n";
    return 1;
  }
  // The second call runs only if the first succeeded. The check above rules out favourites from
  // both, so the extras cannot overwrite the bouquets.
  if (!add_bouquets(*options, list, *delivery, image) || !add_extras(*options, extras, image)) return 1;
  return write_image(image, options->at("out")) ? 0 : 1;
}
