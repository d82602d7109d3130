#ifndef RCVEMU_RECEIVER_OUTPUT_H
#define RCVEMU_RECEIVER_OUTPUT_H

// Where a run's channel list goes at its end. The image is written to --receiver-out FILE when one
// is given, else back to the --receiver FILE it was loaded from, so a walk's changes stay with the
// receiver as on a real one. The bundled receivers (receivers/*.json of the source tree) are never
// overwritten: a run on one of them without --receiver-out keeps nothing, and says so.

#include <filesystem>
#include <string>

namespace rcvemu {

// The receiver image a run loads when none is named: the bundled satellite receiver.
std::filesystem::path default_receiver_image();

// Whether the file is one of the bundled receiver images (it need not exist).
bool is_bundled_receiver(const std::filesystem::path& file);

// The file the run's image is to be written to; empty when it is to be kept nowhere.
std::filesystem::path receiver_output_file(const std::filesystem::path& receiver, const std::filesystem::path& receiverOut);

// Writes the loaded firmware's image where receiver_output_file() says; gives the line that tells
// the user where it went ("receiver image written to FILE", why it was not kept, or the error).
// `ok` is false only when writing failed.
std::string save_receiver_output(const std::filesystem::path& receiver, const std::filesystem::path& receiverOut,
                                 bool& ok);

}  // namespace rcvemu

#endif
