// The update records of a scenario's channel service.

#include "scenario_records.h"

#include "scenario.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace rcvemu::scenario {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Parses without exceptions: bad JSON comes back as a discarded value. The comma expressions set
// the message and return false in one statement.
bool read_json(const fs::path& file, json& out, std::string& error) {
  std::ifstream in(file);
  if (!in) return error = file.string() + ": cannot be read", false;
  out = json::parse(in, nullptr, false);
  if (out.is_discarded()) return error = file.string() + ": is not valid JSON", false;
  return true;
}

// A missing folder gives an empty list instead of an exception, because the iterator gets an error
// code; add_named turns that into a message.
std::vector<fs::path> bundled_files(const fs::path& sourceDir) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(sourceDir / "channelservice" / "records", error))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified. Sorting gives the records the same places, and so the same
  // numbers in the channel service, on repeated runs.
  std::sort(files.begin(), files.end());
  return files;
}

// A record of a satellite at position 3599 (359.9 degrees), which no bundled receiver knows. Service
// ids run from 60001 and start over past 65535, so any number of fillers are valid records.
json filler_record(unsigned number) {
  // Number 1 gives 60001, 5535 gives 65535 and 5536 gives 60000, so the id stays within 16 bits
  // while the name keeps the full number.
  const unsigned serviceId = 60000 + number % 5536;
  const json service = {{"satIndex", 0}, {"tuners", 3}, {"serviceId", serviceId}, {"pmtPid", 100},
                        {"pcrPid", 101}, {"name", "Filler " + std::to_string(number)}, {"provider", "none"}};
  const json transponder = {{"satIndex", 0}, {"frequency", 10700}, {"symbolRate", 27500}, {"identA", 1},
                            {"identB", 1}, {"modulation", 1}, {"system", 0}, {"polarisation", 0}};
  return {{"comment", "filler: a satellite that no receiver has"},
          {"serviceType", 0},
          {"satellite", {{"tpCount", 1}, {"name", "Nowhere 359.9"}, {"position", 3599}}},
          {"oldService", service},
          {"oldTransponder", transponder},
          {"newService", service},
          {"newTransponder", transponder}};
}

bool add_named(const std::string& name, const fs::path& sourceDir, std::vector<json>& out, std::string& error) {
  std::vector<fs::path> files = bundled_files(sourceDir);
  if (name != "bundled") {
    const fs::path one = sourceDir / "channelservice" / "records" / (name.substr(8) + ".json");
    if (name.rfind("bundled:", 0) != 0 || name.find('/') != std::string::npos)
      return error = "\"" + name + "\": want \"bundled\" or \"bundled:NAME\"", false;
    files = {one};
  }
  // Only the plain "bundled" form can arrive here with nothing; a single named file that is
  // missing fails in read_json.
  if (files.empty()) return error = "no bundled records found", false;
  // A failure leaves the records read so far in out, so a caller that gets false must not use the
  // list.
  for (const auto& file : files) {
    json record;
    if (!read_json(file, record, error)) return false;
    out.push_back(std::move(record));
  }
  return true;
}

std::string too_many(uint64_t records) {
  return "\"filler\" asks for " + std::to_string(records) + " records in all; a channel service holds at most " +
         std::to_string(kMaxScenarioRecords);
}

bool add_item(const json& item, const fs::path& base, const fs::path& sourceDir, std::vector<json>& out,
              std::string& error) {
  if (item.is_string()) return add_named(item.get<std::string>(), sourceDir, out, error);
  if (!item.is_object()) return error = "an item must be a text or an object", false;
  if (item.contains("filler")) {
    // Negative numbers, fractions and texts fail here; 0 passes and adds nothing.
    if (!item["filler"].is_number_unsigned()) return error = "\"filler\" wants a count", false;
    const uint64_t fillers = item["filler"].get<uint64_t>();
    // collect_records lets no item in once the list is full, so the subtraction cannot wrap.
    // Comparing with the room left keeps the test right even for a count whose sum would overflow:
    // with a limit of 10 and 7 records, 4 fillers are refused and 3 fit.
    if (fillers > kMaxScenarioRecords - out.size()) return error = too_many(out.size() + fillers), false;
    // out grows with each step, so a filler's number is its place in the whole list: after 3
    // records the first one is "Filler 4" with service id 60004.
    for (uint64_t i = 0; i < fillers; ++i) out.push_back(filler_record(out.size() + 1));
    return true;
  }
  if (item.contains("file")) {
    if (!item["file"].is_string()) return error = "\"file\" wants a path", false;
    json record;
    if (!read_json(base / item["file"].get<std::string>(), record, error)) return false;
    out.push_back(std::move(record));
    return true;
  }
  out.push_back(item);
  return true;
}

}  // namespace

bool collect_records(const json& items, const fs::path& base, const fs::path& sourceDir, std::vector<json>& out,
                     std::string& error) {
  if (!items.is_array()) return error = "must be a list", false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (out.size() >= kMaxScenarioRecords)
      return error = "[" + std::to_string(i) + "]: more than " + std::to_string(kMaxScenarioRecords) + " records", false;
    // Puts the item's zero-based place before the message, so that of the third item starts with
    // "[2]: ".
    if (!add_item(items[i], base, sourceDir, out, error)) return error = "[" + std::to_string(i) + "]: " + error, false;
  }
  // One "bundled" item can add many records at once, which the check before each item does not
  // see.
  if (out.size() > kMaxScenarioRecords)
    return error = std::to_string(out.size()) + " records; a channel service holds at most " +
                   std::to_string(kMaxScenarioRecords), false;
  return true;
}

std::string write_record_folder(const std::vector<json>& records, const fs::path& folder) {
  std::error_code code;
  fs::create_directories(folder, code);
  if (code) return "cannot create " + folder.string() + ": " + code.message();
  for (std::size_t i = 0; i < records.size(); ++i) {
    char name[32];
    // Zero padding makes the names sort in list order up to 9999.
    std::snprintf(name, sizeof name, "%04zu.json", i + 1);
    std::ofstream out(folder / name);
    out << records[i].dump(2) << "\n";
    if (!out) return "cannot write " + (folder / name).string();
  }
  return {};
}

}  // namespace rcvemu::scenario
