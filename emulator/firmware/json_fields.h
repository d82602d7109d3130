#ifndef RCVEMU_FIRMWARE_JSON_FIELDS_H
#define RCVEMU_FIRMWARE_JSON_FIELDS_H

// Checked reading of one JSON object of a receiver image: every field is range-checked, unknown
// keys are refused (a misspelt key would otherwise be silently 0), and the first fault becomes a
// message with the object's path, e.g. "tvServices[4].pmtPid: 70000 is out of range 0..65535".

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace rcvemu::firmware::detail {

class FieldReader {
 public:
  FieldReader(const nlohmann::json& object, std::string path, std::string& error);

  bool ok() const { return error_.empty(); }
  const std::string& path() const { return path_; }
  bool has(const char* key) const;

  // An unsigned number 0..max; a missing optional field gives 0.
  uint32_t number(const char* key, uint32_t max, bool required = false);
  bool flag(const char* key);
  // Text converted to ISO 8859-1, at most maxChars characters.
  std::string text(const char* key, std::size_t maxChars, bool required = false);
  // A hex string of exactly n bytes ("" or missing: all zero).
  void bytes(const char* key, uint8_t* out, std::size_t n);
  // The field itself (null when missing), marked as read; an explicit null is a fault.
  const nlohmann::json& field(const char* key);
  // Refuses the keys that no call above asked for; call last.
  bool finish();

  void fail(const std::string& key, const std::string& message);

 private:
  const nlohmann::json& object_;
  std::string path_;
  std::string& error_;
  std::set<std::string> read_;
};

// Dump helpers: a field only when it is not zero, and byte runs as lowercase hex.
void put_nonzero(nlohmann::json& object, const char* key, uint32_t value);
void put_bytes(nlohmann::json& object, const char* key, const uint8_t* bytes, std::size_t n);

}  // namespace rcvemu::firmware::detail

#endif
