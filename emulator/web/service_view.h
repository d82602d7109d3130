#ifndef RCVEMU_WEB_SERVICE_VIEW_H
#define RCVEMU_WEB_SERVICE_VIEW_H

// The channel service as the page shows it: the records of the archive it publishes now, and its
// submissions from the keeper's listing when its database is known. Called from HTTP threads; it
// never touches the receiver.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace rcvemu::web {

// The records of a gzip-compressed tar archive of Import/N.dat files, in the order of N:
// [{"entry": "Import/1.dat", "summary": "..."}]; an entry that is not one 400-byte record gets
// "problem" instead of "summary". Gives false with a message in error when the archive is unreadable.
bool archive_records(const std::string& archive, nlohmann::json& records, std::string& error);

// {"url", "records" | "recordsError", "submissions" | "submissionsError"}.
nlohmann::json service_view(const std::string& url, const std::filesystem::path& serviceBinary,
                            const std::filesystem::path& db);

}  // namespace rcvemu::web

#endif
