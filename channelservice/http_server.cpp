/*
 * Routes each request by path and method to the update archive or to the upload intake. The
 * listener calls answer() from its own threads, so shared state is guarded by uploadsMutex_ (the
 * store and toldFull_) or atomic (the archive counters). An upload passes the form type, the rate
 * limit, the content check and the store, in that order, and the first that refuses it decides the
 * status. bind() must come before run(), which starts the archive's watching and then blocks until
 * stop().
 */
#include "http_server.h"

#include <chrono>
#include <variant>

#include "upload_form.h"

namespace channelservice {
namespace {

constexpr std::string_view kArchivePath = "/channels/channels.tar.gz";
constexpr std::string_view kUploadPath = "/channels.php";
constexpr std::chrono::seconds kArchiveSummaryInterval{60};

// The path of a target; an optional scheme and authority before it is the absolute form a proxy
// client sends.
std::string_view path_of(std::string_view target) {
  constexpr std::string_view scheme = "http://";
  if (target.substr(0, scheme.size()) != scheme) return target;
  auto slash = target.find('/', scheme.size());
  return slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
}

// A request without Content-Type passes. Only the start is compared, so parameters such as ";
// charset=utf-8" may follow.
bool is_form_encoded(const HttpRequest& req) {
  auto type = req.header("Content-Type");
  return !type || type->rfind("application/x-www-form-urlencoded", 0) == 0;
}

HttpAnswer text(int status, std::string body) {
  return {status, "text/plain", std::make_shared<const std::string>(std::move(body))};
}

HttpAnswer error(int status, const std::string& reason) { return text(status, "error: " + reason + "\n"); }

// The upload form sets the body limit; a largestBody given in the settings is replaced.
ListenerLimits with_upload_body(ListenerLimits limits) {
  limits.largestBody = kLargestUploadBody;
  return limits;
}

}  // namespace

// The parameter is moved from, so later members read settings_, which must stay declared before
// them. http_ is declared last: what answer() uses exists before the listener and is destroyed
// after it.
ChannelServer::ChannelServer(const std::filesystem::path& db, Log log, ServerSettings settings)
    : log_(std::move(log)),
      settings_(std::move(settings)),
      uploads_(db, Database::Mode::OpenExisting),
      uploadRate_(settings_.uploads.perMinute, settings_.uploads.burst),
      archive_(db, log_, settings_.publishFolder),
      http_(with_upload_body(settings_.listener), [this](const HttpRequest& req) { return answer(req); }, log_) {}

int ChannelServer::bind(const std::string& host, int port) {
  try {
    return http_.bind(host, port);
  } catch (const ListenerError& e) {
    throw ServerError(e.what());
  }
}

bool ChannelServer::run() {
  archive_.start_watching();
  return http_.run();
}

void ChannelServer::stop() { http_.stop(); }

HttpAnswer ChannelServer::answer(const HttpRequest& req) {
  std::string_view path = path_of(req.target);
  HttpAnswer a;
  // HEAD takes the same way as GET; the library sends the headers and leaves out the body.
  if (path == kArchivePath && (req.method == "GET" || req.method == "HEAD")) a = serve_archive();
  else if (path == kUploadPath && req.method == "POST") a = take_upload(req);
  else if (path == kArchivePath || path == kUploadPath) a = error(405, "method not allowed");
  else a = error(404, "not found");
  // Only successful archive answers are merely counted, so a 503 for the archive still gets its
  // own log line.
  if (a.status == 200 && path == kArchivePath) count_archive_served();
  else log_(req.method + " " + req.target + " " + std::to_string(a.status));
  return a;
}

// Every receiver fetches the archive at start-up: a line for each would cost more than the answer,
// so they are counted and told once a minute at most.
void ChannelServer::count_archive_served() {
  ++archiveServed_;
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  auto last = lastArchiveSummary_.load();
  // Clock ticks are compared with a count of nanoseconds, so the steady clock must tick in
  // nanoseconds, as it does in libstdc++ and libc++.
  if (now - last < std::chrono::nanoseconds(kArchiveSummaryInterval).count()) return;
  // When several threads find the minute over, one wins this exchange and logs; the requests of
  // the others are already in the counter.
  if (!lastArchiveSummary_.compare_exchange_strong(last, now)) return;
  // Reading and resetting in one step loses no request that is counted at the same moment.
  log_("update archive served " + std::to_string(archiveServed_.exchange(0)) + " times");
}

HttpAnswer ChannelServer::serve_archive() {
  // The answer shares this copy, so it stays valid while it is sent even if the cache moves on to
  // a newer one.
  auto archive = archive_.current();
  if (!archive) return error(503, "the update archive is not ready");
  return {200, "application/gzip", archive};
}

// X-Real-IP counts only when the peer is the configured proxy, since any other client could name
// whatever address it liked. The comparison is by text, so proxyAddress must be written as
// inet_ntop writes it: "::1", not "0:0:0:0:0:0:0:1".
std::string ChannelServer::client_of(const HttpRequest& req) const {
  if (settings_.proxyAddress.empty() || req.clientAddress != settings_.proxyAddress) return req.clientAddress;
  auto forwarded = req.header("X-Real-IP");
  return forwarded && !forwarded->empty() ? *forwarded : req.clientAddress;
}

HttpAnswer ChannelServer::take_upload(const HttpRequest& req) {
  if (!is_form_encoded(req)) return error(415, "the upload must be form-encoded");
  const std::string client = client_of(req);
  // Asked before the body is checked, so malformed uploads pass through the rate limit too.
  if (!uploadRate_.take(client, AddressRateLimit::Clock::now())) {
    log_("upload refused: too many from " + client);
    return error(429, "too many uploads from this address; try again later");
  }
  auto checked = check_upload(req.body);
  if (auto* rejection = std::get_if<UploadRejection>(&checked)) {
    log_("upload refused: " + rejection->reason);
    return error(rejection->status, rejection->reason);
  }
  try {
    std::lock_guard lock(uploadsMutex_);
    const int cap = settings_.uploads.pendingUploads;
    SubmitResult result = uploads_.submit(std::get<RecordBytes>(checked), cap);
    if (result == SubmitResult::Full) {
      // Logged once when the store becomes full, not for each refusal; the next upload that is not
      // refused as full logs the return and clears the flag.
      if (!toldFull_)
        log_(std::to_string(cap) + " uploads are pending: new ones are refused until the keeper publishes or "
             "rejects some (channelservice submissions --source upload)");
      toldFull_ = true;
      return error(503, "the service takes no new uploads at the moment; try again later");
    }
    if (toldFull_) log_("uploads are taken again");
    toldFull_ = false;
    bool isNew = result == SubmitResult::New;
    log_(isNew ? "upload kept as a new submission" : "upload already known");
    return text(200, isNew ? "1\n" : "0\n");
  } catch (const std::runtime_error& e) {
    // Caught here so that a storage failure is answered with 503 and not with the listener's
    // general 500.
    log_(std::string("upload not stored: ") + e.what());
    return error(503, "the upload could not be stored");
  }
}

}  // namespace channelservice
