#include "archive_builder.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace channelservice {
namespace {

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;
using EntryPtr = std::unique_ptr<archive_entry, void (*)(archive_entry*)>;

la_ssize_t append_to_string(archive*, void* target, const void* data, size_t size) {
  static_cast<std::string*>(target)->append(static_cast<const char*>(data), size);
  return static_cast<la_ssize_t>(size);
}

void check(archive* a, int rc, const char* what) {
  if (rc < ARCHIVE_WARN) throw ArchiveError(std::string("cannot build the update archive (") + what + "): " +
                                            (archive_error_string(a) ? archive_error_string(a) : "unknown error"));
}

void write_entry(archive* a, const StoredRecord& r) {
  EntryPtr entry(archive_entry_new(), archive_entry_free);
  std::string name = "Import/" + std::to_string(r.number) + ".dat";
  archive_entry_set_pathname(entry.get(), name.c_str());
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  archive_entry_set_perm(entry.get(), 0644);
  archive_entry_set_size(entry.get(), static_cast<la_int64_t>(r.bytes.size()));
  archive_entry_set_mtime(entry.get(), static_cast<time_t>(r.added), 0);
  check(a, archive_write_header(a, entry.get()), "entry header");
  if (archive_write_data(a, r.bytes.data(), r.bytes.size()) != static_cast<la_ssize_t>(r.bytes.size()))
    check(a, ARCHIVE_FATAL, "entry data");
}

}  // namespace

std::string build_archive(std::span<const StoredRecord> records) {
  std::string bytes;
  ArchivePtr a(archive_write_new(), archive_write_free);
  if (!a) throw ArchiveError("cannot build the update archive: out of memory");
  check(a.get(), archive_write_set_format_ustar(a.get()), "tar format");
  check(a.get(), archive_write_add_filter_gzip(a.get()), "gzip filter");
  // One block per write call, so that nothing is padded beyond the tar's own end.
  check(a.get(), archive_write_set_bytes_in_last_block(a.get(), 1), "block size");
  check(a.get(), archive_write_open(a.get(), &bytes, nullptr, append_to_string, nullptr), "open");
  for (const StoredRecord& r : records) write_entry(a.get(), r);
  check(a.get(), archive_write_close(a.get()), "close");
  return bytes;
}

}  // namespace channelservice
