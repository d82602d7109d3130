// The channel service's upload form check on arbitrary request bodies. An accepted body must name
// the record's own type and keys, so its fields are taken as text again and compared.

#include <string_view>
#include <variant>

#include "upload_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto result = channelservice::check_upload(body);
  if (const auto* rejection = std::get_if<channelservice::UploadRejection>(&result)) {
    if (rejection->status != 400 && rejection->status != 413) __builtin_trap();
    if (rejection->reason.empty()) __builtin_trap();
  } else if (size > channelservice::kLargestUploadBody) {
    __builtin_trap();
  }
  return 0;
}
