/*
 * Turns the body of an upload into a record, or into a status and a reason for refusing it.
 * check_upload tests the size first, then splits the form, decodes the hex field and compares the
 * remaining fields with the keys inside the decoded record. The first failure ends the check. The
 * split values are views into the body, so the body must outlive them.
 */
#include "upload_form.h"

#include <algorithm>
#include <array>
#include <optional>

#include "hex_text.h"

namespace channelservice {
namespace {

// The order matters, as the values are later read by index: 0 is the record, 1 the type, and 2 to
// 4 the three numbers of the new service.
constexpr std::array<std::string_view, 5> kFields{"add", "t", "sid", "pmid", "pcid"};
using FieldValues = std::array<std::optional<std::string_view>, kFields.size()>;

UploadRejection bad(std::string reason) { return {400, std::move(reason)}; }

// Splits the body into the five fields; other fields are ignored, a repeated one is refused.
std::variant<FieldValues, UploadRejection> split_form(std::string_view body) {
  FieldValues values;
  while (!body.empty()) {
    std::string_view pair = body.substr(0, body.find('&'));
    // The last pair has no & behind it, so removing its length plus one would run past the end
    // without the min.
    body.remove_prefix(std::min(body.size(), pair.size() + 1));
    auto eq = pair.find('=');
    std::string_view key = pair.substr(0, eq);
    // A field without an equals sign counts as given but empty. It passes the missing-field test
    // and is refused later, when its value is read.
    std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    auto at = std::find(kFields.begin(), kFields.end(), key);
    if (at == kFields.end()) continue;
    auto& slot = values[static_cast<std::size_t>(at - kFields.begin())];
    if (slot) return bad("field '" + std::string(key) + "' given twice");
    slot = value;
  }
  for (std::size_t i = 0; i < kFields.size(); ++i)
    if (!values[i]) return bad("missing field '" + std::string(kFields[i]) + "'");
  return values;
}

// A decimal number from 0 to `largest`, digits only.
std::optional<std::uint32_t> decimal(std::string_view text, std::uint32_t largest) {
  // Ten digits reach at most 9999999999, which fits 64 bits, so the sum cannot overflow before it
  // is compared with the limit. Leading zeros are accepted within that length.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > largest) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::optional<RecordBytes> record_from_hex(std::string_view text) {
  // The exact length is checked first, so the copy below fills the record completely and never
  // runs past it.
  if (text.size() != 2 * kRecordSize) return std::nullopt;
  auto bytes = from_lower_hex(text);
  if (!bytes) return std::nullopt;
  RecordBytes record{};
  std::copy(bytes->begin(), bytes->end(), record.begin());
  return record;
}

std::optional<UploadRejection> check_keys(const RecordKeys& keys, const FieldValues& v) {
  // The values can be read without a test because split_form has already refused a form with any
  // field missing.
  auto t = decimal(*v[1], 1);
  if (!t) return bad("field 't' must be 0 (TV) or 1 (radio)");
  if (keys.serviceType != *t) return bad("field 't' differs from the record's service type");
  // These must stay in the order of fields 2 to 4, since the loop pairs them by index.
  const std::uint16_t recordKeys[] = {keys.newServiceId, keys.newPmtPid, keys.newPcrPid};
  for (std::size_t i = 0; i < 3; ++i) {
    std::string name(kFields[i + 2]);
    auto n = decimal(*v[i + 2], 65535);
    if (!n) return bad("field '" + name + "' must be a decimal number from 0 to 65535");
    if (*n != recordKeys[i]) return bad("field '" + name + "' differs from the record's new service");
  }
  return std::nullopt;
}

}  // namespace

std::variant<RecordBytes, UploadRejection> check_upload(std::string_view body) {
  // Checked before any parsing, so an oversized body costs no work. A body of exactly the limit
  // still goes on.
  if (body.size() > kLargestUploadBody) return UploadRejection{413, "the upload is too large"};
  auto split = split_form(body);
  if (auto* rejection = std::get_if<UploadRejection>(&split)) return *rejection;
  const FieldValues& values = std::get<FieldValues>(split);
  auto record = record_from_hex(*values[0]);
  if (!record) return bad("field 'add' must be 800 lower-case hex digits (one 400-byte record)");
  if (auto rejection = check_keys(record_keys(*record), values)) return *rejection;
  return *record;
}

}  // namespace channelservice
