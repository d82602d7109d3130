/*
 * Settles at the end of a run whether and where its channel list is kept: save_receiver_output()
 * takes the target from receiver_output_file(), which gives none for a bundled image unless
 * another file is named, and hands a non-empty one to firmware::save_image().
 */
#include "receiver_output.h"

#include "firmware/firmware.h"

namespace rcvemu {

namespace fs = std::filesystem;

fs::path default_receiver_image() { return fs::path(RCVEMU_SOURCE_DIR) / "receivers" / "satellite.json"; }

bool is_bundled_receiver(const fs::path& file) {
  std::error_code error;
  // Both sides are made canonical, so links and dot segments such as receivers/../receivers don't
  // hide a match.
  const fs::path folder = fs::weakly_canonical(fs::path(RCVEMU_SOURCE_DIR) / "receivers", error);
  if (error) return false;
  const fs::path parent = fs::weakly_canonical(fs::absolute(file, error).parent_path(), error);
  return !error && parent == folder;
}

fs::path receiver_output_file(const fs::path& receiver, const fs::path& receiverOut) {
  if (!receiverOut.empty()) return receiverOut;
  if (receiver.empty() || is_bundled_receiver(receiver)) return {};
  return receiver;
}

std::string save_receiver_output(const fs::path& receiver, const fs::path& receiverOut, bool& ok) {
  ok = true;
  const fs::path target = receiver_output_file(receiver, receiverOut);
  // An empty target is a decision, not a failure, so ok stays true.
  if (target.empty()) {
    const fs::path shown = receiver.empty() ? default_receiver_image() : receiver;
    return "the channel list was not saved: the bundled receiver " + shown.filename().string() +
           " is never overwritten (give --receiver-out FILE to keep it)";
  }
  std::string error;
  if (!firmware::save_image(target, error)) {
    ok = false;
    return error;
  }
  return "receiver image written to " + target.string();
}

}  // namespace rcvemu
