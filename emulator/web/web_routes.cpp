/*
 * Answers the page's HTTP requests. Live views come from the Snapshot, while commands are checked
 * on the server's thread and posted to the Session as closures that run later on the session's own
 * thread, so a 200 to a command means accepted, not done. A handler ahead of the routes turns away
 * requests with a foreign Host. The handlers keep references to the snapshot, session, options and
 * limits given to add_routes(), so these must live until the server has stopped.
 */
#include "web/web_routes.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "remote_keys.h"
#include "web/service_view.h"

namespace rcvemu::web {

namespace {

using httplib::Request;
using httplib::Response;
using nlohmann::json;

// The longest an event stream waits for a change before it sends an idle comment instead.
constexpr auto kEventWait = std::chrono::seconds(10);

struct Asset {
  const char* path;
  const char* file;
  const char* type;
};

constexpr Asset kAssets[] = {
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/app.js", "app.js", "text/javascript; charset=utf-8"},
    {"/style.css", "style.css", "text/css; charset=utf-8"},
};

void serve_asset(const Asset& asset, Response& res) {
  // Read from disk for each request, so an edited asset shows on the next load; no-cache makes the
  // browser ask again before it reuses its copy.
  std::ifstream in(std::filesystem::path(RCVEMU_WEB_ASSETS) / asset.file, std::ios::binary);
  if (!in) {
    res.status = 500;
    res.set_content(std::string("missing asset ") + asset.file, "text/plain");
    return;
  }
  res.set_header("Cache-Control", "no-cache");
  res.set_content(std::string(std::istreambuf_iterator<char>(in), {}), asset.type);
}

std::optional<uint32_t> number_field(const json& body, const char* name) {
  const auto found = body.find(name);
  // is_number_unsigned() turns away -1, 1.5 and the string "65566". The value is compared as 64
  // bits before it is narrowed, because 4294967296 read straight as uint32_t would become 0.
  if (found == body.end() || !found->is_number_unsigned() || found->get<uint64_t>() > UINT32_MAX) return std::nullopt;
  return found->get<uint32_t>();
}

std::optional<std::string> text_field(const json& body, const char* name) {
  const auto found = body.find(name);
  if (found == body.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

void refuse(Response& res, int status, const std::string& reason) {
  res.status = status;
  res.set_content(json{{"error", reason}}.dump(), "application/json");
}

// The body of a command as a JSON object, or nothing (with the answer set).
std::optional<json> command_body(const Request& req, Response& res) {
  // A prefix match, so that "application/json; charset=utf-8" passes too.
  if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
    refuse(res, 415, "commands are JSON (Content-Type: application/json)");
    return std::nullopt;
  }
  // The false makes a syntax error come back as a discarded value instead of an exception.
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    refuse(res, 400, "the body is not a JSON object");
    return std::nullopt;
  }
  return body;
}

std::optional<BootReason> boot_reason(const std::string& name) {
  if (name == "user") return BootReason::user;
  if (name == "timer") return BootReason::timer;
  if (name == "manual") return BootReason::manual;
  return std::nullopt;
}

std::optional<uint32_t> key_of(const json& body) {
  // A text name decides alone: when it is unknown the result is empty, even if the body also holds
  // a code.
  if (const auto name = text_field(body, "name")) {
    const RemoteKey* key = remote_key(*name);
    return key != nullptr ? std::optional<uint32_t>(key->code) : std::nullopt;
  }
  return number_field(body, "code");
}

void take_key(const Request& req, Response& res, Session& session) {
  const auto body = command_body(req, res);
  if (!body) return;
  const auto code = key_of(*body);
  if (!code) return refuse(res, 400, "give a key as {\"name\": \"OK\"} or {\"code\": 65566}");
  // The number is copied into the closure, since this handler's locals may be gone by the time the
  // session runs it.
  session.post([key = *code](Session& s) { s.press(key); });
  res.set_content(json{{"key", *code}}.dump(), "application/json");
}

void take_state(const Request& req, Response& res, Session& session) {
  const auto body = command_body(req, res);
  if (!body) return;
  const auto state = number_field(*body, "state");
  const auto subState = number_field(*body, "subState");
  if (!state || !subState) return refuse(res, 400, "give {\"state\": N, \"subState\": N}");
  session.post([s = *state, sub = *subState](Session& session) { session.set_state(s, sub); });
  res.set_content("{}", "application/json");
}

void take_boot(const Request& req, Response& res, Session& session) {
  const auto body = command_body(req, res);
  if (!body) return;
  // A body without a reason boots as user; an unknown word such as "sometimes" is refused.
  const auto reason = boot_reason(text_field(*body, "reason").value_or("user"));
  if (!reason) return refuse(res, 400, "the boot reason is user, timer or manual");
  session.post([r = *reason](Session& s) { s.boot(r); });
  res.set_content("{}", "application/json");
}

void take_speed(const Request& req, Response& res, Session& session) {
  const auto body = command_body(req, res);
  if (!body) return;
  const auto factor = number_field(*body, "factor");
  const auto advance = number_field(*body, "advance");
  // One of the fields is enough, and presence is tested rather than value, so {"factor": 0} is
  // accepted. Both limits are checked before anything is posted, so an advance of 200000 also
  // stops a good factor sent with it.
  if ((!factor && !advance) || (factor && *factor > 1000) || (advance && *advance > 100000))
    return refuse(res, 400, "give {\"factor\": 0..1000} or {\"advance\": ticks up to 100000}");
  if (factor) session.post([f = *factor](Session& s) { s.set_speed(f); });
  if (advance) session.post([a = *advance](Session& s) { s.advance_ticks(a); });
  res.set_content("{}", "application/json");
}

json key_table() {
  json keys = json::array();
  for (const auto& key : remote_keys()) {
    json typed = json::array();
    for (const char* t : key.typed)
      if (t != nullptr) typed.push_back(t);
    keys.push_back({{"name", key.name}, {"label", key.label}, {"code", key.code}, {"keyboard", typed}});
  }
  return keys;
}

void serve_events(const Request& req, Response& res, Snapshot& snapshot, ConnectionLimits& limits) {
  // Takes one of the bounded places. A refusal installs no content provider and so no close
  // callback, which keeps each release paired with a successful open.
  if (!limits.open_event_stream(req)) return refuse(res, 503, "too many event streams are open");
  res.set_header("Cache-Control", "no-cache");
  const int client = req.remote_port;
  const auto closed = [&limits, client](bool) { limits.close_event_stream(client); };
  // The library calls this repeatedly for one connection. seen lives in the closure, so each
  // stream follows the changes at its own pace, starting from 0.
  res.set_chunked_content_provider("text/event-stream", [&snapshot, seen = uint64_t{0}](size_t, httplib::DataSink& sink) mutable {
    const uint64_t now = snapshot.wait_for_change(seen, kEventWait);
    // Checked right after the wait, so closing the snapshot ends the stream: done() finishes the
    // chunked body and false stops further calls.
    if (snapshot.closed()) {
      sink.done();
      return false;
    }
    // A comment line when nothing changed, so a page that went away is noticed.
    const std::string event = now == seen ? ": idle\n\n" : "data: " + snapshot.summary().dump() + "\n\n";
    // The number was taken before the summary was read, so a change that lands between the two is
    // sent again on the next call rather than missed.
    seen = now;
    return sink.write(event.data(), event.size());
  }, closed);
}

void add_views(httplib::Server& server, Snapshot& snapshot, const WebOptions& options, ConnectionLimits& limits) {
  server.Get("/events", [&snapshot, &limits](const Request& req, Response& res) { serve_events(req, res, snapshot, limits); });
  server.Get("/summary", [&snapshot](const Request&, Response& res) {
    res.set_content(snapshot.summary().dump(), "application/json");
  });
  server.Get("/screen.png", [&snapshot](const Request&, Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_content(snapshot.frame_png(), "image/png");
  });
  server.Get("/tables", [&snapshot](const Request&, Response& res) {
    res.set_content(snapshot.tables_json(), "application/json");
  });
  server.Get("/files", [&snapshot](const Request&, Response& res) {
    res.set_content(snapshot.files().dump(), "application/json");
  });
  server.Get("/keys", [](const Request&, Response& res) { res.set_content(key_table().dump(), "application/json"); });
  // The channel list as it stands, as a receiver image file that rcvemu --receiver loads again.
  server.Get("/receiver.json", [&snapshot](const Request&, Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_header("Content-Disposition", "attachment; filename=\"receiver.json\"");
    res.set_content(snapshot.image_text(), "application/json");
  });
  // The service is asked anew on each request. Without a configured service the answer has the
  // same recordsError member that service_view() uses for a failure, so the page can show both
  // alike.
  server.Get("/service", [&options](const Request&, Response& res) {
    const json view = options.channelService
                          ? service_view(*options.channelService, RCVEMU_CHANNELSERVICE, options.serviceDb)
                          : json{{"recordsError", "no channel service configured (rcvemu --channel-service URL)"}};
    res.set_content(view.dump(), "application/json");
  });
}

}  // namespace

void add_routes(httplib::Server& server, Snapshot& snapshot, Session& session, const WebOptions& options,
                uint16_t port, ConnectionLimits& limits) {
  // The names are captured by value because the handler outlives this function. The port is part
  // of the match: with port 8080, "localhost:8080" passes and "localhost" does not. Unhandled lets
  // the request go on to its route; Handled sends the 403 as it stands.
  const std::string hosts[] = {"127.0.0.1:" + std::to_string(port), "localhost:" + std::to_string(port)};
  server.set_pre_routing_handler([hosts](const Request& req, Response& res) {
    const std::string host = req.get_header_value("Host");
    if (host == hosts[0] || host == hosts[1]) return httplib::Server::HandlerResponse::Unhandled;
    refuse(res, 403, "this server answers only requests for " + hosts[0]);
    return httplib::Server::HandlerResponse::Handled;
  });
  // Each handler keeps a reference to its table element, which stays valid because kAssets has
  // static storage.
  for (const auto& asset : kAssets)
    server.Get(asset.path, [&asset](const Request&, Response& res) { serve_asset(asset, res); });
  add_views(server, snapshot, options, limits);
  server.Post("/key", [&session](const Request& req, Response& res) { take_key(req, res, session); });
  server.Post("/state", [&session](const Request& req, Response& res) { take_state(req, res, session); });
  server.Post("/boot", [&session](const Request& req, Response& res) { take_boot(req, res, session); });
  server.Post("/speed", [&session](const Request& req, Response& res) { take_speed(req, res, session); });
}

}  // namespace rcvemu::web
