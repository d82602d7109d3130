// Checked field reading of receiver images and the helpers of their canonical form.

#include "json_fields.h"

#include <cstring>

#include "hostlib/latin1.h"

namespace rcvemu::firmware::detail {
namespace {

// field() returns a reference, so the null it gives for a missing key must outlive the call; hence
// the static.
const nlohmann::json& null_json() {
  static const nlohmann::json none;
  return none;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// A message already in error is kept, and the object check is then skipped.
FieldReader::FieldReader(const nlohmann::json& object, std::string path, std::string& error)
    : object_(object), path_(std::move(path)), error_(error) {
  if (error_.empty() && !object_.is_object()) error_ = path_ + ": must be an object";
}

bool FieldReader::has(const char* key) const { return object_.is_object() && object_.contains(key); }

// The first fault wins; later calls change nothing, so callers may go on reading and test ok()
// afterwards. Path "tvServices[12]" and key "name" give "tvServices[12].name: missing"; an empty
// key names the object itself.
void FieldReader::fail(const std::string& key, const std::string& message) {
  if (error_.empty()) error_ = path_ + (key.empty() ? "" : "." + key) + ": " + message;
}

const nlohmann::json& FieldReader::field(const char* key) {
  // Noted even when the key is absent or an error is pending, since finish() accepts just the keys
  // noted here. has() alone does not count as reading.
  read_.insert(key);
  if (!ok() || !has(key)) return null_json();
  // A null would read as a missing field and load an empty list without a word; an image that
  // means "none" leaves the key out.
  if (object_.at(key).is_null()) fail(key, "must not be null (leave the key out instead)");
  return object_.at(key);
}

// A missing optional field gives 0, the same as a stored 0; callers that must tell them apart ask
// has() first.
uint32_t FieldReader::number(const char* key, uint32_t max, bool required) {
  const nlohmann::json& value = field(key);
  if (!ok()) return 0;
  if (value.is_null()) {
    if (required) fail(key, "missing");
    return 0;
  }
  if (!value.is_number_integer()) return fail(key, "must be a whole number"), 0;
  const auto n = value.get<int64_t>();
  // Compared in 64 bits, so a max of 0xFFFFFFFF works and negative numbers are caught before the
  // cast.
  if (n < 0 || n > static_cast<int64_t>(max)) {
    fail(key, std::to_string(n) + " is out of range 0.." + std::to_string(max));
    return 0;
  }
  return static_cast<uint32_t>(n);
}

bool FieldReader::flag(const char* key) {
  const nlohmann::json& value = field(key);
  if (!ok() || value.is_null()) return false;
  if (!value.is_boolean()) return fail(key, "must be true or false"), false;
  return value.get<bool>();
}

std::string FieldReader::text(const char* key, std::size_t maxChars, bool required) {
  const nlohmann::json& value = field(key);
  if (!ok()) return {};
  if (value.is_null()) {
    if (required) fail(key, "missing");
    return {};
  }
  if (!value.is_string()) return fail(key, "must be a string"), std::string();
  const auto latin1 = hostlib::utf8_to_latin1(value.get_ref<const std::string&>());
  if (!latin1) return fail(key, "has a character outside ISO 8859-1"), std::string();
  // Measured after conversion, where each character is one byte: an é takes two bytes in UTF-8 but
  // counts as one here.
  if (latin1->size() > maxChars) {
    fail(key, std::to_string(latin1->size()) + " characters, at most " + std::to_string(maxChars) + " fit");
    return {};
  }
  // A zero would end the name early in the firmware's fixed fields, and the rest would be lost on
  // dumping.
  if (latin1->find('\0') != std::string::npos) return fail(key, "holds a zero character"), std::string();
  return *latin1;
}

void FieldReader::bytes(const char* key, uint8_t* out, std::size_t n) {
  // Cleared first, so a missing key means n zero bytes. A bad digit further on leaves the bytes
  // before it already written.
  std::memset(out, 0, n);
  const nlohmann::json& value = field(key);
  if (!ok() || value.is_null()) return;
  if (!value.is_string()) return fail(key, "must be a hex string");
  const auto& hex = value.get_ref<const std::string&>();
  if (hex.size() != 2 * n) return fail(key, "must be " + std::to_string(2 * n) + " hex digits");
  for (std::size_t i = 0; i < n; ++i) {
    const int high = hex_digit(hex[2 * i]), low = hex_digit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return fail(key, "must be hex digits");
    // For "3f", high is 3 and low is 15, which gives 63.
    out[i] = static_cast<uint8_t>(high << 4 | low);
  }
}

// Call it after the last field() call; a misspelt key such as "tvService" is then reported instead
// of being ignored.
bool FieldReader::finish() {
  if (!ok()) return false;
  for (const auto& [key, value] : object_.items())
    if (!read_.contains(key)) return fail("", "unknown key \"" + key + "\""), false;
  return true;
}

// Leaving out 0 loses nothing, because number() reads a missing key as 0.
void put_nonzero(nlohmann::json& object, const char* key, uint32_t value) {
  if (value != 0) object[key] = value;
}

// Counterpart of bytes(): zeros alone are left out and read back as zeros. Digits are written in
// lower case, so "3F" in an image comes back as "3f".
void put_bytes(nlohmann::json& object, const char* key, const uint8_t* bytes, std::size_t n) {
  bool any = false;
  std::string hex;
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < n; ++i) {
    any = any || bytes[i] != 0;
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  if (any) object[key] = hex;
}

}  // namespace rcvemu::firmware::detail
