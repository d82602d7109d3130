#ifndef RCVEMU_SCENARIO_SCENARIO_RECORDS_H
#define RCVEMU_SCENARIO_SCENARIO_RECORDS_H

// The update records a scenario gives its channel service, in their readable JSON form.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rcvemu::scenario {

// Appends the records a scenario's "records" list names, in order. An item is "bundled" (every
// record of channelservice/records), "bundled:NAME" (one of them), {"file": PATH} (relative to the
// scenario's folder), {"filler": N} (N records of a satellite no receiver has, which the walk skips
// without a question) or a record in its readable form. False with a message for a bad item.
bool collect_records(const nlohmann::json& items, const std::filesystem::path& base,
                     const std::filesystem::path& sourceDir, std::vector<nlohmann::json>& out, std::string& error);

// Writes the records as 0001.json, 0002.json, ... into folder (created if needed), so that their
// numbers in the channel service are their places in the list. Empty on success, else a message.
std::string write_record_folder(const std::vector<nlohmann::json>& records, const std::filesystem::path& folder);

}  // namespace rcvemu::scenario

#endif
