#ifndef RCVEMU_SCENARIO_STATION_DISK_H
#define RCVEMU_SCENARIO_STATION_DISK_H

// A station's disk: prepared on its first run, its settings file written before a run and read
// after it, its log and Import folder looked at.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "scenario.h"

namespace rcvemu::scenario {

// The text that stands for the build's learn-mode code in a scenario's settings.
inline constexpr const char* kLearnModeCodeText = "learn-mode code";

// Creates the disk; empty on success, else a message.
std::string prepare_disk(const std::filesystem::path& disk, const DiskSetup& setup, const Environment& environment);

// Writes FirmwareQMX.dat's layout (header and model records) copied from source with the compile
// date set to the given day; empty on success, else a message.
std::string write_dated_firmware_file(const std::filesystem::path& source, const std::filesystem::path& target,
                                      uint16_t year, uint8_t month, uint8_t day);

// Sets keys of Listwarden.ini in the program folder (an empty value removes the key), keeping the
// other lines; "learn-mode code" stands for the build's code. Empty on success, else a message.
std::string write_settings(const std::filesystem::path& disk, const std::map<std::string, std::string>& values);
// The settings file's keys and values; empty when there is none.
std::map<std::string, std::string> read_settings(const std::filesystem::path& disk);

// Writes each file (path below the disk's root -> content); empty on success, else a message.
std::string write_disk_files(const std::filesystem::path& disk, const std::map<std::string, std::string>& files);

std::filesystem::path program_folder(const std::filesystem::path& disk);
std::string read_log(const std::filesystem::path& disk);  // the log file's bytes, "" without one
int import_file_count(const std::filesystem::path& disk);  // .dat files in Import

}  // namespace rcvemu::scenario

#endif
