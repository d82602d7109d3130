/*
 * Checks which records archive_records() lists from a tar.gz, in what order and with what
 * complaint, and that service_view() reports failures inside its answer. The archives are built in
 * memory by tar_gz(), so no fixture files are needed.
 */
#include "web/service_view.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using rcvemu::web::archive_records;

// A gzip-compressed ustar archive of the given (name, content) files.
std::string tar_gz(const std::vector<std::pair<std::string, std::string>>& files) {
  // libarchive cannot grow this buffer, so the compressed archive has to fit in 64 KiB; used
  // receives the length written.
  std::vector<char> buffer(64 * 1024);
  size_t used = 0;
  archive* writer = archive_write_new();
  archive_write_set_format_ustar(writer);
  archive_write_add_filter_gzip(writer);
  archive_write_open_memory(writer, buffer.data(), buffer.size(), &used);
  for (const auto& [name, content] : files) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // The ustar header states the size, so it must be set before the header is written.
    archive_entry_set_size(entry, static_cast<la_int64_t>(content.size()));
    archive_write_header(writer, entry);
    archive_write_data(writer, content.data(), content.size());
    archive_entry_free(entry);
  }
  archive_write_close(writer);
  archive_write_free(writer);
  return std::string(buffer.data(), used);
}

// Any 400 bytes are one record to the listing.
std::string record() { return std::string(400, '\0'); }

TEST(WebServiceView, ArchiveRecordsInTheOrderOfTheirNumbers) {
  // Sorted as text, 10.dat would come before 2.dat. By number the order is 2, 3, 10, and the
  // five-byte 3.dat keeps its place and carries a problem.
  const std::string archive =
      tar_gz({{"Import/10.dat", record()}, {"Import/2.dat", record()}, {"Import/3.dat", "short"}});
  nlohmann::json records;
  std::string error;
  ASSERT_TRUE(archive_records(archive, records, error)) << error;
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["entry"], "Import/2.dat");
  EXPECT_EQ(records[1]["problem"], "not one 400-byte record");
  EXPECT_EQ(records[2]["entry"], "Import/10.dat");
  EXPECT_TRUE(records[2].contains("summary"));
}

TEST(WebServiceView, DamagedArchivesAreRefusedWithAReason) {
  const std::string whole = tar_gz({{"Import/1.dat", record()}});
  for (const std::string& damaged : {std::string("not an archive at all"), whole.substr(0, whole.size() / 2)}) {
    nlohmann::json records;
    std::string error;
    EXPECT_FALSE(archive_records(damaged, records, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(WebServiceView, UnreachableServiceAndUnknownDatabaseAreSaid) {
  // The two parts fail independently, so both errors must be present.
  const nlohmann::json view = rcvemu::web::service_view("http://127.0.0.1:1", "/nonexistent", "");
  EXPECT_TRUE(view.contains("recordsError"));
  EXPECT_TRUE(view.contains("submissionsError"));
}

}  // namespace
