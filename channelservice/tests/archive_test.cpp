// The update archive: gzip tar entries Import/N.dat, regular files of mode 0644 holding the records.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <memory>

#include "archive_builder.h"
#include "support/test_support.h"

using namespace channelservice;

namespace {

// These tests build an archive in memory, unpack it again with libarchive into plain name, mode
// and content values, and compare those with the records that went in.
struct Entry {
  std::string name;
  unsigned mode;
  std::string bytes;
};

// The loop stops at the first header that does not read as ARCHIVE_OK, at the end of the archive
// as on an error, so callers check the number of entries first.
std::vector<Entry> read_archive(const std::string& data) {
  std::unique_ptr<archive, int (*)(archive*)> a(archive_read_new(), archive_read_free);
  archive_read_support_filter_gzip(a.get());
  archive_read_support_format_tar(a.get());
  EXPECT_EQ(archive_read_open_memory(a.get(), data.data(), data.size()), ARCHIVE_OK);
  std::vector<Entry> entries;
  archive_entry* e = nullptr;
  while (archive_read_next_header(a.get(), &e) == ARCHIVE_OK) {
    std::string bytes(static_cast<std::size_t>(archive_entry_size(e)), '\0');
    archive_read_data(a.get(), bytes.data(), bytes.size());
    entries.push_back({archive_entry_pathname(e), static_cast<unsigned>(archive_entry_mode(e)), bytes});
  }
  // libarchive also reads a plain tar without complaint, so only this check shows that the data
  // was really gzipped.
  EXPECT_EQ(archive_filter_code(a.get(), 0), ARCHIVE_FILTER_GZIP);
  return entries;
}

}  // namespace

TEST(Archive, HoldsEachRecordAsImportNumberDat) {
  std::vector<StoredRecord> records;
  // Twelve records reach two-digit numbers: sorted by name, 10.dat would come before 2.dat, so the
  // test also pins the numeric order.
  for (int n = 1; n <= 12; ++n) records.push_back({n, cstest::make_record({.newSid = std::uint16_t(n)}, 0x11), 0});
  auto entries = read_archive(build_archive(records));
  ASSERT_EQ(entries.size(), 12u);
  for (int n = 1; n <= 12; ++n) {
    const Entry& e = entries[n - 1];
    EXPECT_EQ(e.name, "Import/" + std::to_string(n) + ".dat");
    EXPECT_EQ(e.mode, 0100644u) << e.name;  // regular file, rw-r--r--
    EXPECT_EQ(e.bytes, std::string(records[n - 1].bytes.begin(), records[n - 1].bytes.end()));
  }
}

TEST(Archive, WithoutRecordsIsAnEmptyButValidArchive) {
  EXPECT_TRUE(read_archive(build_archive({})).empty());
}
