// Writing receiver images one record a line.

#include "image_text.h"

#include <algorithm>

namespace rcvemu::firmware {
namespace {

bool is_plain(const nlohmann::json& value) { return value.is_primitive(); }

// A service reference such as {"tv": 3}: short enough to stand in a list on one line.
bool is_reference(const nlohmann::json& value) {
  return value.is_primitive() || (value.is_object() && value.size() <= 2 && std::all_of(value.begin(), value.end(), is_plain));
}

// An object whose values are plain or themselves objects of plain values ({"tv": 3}).
bool fits_one_line(const nlohmann::json& value) {
  if (value.is_primitive()) return true;
  if (value.is_array()) return std::all_of(value.begin(), value.end(), is_reference);
  for (const auto& item : value)
    if (!item.is_primitive() && !(item.is_object() && std::all_of(item.begin(), item.end(), is_plain))) return false;
  return true;
}

void write(std::string& out, const nlohmann::json& value, std::size_t indent) {
  if (fits_one_line(value)) {
    out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    return;
  }
  const std::string inner(indent + 2, ' ');
  const bool object = value.is_object();
  out += object ? "{\n" : "[\n";
  bool first = true;
  for (auto item = value.begin(); item != value.end(); ++item) {
    out += first ? "" : ",\n";
    first = false;
    out += inner;
    if (object) out += nlohmann::json(item.key()).dump() + ": ";
    write(out, item.value(), indent + 2);
  }
  out += "\n" + std::string(indent, ' ') + (object ? "}" : "]");
}

}  // namespace

std::string image_text(const nlohmann::json& image) {
  std::string out;
  write(out, image, 0);
  return out + "\n";
}

}  // namespace rcvemu::firmware
