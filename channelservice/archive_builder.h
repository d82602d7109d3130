#pragma once
// The update archive as the plug-in unpacks it: a gzip-compressed tar whose entries are the regular
// files Import/1.dat ... Import/N.dat (mode 0644), one 400-byte record each, in number order.

#include <span>
#include <stdexcept>
#include <string>

#include "record_store.h"

namespace channelservice {

struct ArchiveError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The archive's bytes. Each entry's time is the time its record was added.
std::string build_archive(std::span<const StoredRecord> records);

}  // namespace channelservice
