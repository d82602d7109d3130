// The channel service's upload form check on arbitrary request bodies, shorter and longer than the
// largest body the form takes (CI runs it with inputs up to twice that size). Every rejection has
// a reason; a body past the limit is refused as too large, and nothing longer is ever accepted.

#include <string_view>
#include <variant>

#include "upload_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto result = channelservice::check_upload(body);
  if (const auto* rejection = std::get_if<channelservice::UploadRejection>(&result)) {
    if (rejection->status != 400 && rejection->status != 413) __builtin_trap();
    if (rejection->reason.empty()) __builtin_trap();
    if (size > channelservice::kLargestUploadBody && rejection->status != 413) __builtin_trap();
  } else if (size > channelservice::kLargestUploadBody) {
    __builtin_trap();
  }
  return 0;
}
