#include "http_server.h"

#include <variant>

#include "upload_form.h"

namespace channelservice {
namespace {

// An optional scheme and authority before the path: the absolute form a proxy client sends.
constexpr const char* kArchivePath = R"((?:http://[^/]+)?/channels/channels\.tar\.gz)";
constexpr const char* kUploadPath = R"((?:http://[^/]+)?/channels\.php)";

bool is_form_encoded(const httplib::Request& req) {
  if (!req.has_header("Content-Type")) return true;
  std::string type = req.get_header_value("Content-Type");
  return type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

void answer_error(httplib::Response& res, int status, const std::string& reason) {
  res.status = status;
  res.set_content("error: " + reason + "\n", "text/plain");
}

}  // namespace

ChannelServer::ChannelServer(const std::filesystem::path& db, Log log)
    : log_(std::move(log)), uploads_(db, Database::Mode::OpenExisting), archive_(db, log_) {
  http_.set_payload_max_length(kLargestUploadBody);
  http_.Get(kArchivePath, [this](const httplib::Request& req, httplib::Response& res) { serve_archive(req, res); });
  http_.Post(kUploadPath, [this](const httplib::Request& req, httplib::Response& res) { take_upload(req, res); });
  http_.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    log_(req.method + " " + req.target + " " + std::to_string(res.status));
  });
}

int ChannelServer::bind(const std::string& host, int port) {
  int bound = port == 0 ? http_.bind_to_any_port(host) : (http_.bind_to_port(host, port) ? port : -1);
  if (bound <= 0) throw ServerError("cannot listen on " + host + ":" + std::to_string(port));
  return bound;
}

bool ChannelServer::run() {
  archive_.start_watching();
  return http_.listen_after_bind();
}

void ChannelServer::stop() { http_.stop(); }

void ChannelServer::serve_archive(const httplib::Request&, httplib::Response& res) {
  auto archive = archive_.current();
  if (!archive) return answer_error(res, 503, "the update archive is not ready");
  res.set_content(*archive, "application/gzip");
}

void ChannelServer::take_upload(const httplib::Request& req, httplib::Response& res) {
  if (!is_form_encoded(req)) return answer_error(res, 415, "the upload must be form-encoded");
  auto checked = check_upload(req.body);
  if (auto* rejection = std::get_if<UploadRejection>(&checked)) {
    log_("upload refused: " + rejection->reason);
    return answer_error(res, rejection->status, rejection->reason);
  }
  try {
    std::lock_guard lock(uploadsMutex_);
    bool isNew = uploads_.submit(std::get<RecordBytes>(checked)) == SubmitResult::New;
    log_(isNew ? "upload kept as a new submission" : "upload already known");
    res.set_content(isNew ? "1\n" : "0\n", "text/plain");
  } catch (const std::runtime_error& e) {
    log_(std::string("upload not stored: ") + e.what());
    answer_error(res, 503, "the upload could not be stored");
  }
}

}  // namespace channelservice
