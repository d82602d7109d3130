/*
 * Converts between the 400 raw bytes of an update record and a JSON object, in both directions, by
 * walking the field tables from record_parts(). Writing goes from record_to_json through
 * field_to_json, which picks a form by the field's kind; reading goes from record_from_json
 * through part_from_json and field_from_json to a function that checks the value and stores it.
 * The readers store only the bytes a value supplies, so they rely on record_from_json starting
 * with a zeroed record. Bad input ends in a RecordFormatError with a path such as
 * "newService.pmtPid".
 */
#include "record_json.h"

#include <algorithm>

#include "hex_text.h"
#include "hostlib/latin1.h"

namespace channelservice {
namespace {

using Json = nlohmann::ordered_json;
using Bytes = std::span<const std::uint8_t>;

// A text field is shown as a string when it is zero-terminated and zero-filled after the text.
bool is_plain_text(Bytes field) {
  auto end = std::find(field.begin(), field.end(), 0);
  return end != field.end() && std::all_of(end, field.end(), [](std::uint8_t b) { return b == 0; });
}

// Bytes that a plain string could not give back, such as 41 00 42 or a field filled to its last
// byte, become {"bytes": hex}, which text_into turns into the same bytes again.
Json text_to_json(Bytes field) {
  if (!is_plain_text(field)) return Json{{"bytes", to_hex(field)}};
  auto end = std::find(field.begin(), field.end(), 0);
  return hostlib::latin1_to_utf8(Bytes(field.begin(), end));
}

Json field_to_json(const Field& f, Bytes part) {
  Bytes bytes = part.subspan(f.offset, f.size);
  switch (f.kind) {
    case FieldKind::U8:
    case FieldKind::U16:
    case FieldKind::U32: return read_le(part, f.offset, f.size);
    case FieldKind::Text: return text_to_json(bytes);
    case FieldKind::Bytes:
    case FieldKind::Padding: return to_hex(bytes);
  }
  return nullptr;
}

bool all_zero(Bytes bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

[[noreturn]] void fail(std::string_view where, std::string_view what) {
  throw RecordFormatError(std::string(where) + ": " + std::string(what));
}

void hex_into(const Json& value, std::span<std::uint8_t> out, const std::string& where) {
  if (!value.is_string()) fail(where, "expected a string of hex digits");
  auto bytes = from_lower_hex(value.get<std::string>());
  if (!bytes || bytes->size() != out.size())
    fail(where, "expected " + std::to_string(out.size() * 2) + " lower-case hex digits");
  std::copy(bytes->begin(), bytes->end(), out.begin());
}

// The string form leaves the bytes after the text untouched; they serve as terminator and fill
// because the record was zeroed beforehand.
void text_into(const Json& value, std::span<std::uint8_t> out, const std::string& where) {
  if (value.is_object() && value.size() == 1 && value.contains("bytes")) {
    hex_into(value["bytes"], out, where + ".bytes");
    return;
  }
  if (!value.is_string()) fail(where, "expected a string or {\"bytes\": hex}");
  auto latin1 = hostlib::utf8_to_latin1(value.get<std::string>());
  if (!latin1) fail(where, "has a character without an ISO 8859-1 form");
  if (std::find(latin1->begin(), latin1->end(), 0) != latin1->end()) fail(where, "holds a zero character");
  // One byte stays free for the terminator: a 16-byte field takes up to 15 characters, counted
  // after the conversion to ISO 8859-1, not in UTF-8 bytes.
  if (latin1->size() >= out.size()) fail(where, "longer than " + std::to_string(out.size() - 1) + " characters");
  std::copy(latin1->begin(), latin1->end(), out.begin());
}

void number_into(const Json& value, std::span<std::uint8_t> part, const Field& f, const std::string& where) {
  // Computed in 64 bits because a 4-byte field needs a shift by 32. Size 2 gives 65535, size 4
  // gives 4294967295.
  const std::uint64_t limit = (std::uint64_t{1} << (8 * f.size)) - 1;
  // The sign is tested before the conversion to unsigned, which would turn -1 into a huge number.
  // A value written as 5.0 is refused too, as the parser holds it as floating point.
  if (!value.is_number_integer() || (!value.is_number_unsigned() && value.get<std::int64_t>() < 0))
    fail(where, "expected a whole number from 0");
  auto n = value.get<std::uint64_t>();
  if (n > limit) fail(where, "above " + std::to_string(limit));
  write_le(part, f.offset, f.size, static_cast<std::uint32_t>(n));
}

void field_from_json(const Field& f, const Json& value, std::span<std::uint8_t> part, const std::string& where) {
  switch (f.kind) {
    case FieldKind::U8:
    case FieldKind::U16:
    case FieldKind::U32: number_into(value, part, f, where); return;
    case FieldKind::Text: text_into(value, part.subspan(f.offset, f.size), where); return;
    case FieldKind::Bytes:
    case FieldKind::Padding: hex_into(value, part.subspan(f.offset, f.size), where); return;
  }
}

// Names are looked up in this part's table only, so "frequency" inside "newService" is an unknown
// field.
void part_from_json(const RecordPart& p, const Json& form, RecordBytes& record) {
  std::string name(p.name);
  if (!form.is_object()) fail(name, "expected an object");
  std::span<std::uint8_t> part(record.data() + p.offset, p.size);
  for (const auto& item : form.items()) {
    // A named reference, not a structured binding: clang 14 cannot capture those in a lambda.
    const std::string& key = item.key();
    auto f = std::find_if(p.fields.begin(), p.fields.end(), [&](const Field& x) { return x.name == key; });
    if (f == p.fields.end()) fail(name, "unknown field '" + key + "'");
    field_from_json(*f, item.value(), part, name + "." + key);
  }
}

const RecordPart* find_part(std::string_view key) {
  for (const RecordPart& p : record_parts())
    if (p.name == key) return &p;
  return nullptr;
}

}  // namespace

Json record_to_json(const RecordBytes& record) {
  Json form;
  form["serviceType"] = read_le(record, kTypeOffset, 4);
  for (const RecordPart& p : record_parts()) {
    Bytes part(record.data() + p.offset, p.size);
    Json fields = Json::object();
    for (const Field& f : p.fields) {
      if (f.kind == FieldKind::Padding && all_zero(part.subspan(f.offset, f.size))) continue;
      fields[std::string(f.name)] = field_to_json(f, part);
    }
    form[std::string(p.name)] = std::move(fields);
  }
  return form;
}

RecordBytes record_from_json(const Json& form) {
  if (!form.is_object()) fail("record", "expected a JSON object");
  RecordBytes record{};
  for (const auto& [key, value] : form.items()) {
    if (key == "comment") continue;
    if (key == "serviceType") {
      // The type word lies in front of the parts and in none of their tables, so it gets a field
      // description here, with its offset counted from the start of the record.
      number_into(value, record, Field{"serviceType", kTypeOffset, 4, FieldKind::U32}, key);
      continue;
    }
    const RecordPart* p = find_part(key);
    if (!p) fail("record", "unknown key '" + key + "'");
    part_from_json(*p, value, record);
  }
  return record;
}

std::string record_json_text(const RecordBytes& record) {
  return record_to_json(record).dump(2, ' ', true) + "\n";
}

}  // namespace channelservice
