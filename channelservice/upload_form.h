#pragma once
// The learn-mode upload: the form fields add, t, sid, pmid and pcid, checked against each other.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "record_layout.h"

namespace channelservice {

// Far above the 846 bytes of the longest valid body (add=, 800 digits and four numbers).
inline constexpr std::size_t kLargestUploadBody = 4096;

struct UploadRejection {
  int status;  // 400 or 413
  std::string reason;
};

// The record when `body` is a valid upload: add is 800 lower-case hex digits, t is 0 or 1 and equals
// the record's type word, and sid, pmid and pcid equal the new service's keys.
std::variant<RecordBytes, UploadRejection> check_upload(std::string_view body);

}  // namespace channelservice
