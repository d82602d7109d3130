// Receiver image files.

#include <fstream>
#include <sstream>

#include "firmware.h"
#include "image_text.h"

namespace rcvemu::firmware {

bool load_image(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // load_image_json() is not reached on this path, so the previous receiver has to be dropped
    // here.
    reset();
    error = "cannot open receiver image " + file.string();
    return false;
  }
  // Exceptions are turned off; a syntax error yields a discarded value instead.
  const nlohmann::json image = nlohmann::json::parse(in, nullptr, false);
  if (image.is_discarded()) {
    reset();
    error = file.string() + ": not valid JSON";
    return false;
  }
  if (load_image_json(image, error)) return true;
  error = file.string() + ": " + error;
  return false;
}

bool save_image(const std::filesystem::path& file, std::string& error) {
  // The text is complete before the file is opened and truncated. The flush below brings buffered
  // write errors to light before success is reported.
  const std::string text = image_text(dump_image());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
    error = "cannot write receiver image " + file.string();
    return false;
  }
  return true;
}

}  // namespace rcvemu::firmware
