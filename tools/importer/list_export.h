#ifndef IMPORTER_LIST_EXPORT_H
#define IMPORTER_LIST_EXPORT_H

// A receiver image (in the canonical form the emulated firmware dumps) written out in the formats
// of other receivers' software, so that a user can load the list into their own tools:
// - Enigma2: lamedb (version 4), satellites.xml on satellite receivers, and a userbouquet per
//   favourite group with the bouquets.tv and bouquets.radio indexes that list them;
// - VDR: channels.conf.
// The importer reads every one of them back to the same services, transponders and favourites.
// What the image does not hold is defaulted (see docs/lists-in-out.md): FEC, inversion, roll-off
// and pilot are automatic, TV services are of type 1 and radio services of type 2, a scrambled
// service names CA system 0, and VDR gets a placeholder video PID where the image caches no PCR.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace importer {

struct ExportFile {
  std::string name;  // a plain file name, no folder
  std::string text;
};

// lamedb, satellites.xml (satellite receivers only), bouquets.tv, bouquets.radio, userbouquet.*.
std::vector<ExportFile> enigma2_files(const nlohmann::json& image);
// The file name of the bouquet of favourite group `group` named `name`:
// "userbouquet.01_deutsch.tv" (.radio for the groups bouquets.radio lists).
std::string bouquet_file_name(std::size_t group, const std::string& name, bool radio);

std::string vdr_channels(const nlohmann::json& image);

}  // namespace importer

#endif
