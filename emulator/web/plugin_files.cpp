/*
 * Collects the plug-in's log, its settings and the console text into one JSON object. Files are
 * read whole, cut to their end and converted to UTF-8, and the console text takes the same last
 * two steps.
 */
#include "web/plugin_files.h"

#include <fstream>
#include <iterator>
#include <string>

#include "hostlib/latin1.h"

namespace rcvemu::web {

namespace {

constexpr std::size_t kTextLimit = 64 * 1024;

// The last kTextLimit bytes, as UTF-8.
std::string tail_text(std::string_view latin1) {
  // Cut before the conversion, while each character is still one byte, so no character is split.
  if (latin1.size() > kTextLimit) latin1.remove_prefix(latin1.size() - kTextLimit);
  return hostlib::latin1_to_utf8(latin1);
}

// The first candidate that opens wins, even when it is empty.
nlohmann::json first_file(const std::filesystem::path& disk, std::initializer_list<const char*> candidates) {
  for (const char* relative : candidates) {
    std::ifstream in(disk / relative, std::ios::binary);
    if (!in) continue;
    const std::string content{std::istreambuf_iterator<char>(in), {}};
    return {{"path", std::string("/") + relative}, {"text", tail_text(content)}};
  }
  return {{"path", ""}, {"text", ""}};
}

}  // namespace

nlohmann::json plugin_files(const std::filesystem::path& disk, std::string_view console) {
  // The settings file is looked for where the plug-in's own search finds it, its folder first.
  return {{"log", first_file(disk, {"ProgramFiles/Settings/Listwarden/Logs/Listwarden.log"})},
          {"settings", first_file(disk, {"ProgramFiles/Settings/Listwarden/Listwarden.ini",
                                         "ProgramFiles/Settings/Listwarden.ini", "ProgramFiles/Listwarden.ini"})},
          {"console", tail_text(console)}};
}

}  // namespace rcvemu::web
