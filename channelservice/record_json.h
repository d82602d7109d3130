#pragma once
// The readable form of an update record: every field of its satellite, service and transponder
// records by name. Text fields are ISO 8859-1 bytes shown as JSON strings (code points U+0000 to
// U+00FF, written as \u escapes); opaque bytes as hex. Padding appears only when it is not zero, so
// a file read in and written out again is the same bit for bit.

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "record_layout.h"

namespace channelservice {

struct RecordFormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

nlohmann::ordered_json record_to_json(const RecordBytes& record);

// Fields left out are 0; an unknown key, a value out of its field's range or a text without an
// ISO 8859-1 form throws RecordFormatError naming the field. A top-level "comment" is allowed.
RecordBytes record_from_json(const nlohmann::ordered_json& form);

// The readable form as text: two-space indent, ASCII only, with a final line break.
std::string record_json_text(const RecordBytes& record);

}  // namespace channelservice
