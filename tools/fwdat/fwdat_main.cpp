// fwdat MODELS.json OUT.dat: writes the firmware information file of the models described.

#include <fstream>
#include <iostream>

#include "model_description.h"
#include "program_info.h"

namespace {

constexpr const char* kUsage =
    "usage: fwdat MODELS.json FirmwareQMX.dat\n"
    "  writes the firmware information file of the models that MODELS.json describes\n"
    "       fwdat --help | --version\n";

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = listwarden_tools::answer_help_or_version(argc, argv, "fwdat", kUsage)) return *status;
  // Exit status 2 stands for a wrong command line; failures with the files or their contents give
  // 1.
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-') return std::cerr << "fwdat: unknown option " << argv[i] << "\n" << kUsage, 2;
  if (argc != 3) {
    std::cerr << "fwdat: two files are needed, MODELS.json and the file to write\n" << kUsage;
    return 2;
  }
  std::ifstream in(argv[1]);
  // With exceptions switched off, malformed text yields a discarded value instead of a throw, so
  // the test below can report it.
  const nlohmann::json description = nlohmann::json::parse(in, nullptr, false);
  if (!in || description.is_discarded()) {
    std::cerr << "fwdat: " << argv[1] << " is missing or not valid JSON\n";
    return 1;
  }
  hostlib::FirmwareDat parsed;
  std::string error;
  if (!fwdat::read_description(description, parsed, error)) {
    std::cerr << "fwdat: " << argv[1] << ": " << error << "\n";
    return 1;
  }
  // The output is opened only once the whole description has been accepted, so a faulty one leaves
  // an existing file as it was.
  const std::string bytes = hostlib::firmware_dat_bytes(parsed);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  // Write and flush are both tested because buffered bytes may fail only when flushed; a failed
  // open makes the write fail as well.
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
    std::cerr << "fwdat: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
