#ifndef RCVEMU_SCENARIO_SCREEN_NAMES_H
#define RCVEMU_SCENARIO_SCREEN_NAMES_H

// Names for what the emulated screen shows, told from the OSD: "info N" (an info screen of the
// plug-in), "dialog N" (a dialog kind), "message bar", "none" (only the TV picture), or "info ?" and
// "dialog ?" for a window whose kind matches none of the reference pictures.

#include <filesystem>
#include <string>
#include <vector>

namespace rcvemu::scenario {

class ScreenNames {
 public:
  // Reads the reference pictures (info_N.png, dialog_N.png) of the folder; missing ones are left out.
  explicit ScreenNames(const std::filesystem::path& referenceFolder);
  // The name of what the OSD shows now.
  std::string current() const;

 private:
  struct Reference {
    std::string name;
    std::vector<uint32_t> pixels;  // a whole screen
  };
  std::string best_match(const std::vector<uint32_t>& screen, const std::string& kind) const;
  std::vector<Reference> references_;
};

}  // namespace rcvemu::scenario

#endif
