#ifndef RCVEMU_WEB_PLUGIN_FILES_H
#define RCVEMU_WEB_PLUGIN_FILES_H

// The plug-in's files on the emulated disk as the page shows them: its log and its settings file,
// and the receiver's console, each as UTF-8 text (the receiver writes ISO 8859-1).

#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rcvemu::web {

// {"log": {"path", "text"}, "settings": {"path", "text"}, "console": text}; a file that does not
// exist has an empty path. Long texts keep their end.
nlohmann::json plugin_files(const std::filesystem::path& disk, std::string_view console);

}  // namespace rcvemu::web

#endif
