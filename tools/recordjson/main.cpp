// recordjson: shows an update record file as readable JSON, or writes a record file from that form.
//   recordjson RECORD.dat [OUT.json]   the readable form (on standard output without OUT)
//   recordjson RECORD.json OUT.dat     the 400-byte record
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "record_files.h"
#include "program_info.h"
#include "record_json.h"

namespace fs = std::filesystem;
using namespace channelservice;

namespace {

constexpr const char* kUsage =
    "usage: recordjson RECORD.dat [OUT.json]   show an update record as JSON\n"
    "       recordjson RECORD.json OUT.dat     write the 400-byte record from its JSON form\n"
    "       recordjson --help | --version\n";

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing before the check brings out errors that appear only when buffered text is flushed,
  // such as a full disk; the destructor would swallow them. A failed open ends in the same
  // exception.
  out.close();
  if (!out) throw RecordFormatError(path.string() + ": cannot be written");
}

// The input's extension alone picks the direction: exactly ".json" means writing a record,
// anything else means showing one. The input is read first, so an unreadable file is reported
// before a missing output name. A null out stands for standard output.
int convert(const fs::path& in, const fs::path* out) {
  RecordBytes record = read_record_file(in);
  if (in.extension() == ".json") {
    if (!out || out->extension() != ".dat") {
      std::cerr << "recordjson: " << in.string() << ": a JSON record is written to a .dat file; name one\n" << kUsage;
      return 2;
    }
    write_record_file(*out, record);
    return 0;
  }
  if (!out) {
    std::cout << record_json_text(record);
    return std::cout ? 0 : 1;
  }
  write_text(*out, record_json_text(record));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // This has to run before the loop below, which would refuse --help and --version as unknown
  // options.
  if (const auto status = listwarden_tools::answer_help_or_version(argc, argv, "recordjson", kUsage)) return *status;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-') return std::cerr << "recordjson: unknown option " << argv[i] << "\n" << kUsage, 2;
  // argc counts the program name too, so one or two files mean 2 or 3.
  if (argc < 2 || argc > 3) {
    std::cerr << "recordjson: one or two files are needed, " << argc - 1 << " given\n" << kUsage;
    return 2;
  }
  fs::path in = argv[1];
  fs::path out = argc == 3 ? fs::path(argv[2]) : fs::path();
  try {
    return convert(in, argc == 3 ? &out : nullptr);
  } catch (const RecordFormatError& e) {
    // Status 1 means that a file could not be converted; 2 is kept for a wrong command line.
    std::cerr << "recordjson: " << e.what() << "\n";
    return 1;
  }
}
