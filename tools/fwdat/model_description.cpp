// The firmware information file's contents from its readable description.

#include "model_description.h"

#include <cstdio>

#include "hostlib/family_names.h"

namespace fwdat {
namespace {

using hostlib::FirmwareDat;
using hostlib::FirmwareDatModel;

bool read_date(const nlohmann::json& text, FirmwareDat& out, std::string& error) {
  int year = 0, month = 0, day = 0;
  char end = 0;
  // Exactly three conversions are required. Text after the day fills end, raises the count to four
  // and is refused. The fields of out are assigned only after all range checks pass.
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

// Returns 0 on failure, which is also a valid value, so callers must check error. An earlier
// message is never overwritten. As max is at most 0xFFFFFFFF in the calls here, the final
// conversion to 32 bits loses nothing.
uint32_t unsigned_field(const nlohmann::json& model, const char* key, uint32_t max, const std::string& path,
                        std::string& error) {
  const nlohmann::json& value = model.contains(key) ? model.at(key) : nlohmann::json();
  if (!value.is_number_unsigned() || value.get<uint64_t>() > max) {
    if (error.empty()) error = path + "." + key + ": must be a whole number 0.." + std::to_string(max);
    return 0;
  }
  return value.get<uint32_t>();
}

bool read_model(const nlohmann::json& model, const std::string& path, FirmwareDatModel& out, std::string& error) {
  if (!model.is_object()) return error = path + ": must be an object", false;
  out.systemId = static_cast<uint16_t>(unsigned_field(model, "systemId", 0xFFFF, path, error));
  out.remoteType = unsigned_field(model, "remoteType", 0xFFFFFFFFu, path, error);
  out.recordingSlots = unsigned_field(model, "recordingSlots", 0xFFFFFFFFu, path, error);
  // The three numbers are checked together here, which works only if error was empty when the
  // function was entered.
  if (!error.empty()) return false;
  const nlohmann::json& name = model.value("name", nlohmann::json());
  if (!name.is_string() || name.get<std::string>().size() > hostlib::kModelNameChars)
    return error = path + ".name: must be text of at most " + std::to_string(hostlib::kModelNameChars) + " characters", false;
  for (unsigned char c : name.get<std::string>())
    if (c >= 0x80) return error = path + ".name: model names are plain ASCII here", false;
  out.name = name.get<std::string>();
  const nlohmann::json& family = model.value("family", nlohmann::json());
  // The type is tested before the text is taken, because get<std::string>() throws on other JSON
  // types. A missing or non-text family thus gets the same message as an unknown one.
  const auto systemType = family.is_string() ? hostlib::family_system_type(family.get<std::string>()) : std::nullopt;
  if (!systemType) return error = path + ".family: must be \"satellite\", \"terrestrial\" or \"cable\"", false;
  out.systemType = *systemType;
  return true;
}

}  // namespace

// Appends to out.models without clearing it, so pass a fresh object. On false, out may already
// hold the date and the models before the faulty one.
bool read_description(const nlohmann::json& description, FirmwareDat& out, std::string& error) {
  // A non-object stops at the first test with error still empty, which selects the general
  // message; a bad date has already set its own.
  if (!description.is_object() || !read_date(description.value("compileDate", nlohmann::json()), out, error)) {
    if (error.empty()) error = "the description must be an object";
    return false;
  }
  const nlohmann::json& models = description.value("models", nlohmann::json());
  if (!models.is_array() || models.empty()) return error = "models: must be a non-empty array", false;
  for (std::size_t i = 0; i < models.size(); ++i) {
    FirmwareDatModel model;
    // The index goes into the path, so a bad ID in the third model reads "models[2].systemId: must
    // be a whole number 0..65535".
    if (!read_model(models[i], "models[" + std::to_string(i) + "]", model, error)) return false;
    out.models.push_back(model);
  }
  return true;
}

}  // namespace fwdat
