// Preparing and reading a station's disk.

#include "station_disk.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "hostlib/firmware_dat.h"

namespace rcvemu::scenario {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as "", the same as an empty one. That is why write_settings
// can start a new file, read_settings returns an empty map and read_log returns "" without testing
// for the file first. Binary mode keeps any CR in the bytes.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path settings_file(const fs::path& disk) { return program_folder(disk) / "Listwarden.ini"; }

// Only a value that equals the placeholder as a whole is replaced. The replacement happens on
// writing, so read_settings gives back the build's code and not the placeholder.
std::string resolved(const std::string& value) {
  return value == kLearnModeCodeText ? std::string(RCVEMU_LEARN_MODE_CODE) : value;
}

// Splits "Key=Value" lines (CR LF or LF).
std::vector<std::pair<std::string, std::string>> settings_lines(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // getline splits at LF alone, so a CR LF line still ends in CR. Left there, it would become
    // part of the value, and write_settings would add another one after it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The first '=' splits the line and later ones belong to the value: "A=b=c" gives key "A" and
    // value "b=c".
    const auto equals = line.find('=');
    if (equals == std::string::npos) lines.emplace_back(line, std::string());
    else lines.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return lines;
}

}  // namespace

fs::path program_folder(const fs::path& disk) { return disk / "ProgramFiles" / "Settings" / "Listwarden"; }

std::string write_dated_firmware_file(const fs::path& source, const fs::path& target, uint16_t year, uint8_t month,
                                      uint8_t day) {
  std::string bytes = read_file(source);
  // The date is changed in the copy held in memory, so source stays as it is. The check comes
  // before target is opened because opening truncates it: without a usable source, an existing
  // target is left alone.
  if (!hostlib::set_firmware_dat_date(bytes, year, month, day)) return "no usable firmware file at " + source.string();
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << bytes;
  return out ? std::string() : "cannot write " + target.string();
}

std::string prepare_disk(const fs::path& disk, const DiskSetup& setup, const Environment& environment) {
  DiskOptions options;
  options.wget = setup.wget;
  options.busybox = setup.busybox;
  options.logs = setup.logs;
  // For an outdated file this is false as well; the dated copy is written further down, once the
  // default disk has been made.
  options.firmwareFile = setup.firmware == FirmwareFile::present;
  options.firmwareFileSource = environment.firmwareFile;
  std::string problem = make_default_disk(disk, options);
  std::error_code error;
  fs::create_directories(program_folder(disk), error);
  // Skipped when the default disk already failed, so the first problem is the one reported.
  if (problem.empty() && setup.firmware == FirmwareFile::outdated)
    problem = write_dated_firmware_file(environment.firmwareFile, disk / "ProgramFiles" / "FirmwareQMX.dat", 2012, 2,
                                        29);
  return problem;
}

std::string write_settings(const fs::path& disk, const std::map<std::string, std::string>& values) {
  // With nothing to set, the file is neither rewritten nor created.
  if (values.empty()) return {};
  auto lines = settings_lines(read_file(settings_file(disk)));
  for (const auto& entry : values) {
    const std::string& key = entry.first;
    const std::string& value = entry.second;
    // An empty value removes every line with this key, duplicates included.
    std::erase_if(lines, [&](const auto& line) { return line.first == key && value.empty(); });
    bool replaced = false;
    // Each line with this key takes the new value and keeps its place in the file; a key not found
    // is appended at the end.
    for (auto& line : lines)
      if (line.first == key) line.second = resolved(value), replaced = true;
    if (!replaced && !value.empty()) lines.emplace_back(key, resolved(value));
  }
  std::error_code error;
  fs::create_directories(program_folder(disk), error);
  std::ofstream out(settings_file(disk), std::ios::binary | std::ios::trunc);
  // Blank lines were parsed as empty keys and are dropped here.
  for (const auto& [key, value] : lines)
    if (!key.empty()) out << key << "=" << value << "\r\n";
  return out ? std::string() : "cannot write " + settings_file(disk).string();
}

std::string write_disk_files(const fs::path& disk, const std::map<std::string, std::string>& files) {
  for (const auto& [name, content] : files) {
    const fs::path file = disk / name;
    std::error_code error;
    // Creates the folders between the disk's root and the file, since an ofstream does not create
    // them. A failure here does not throw; it shows when the file cannot be opened.
    fs::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    // Stops at the first failure; files written before it stay on the disk.
    if (!out) return "cannot write " + file.string();
  }
  return {};
}

std::map<std::string, std::string> read_settings(const fs::path& disk) {
  std::map<std::string, std::string> values;
  // When a key appears more than once, its last line wins.
  for (const auto& [key, value] : settings_lines(read_file(settings_file(disk))))
    if (!key.empty()) values[key] = value;
  return values;
}

std::string read_log(const fs::path& disk) { return read_file(program_folder(disk) / "Logs" / "Listwarden.log"); }

int import_file_count(const fs::path& disk) {
  int count = 0;
  std::error_code error;
  // With the error code overload a missing Import folder yields an end iterator, so the count is 0
  // and nothing is thrown. The extension must be ".dat" in lower case, and subfolders are not
  // searched.
  for (const auto& entry : fs::directory_iterator(program_folder(disk) / "Import", error))
    if (entry.path().extension() == ".dat") ++count;
  return count;
}

}  // namespace rcvemu::scenario
