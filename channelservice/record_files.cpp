/*
 * Reads update records from .dat or .json files, writes them as raw bytes and lists a folder's
 * record files in number order. The extension picks the parser, and read_bytes checks the size
 * before loading. Failures are thrown as RecordFormatError with the path in front.
 */
#include "record_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "record_json.h"

namespace channelservice {
namespace fs = std::filesystem;
namespace {

constexpr std::uintmax_t kLargestJson = 1 << 20;

[[noreturn]] void fail(const fs::path& path, const std::string& what) {
  throw RecordFormatError(path.string() + ": " + what);
}

std::string read_bytes(const fs::path& path, std::uintmax_t limit) {
  std::error_code ec;
  // The size is asked first, so an oversized file is refused without being loaded.
  auto size = fs::file_size(path, ec);
  if (ec) fail(path, "cannot be read (" + ec.message() + ")");
  if (size > limit) fail(path, "is " + std::to_string(size) + " bytes, more than a record file can be");
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) fail(path, "cannot be read");
  return bytes;
}

RecordBytes parse_dat(const fs::path& path, const std::string& bytes) {
  if (bytes.size() != kRecordSize)
    fail(path, "holds " + std::to_string(bytes.size()) + " bytes; an update record has 400");
  RecordBytes record;
  std::copy(bytes.begin(), bytes.end(), record.begin());
  return record;
}

RecordBytes parse_json(const fs::path& path, const std::string& text) {
  auto form = nlohmann::ordered_json::parse(text, nullptr, false);
  if (form.is_discarded()) fail(path, "is not valid JSON");
  try {
    return record_from_json(form);
  } catch (const RecordFormatError& e) {
    // Thrown again through fail to put the path in front of the message.
    fail(path, e.what());
  }
}

// "0012.json" gives 12. Nine digits at most keep stoul within 32 bits, and a name without leading
// digits gets the largest value, so it sorts last.
unsigned long leading_number(const fs::path& p) {
  std::string name = p.filename().string();
  std::size_t digits = 0;
  while (digits < name.size() && digits < 9 && name[digits] >= '0' && name[digits] <= '9') ++digits;
  return digits ? std::stoul(name.substr(0, digits)) : ~0ul;
}

}  // namespace

RecordBytes read_record_file(const fs::path& path) {
  // The limit is one byte above a record, so a file that is just too long still reaches parse_dat
  // and its exact message.
  if (path.extension() == ".dat") return parse_dat(path, read_bytes(path, kRecordSize + 1));
  if (path.extension() == ".json") return parse_json(path, read_bytes(path, kLargestJson));
  fail(path, "is neither a .dat nor a .json record file");
}

void write_record_file(const fs::path& path, const RecordBytes& record) {
  // The record goes to a .part file beside the target and is then renamed over it, so a failed
  // write leaves an existing file as it was.
  fs::path temporary = path;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(record.data()), record.size());
    // Closed before the test, because buffered bytes may fail only when they are flushed.
    out.close();
    if (!out) fail(temporary, "cannot be written");
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) fail(path, "cannot be written (" + ec.message() + ")");
}

std::vector<fs::path> record_files_in(const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> files;
  // If the folder cannot be opened the loop runs zero times, and ec is examined after it.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    auto ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".dat" || ext == ".json")) files.push_back(entry.path());
  }
  if (ec) fail(folder, "cannot be listed (" + ec.message() + ")");
  // Compares by number first, so 2.dat comes before 10.dat; equal numbers fall back to the file
  // name.
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    auto na = leading_number(a), nb = leading_number(b);
    return na != nb ? na < nb : a.filename() < b.filename();
  });
  return files;
}

}  // namespace channelservice
