/*
 * Builds the world the tests run in: temporary folders, records made of chosen keys, a live
 * server, and calls to the command line and the shell. make_record and upload_body are a pair, one
 * writing the keys at fixed offsets and the other reading them back into a form, so a change of
 * offset concerns both. ScratchDir and RunningServer tie a folder and a server thread to their
 * scope. A server must be destroyed before the folder that holds its database.
 */
#include "test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "admin_commands.h"
#include "hex_text.h"
#include "records.h"

namespace cstest {
namespace fs = std::filesystem;
using channelservice::RecordBytes;

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "channelservice-test-XXXXXX").string();
  // mkdtemp replaces the X characters inside the string, so the pattern holds the real folder name
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code form does not throw on a file system error, which matters in a destructor.
  fs::remove_all(path_, ec);
}

RecordBytes make_record(const Keys& k, std::uint8_t filler) {
  using namespace channelservice;
  RecordBytes r;
  // The filler goes in first. Filling later would wipe out the keys.
  r.fill(filler);
  write_le(r, kTypeOffset, 4, k.type);
  write_le(r, kSatelliteOffset + 74, 2, k.position);
  const std::uint16_t old[] = {k.oldSid, k.oldPmt, k.oldPcr}, now[] = {k.newSid, k.newPmt, k.newPcr};
  // Service id, PMT and PCR lie two bytes apart, at 24, 26 and 28 within each service.
  for (int i = 0; i < 3; ++i) {
    write_le(r, kOldServiceOffset + 24 + 2 * i, 2, old[i]);
    write_le(r, kNewServiceOffset + 24 + 2 * i, 2, now[i]);
  }
  write_le(r, kOldTransponderOffset + offsetof(TransponderRecord, identA), 2, k.oldTsid);
  write_le(r, kOldTransponderOffset + offsetof(TransponderRecord, identB), 2, k.oldOnid);
  write_le(r, kNewTransponderOffset + offsetof(TransponderRecord, identA), 2, k.newTsid);
  write_le(r, kNewTransponderOffset + offsetof(TransponderRecord, identB), 2, k.newOnid);
  write_le(r, kNewTransponderOffset + offsetof(TransponderRecord, frequency), 4, k.newFrequency);
  write_le(r, kNewTransponderOffset + offsetof(TransponderRecord, polarisation), 1, k.newPolarisation);
  write_le(r, kNewTransponderOffset + offsetof(TransponderRecord, system), 1, k.newSystem);
  return r;
}

std::string upload_body(const RecordBytes& r) {
  using namespace channelservice;
  // The form repeats only the new service's numbers, taken from the record so that the two agree.
  auto field = [&r](std::size_t at) { return std::to_string(read_le(r, kNewServiceOffset + at, 2)); };
  return "add=" + to_hex(r) + "&t=" + std::to_string(read_le(r, kTypeOffset, 4)) + "&sid=" + field(24) +
         "&pmid=" + field(26) + "&pcid=" + field(28);
}

RunningServer::RunningServer(const fs::path& db)
    : server_(std::make_unique<channelservice::ChannelServer>(db, [](const std::string&) {})) {
  // Port 0 asks for a free port, and binding before the thread starts means url() is right as soon
  // as the constructor returns.
  port_ = server_->bind("127.0.0.1", 0);
  thread_ = std::thread([this] { server_->run(); });
}

RunningServer::~RunningServer() {
  // run() has to return before join can, and both must happen before server_ is destroyed.
  server_->stop();
  thread_.join();
}

std::string RunningServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int admin(const std::vector<std::string>& words, std::string* out) {
  auto parsed = channelservice::parse_command_args(words);
  // Words that do not parse give 2 and leave `out` untouched.
  if (!std::holds_alternative<channelservice::CommandArgs>(parsed)) return 2;
  std::ostringstream o, e;
  int rc = channelservice::run_admin_command(std::get<channelservice::CommandArgs>(parsed), o, e);
  if (out) *out = o.str() + e.str();
  return rc;
}

int run_shell(const std::string& command) {
  int status = std::system(command.c_str());
  // A command killed by a signal gives -1 too.
  return status == -1 || !WIFEXITED(status) ? -1 : WEXITSTATUS(status);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

}  // namespace cstest
