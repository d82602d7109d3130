/*
 * Makes a missing disk folder and, when the options name no channel service, starts one on a
 * temporary folder and writes its URL into the options. The disk comes first, so a failure there
 * starts no process. The object must outlive all use of that service, because its destructor stops
 * it and deletes the folder.
 */
#include "web/web_setup.h"

#include <stdlib.h>

#include <iostream>

namespace rcvemu::web {

WebSetup::~WebSetup() {
  service_.stop();
  std::error_code error;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  if (!scratch_.empty()) std::filesystem::remove_all(scratch_, error);
}

bool WebSetup::prepare(WebOptions& options, std::string& error) {
  return prepare_disk(options, error) && (options.channelService || start_service(options, error));
}

bool WebSetup::prepare_disk(const WebOptions& options, std::string& error) {
  std::error_code problem;
  if (std::filesystem::exists(options.disk, problem)) {
    if (std::filesystem::is_directory(options.disk, problem)) return true;
    error = "the disk " + options.disk.string() + " is not a folder";
    return false;
  }
  DiskOptions layout;
  layout.logs = true;
  std::string notes;
  error = make_default_disk(options.disk, layout, &notes);
  std::cerr << notes;
  if (!error.empty()) return false;
  std::cout << "disk made in " << options.disk.string() << "\n";
  return true;
}

bool WebSetup::start_service(WebOptions& options, std::string& error) {
  std::string pattern = (std::filesystem::temp_directory_path() / "rcvemu-web-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a folder for the channel service's database";
    return false;
  }
  // Kept before the start, so the destructor removes the folder even if the service fails to
  // start.
  scratch_ = pattern;
  const std::filesystem::path db = scratch_ / "channels.db";
  const std::filesystem::path records = std::filesystem::path(RCVEMU_SOURCE_DIR) / "channelservice" / "records";
  if (!service_.start(RCVEMU_CHANNELSERVICE, db, records, scratch_ / "channelservice.log", error)) return false;
  options.channelService = service_.url();
  if (options.serviceDb.empty()) options.serviceDb = db;
  std::cout << "channel service: " << service_.url() << " with the records of " << records.string() << "\n";
  return true;
}

}  // namespace rcvemu::web
