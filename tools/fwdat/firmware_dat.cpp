// The firmware information file from its readable description.

#include "firmware_dat.h"

#include <cstdio>

namespace fwdat {
namespace {

constexpr uint32_t kMagic = 0x12345678;

// Stores the lowest byte first: 0x12345678 becomes 78 56 34 12. The caller must have sized the
// vector to at least at + 4 bytes, as nothing is grown here.
void put32(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i, value >>= 8) out[at + i] = static_cast<uint8_t>(value);
}

// An unknown family returns false and leaves type as it was.
bool system_type_of(const std::string& family, uint32_t& type) {
  if (family == "satellite") type = 5;
  else if (family == "terrestrial") type = 6;
  else if (family == "cable") type = 7;
  else return false;
  return true;
}

bool read_date(const nlohmann::json& text, Description& out, std::string& error) {
  int year = 0, month = 0, day = 0;
  char end = 0;
  // The trailing %c detects extra text: a plain date converts exactly three items, while one more
  // character makes it four and is refused. The width of 4 keeps the year within 9999, so it fits
  // 16 bits. The day is checked against 31 whatever the month.
  if (!text.is_string() || std::sscanf(text.get<std::string>().c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &end) != 3 ||
      month < 1 || month > 12 || day < 1 || day > 31 || year < 1900) {
    error = "compileDate: must be \"YYYY-MM-DD\"";
    return false;
  }
  out.year = static_cast<uint16_t>(year);
  out.month = static_cast<uint8_t>(month);
  out.day = static_cast<uint8_t>(day);
  return true;
}

uint32_t unsigned_field(const nlohmann::json& model, const char* key, uint32_t max, const std::string& path,
                        std::string& error) {
  // A missing key becomes a JSON null, which fails the number test below and so gets the same
  // message as a wrong type. Negative and fractional numbers fail it too.
  const nlohmann::json& value = model.contains(key) ? model.at(key) : nlohmann::json();
  if (!value.is_number_unsigned() || value.get<uint64_t>() > max) {
    // Only the first error is kept, so several fields can be read in a row and the message still
    // names the earliest faulty one. The 0 returned is no sign of failure by itself; the caller
    // has to look at error.
    if (error.empty()) error = path + "." + key + ": must be a whole number 0.." + std::to_string(max);
    return 0;
  }
  return value.get<uint32_t>();
}

// The error string must be empty on entry, because after the three numbers any text in it counts
// as a failure.
bool read_model(const nlohmann::json& model, const std::string& path, Model& out, std::string& error) {
  if (!model.is_object()) return error = path + ": must be an object", false;
  out.systemId = static_cast<uint16_t>(unsigned_field(model, "systemId", 0xFFFF, path, error));
  out.remoteType = unsigned_field(model, "remoteType", 0xFFFFFFFFu, path, error);
  out.recordingSlots = unsigned_field(model, "recordingSlots", 0xFFFFFFFFu, path, error);
  if (!error.empty()) return false;
  const nlohmann::json& name = model.value("name", nlohmann::json());
  // The limit is 292 - 4 - 1 = 287 characters, which leaves one byte for the terminating NUL
  // before the system type.
  if (!name.is_string() || name.get<std::string>().size() > kNameChars)
    return error = path + ".name: must be text of at most " + std::to_string(kNameChars) + " characters", false;
  for (unsigned char c : name.get<std::string>())
    if (c >= 0x80) return error = path + ".name: model names are plain ASCII here", false;
  out.name = name.get<std::string>();
  if (!system_type_of(model.value("family", std::string()), out.systemType))
    return error = path + ".family: must be \"satellite\", \"terrestrial\" or \"cable\"", false;
  return true;
}

}  // namespace

bool read_description(const nlohmann::json& description, Description& out, std::string& error) {
  // The object test must come first, since value() throws on anything but an object. It sets no
  // message itself, so an empty error below means that this test failed.
  if (!description.is_object() || !read_date(description.value("compileDate", nlohmann::json()), out, error)) {
    if (error.empty()) error = "the description must be an object";
    return false;
  }
  const nlohmann::json& models = description.value("models", nlohmann::json());
  if (!models.is_array() || models.empty()) return error = "models: must be a non-empty array", false;
  for (std::size_t i = 0; i < models.size(); ++i) {
    Model model;
    if (!read_model(models[i], "models[" + std::to_string(i) + "]", model, error)) return false;
    out.models.push_back(model);
  }
  return true;
}

// The buffer starts zeroed, and that supplies the header words not written here, the gaps in each
// record and the NUL after each name. Name lengths are not checked again: one above kNameChars
// would run into the system type field.
std::vector<uint8_t> encode(const Description& description) {
  std::vector<uint8_t> out(kHeaderSize + description.models.size() * kRecordSize, 0);
  put32(out, 0, kMagic);
  // 2009-11-25 becomes 0x07D90B19. With the year on top, later dates are also larger numbers.
  put32(out, 4, uint32_t{description.year} << 16 | uint32_t{description.month} << 8 | description.day);
  put32(out, 12, static_cast<uint32_t>(description.models.size()));
  for (std::size_t i = 0; i < description.models.size(); ++i) {
    const Model& m = description.models[i];
    // The second record starts at 20 + 348 = 368, so its name is at 372 and its system type at
    // 660.
    const std::size_t at = kHeaderSize + i * kRecordSize;
    out[at] = static_cast<uint8_t>(m.systemId);
    out[at + 1] = static_cast<uint8_t>(m.systemId >> 8);
    std::copy(m.name.begin(), m.name.end(), out.begin() + static_cast<std::ptrdiff_t>(at + kNameOffset));
    put32(out, at + kSystemTypeOffset, m.systemType);
    put32(out, at + kRemoteTypeOffset, m.remoteType);
    put32(out, at + kRecordingSlotsOffset, m.recordingSlots);
  }
  return out;
}

}  // namespace fwdat
