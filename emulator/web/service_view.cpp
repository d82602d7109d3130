/*
 * Downloads the channel service's archive, unpacks it in memory into one JSON row per regular
 * file, and adds the submissions listing printed by the service's binary. The two halves fail
 * independently: each puts either its data or an error text into the view, so a service that does
 * not answer still leaves the submissions readable.
 */
#include "web/service_view.h"

#include <archive.h>
#include <archive_entry.h>
#include <httplib.h>

#include <algorithm>
#include <memory>

#include "hostlib/latin1.h"
#include "record_layout.h"
#include "record_summary.h"
#include "web/program_output.h"

namespace rcvemu::web {

namespace {

// Lets unique_ptr free the libarchive reader on every return path of archive_records().
struct ArchiveCloser {
  void operator()(archive* reader) const { archive_read_free(reader); }
};

// The number N of "Import/N.dat", 0 for any other name.
unsigned entry_number(const std::string& name) {
  const std::string prefix = "Import/";
  // Prefix plus 5 asks for at least one character before ".dat", so "Import/.dat" gives 0.
  if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 5 || !name.ends_with(".dat")) return 0;
  unsigned number = 0;
  for (std::size_t i = prefix.size(); i < name.size() - 4; ++i) {
    // The limit is tested before each further digit, so number never exceeds 1000009 and cannot
    // overflow.
    if (name[i] < '0' || name[i] > '9' || number > 100000) return 0;
    number = number * 10 + static_cast<unsigned>(name[i] - '0');
  }
  return number;
}

nlohmann::json describe_entry(archive* reader, const std::string& name, int64_t size) {
  nlohmann::json row = {{"entry", name}, {"number", entry_number(name)}};
  if (size != static_cast<int64_t>(channelservice::kRecordSize)) {
    row["problem"] = "not one 400-byte record";
    return row;
  }
  channelservice::RecordBytes record{};
  // A short read and a negative error code both differ from the record size.
  if (archive_read_data(reader, record.data(), record.size()) != static_cast<la_ssize_t>(record.size())) {
    row["problem"] = "cannot be read";
    return row;
  }
  // The summary carries the records' ISO 8859-1 names.
  row["summary"] = hostlib::latin1_to_utf8(channelservice::record_summary(record));
  return row;
}

std::string fetch(const std::string& url, std::string& error) {
  httplib::Client client(url);
  // The timeouts bound how long the calling thread waits for a silent service.
  client.set_connection_timeout(std::chrono::seconds(3));
  client.set_read_timeout(std::chrono::seconds(5));
  const auto result = client.Get("/channels/channels.tar.gz");
  if (!result) {
    error = "no answer from " + url + " (" + httplib::to_string(result.error()) + ")";
    return {};
  }
  if (result->status != 200) {
    error = url + " answered " + std::to_string(result->status);
    return {};
  }
  return result->body;
}

}  // namespace

bool archive_records(const std::string& archive, nlohmann::json& records, std::string& error) {
  std::unique_ptr<struct archive, ArchiveCloser> reader(archive_read_new());
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  // libarchive reads straight from the caller's buffer, which must outlive the reader.
  if (archive_read_open_memory(reader.get(), archive.data(), archive.size()) != ARCHIVE_OK) {
    error = archive_error_string(reader.get()) ? archive_error_string(reader.get()) : "not an archive";
    return false;
  }
  // Damage further on leaves the rows read so far in here, so callers must look at the result
  // first, as service_view() does.
  records = nlohmann::json::array();
  archive_entry* entry = nullptr;
  int status = ARCHIVE_OK;
  while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const char* name = archive_entry_pathname(entry);
    records.push_back(describe_entry(reader.get(), name ? name : "", archive_entry_size(entry)));
  }
  if (status != ARCHIVE_EOF) {
    error = archive_error_string(reader.get()) ? archive_error_string(reader.get()) : "damaged archive";
    return false;
  }
  // Numeric order puts 10 after 9. Names that are not Import/N.dat have number 0 and come first,
  // in archive order because the sort is stable.
  std::stable_sort(records.begin(), records.end(),
                   [](const auto& a, const auto& b) { return a["number"] < b["number"]; });
  return true;
}

nlohmann::json service_view(const std::string& url, const std::filesystem::path& serviceBinary,
                            const std::filesystem::path& db) {
  nlohmann::json view = {{"url", url}};
  // Stays empty when the service answers 200 with an empty body; the view then says "empty
  // archive".
  std::string error;
  const std::string archive = fetch(url, error);
  nlohmann::json records;
  if (!archive.empty() && archive_records(archive, records, error))
    view["records"] = std::move(records);
  else
    view["recordsError"] = error.empty() ? "empty archive" : error;
  if (db.empty()) {
    view["submissionsError"] = "the service's database is not known (rcvemu --service-db FILE)";
    return view;
  }
  std::string output;
  const int status = program_output({serviceBinary.string(), "submissions", "--db", db.string(), "--all"}, output);
  // After a failure the output holds the reason, so the same text goes under the error key.
  view[status == 0 ? "submissions" : "submissionsError"] = hostlib::latin1_to_utf8(output);
  return view;
}

}  // namespace rcvemu::web
