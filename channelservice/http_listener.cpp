/*
 * Runs a libmicrohttpd daemon around one handler function. bind() opens the listening socket, then
 * run() hands it to the daemon and blocks until another thread calls stop(). The daemon's
 * callbacks share one Internals, which reaches them as cls. on_connection registers each socket
 * with the deadlines, on_request gathers the body over several calls and then queues the handler's
 * answer, and on_completed frees what was gathered and starts the deadline of the next request.
 */
#include "http_listener.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <thread>

#include "connection_deadlines.h"

namespace channelservice {

struct HttpListener::Internals {
  Internals(ListenerLimits l, Handler h, Log g)
      : limits(l), handler(std::move(h)), log(std::move(g)), deadlines(limits.requestDeadline) {}
  ListenerLimits limits;
  // Called from the daemon's pool threads, so with more than one thread it must bear simultaneous
  // calls.
  Handler handler;
  Log log;
  // Built from limits, and members are initialised in declaration order, so this must stay
  // declared after limits.
  ConnectionDeadlines deadlines;
  MHD_Daemon* daemon = nullptr;
};

namespace {

using Internals = HttpListener::Internals;

// The body gathered so far; made at the first call for a request and dropped when it completes.
struct PendingRequest {
  std::string body;
  // Once set, the rest of the body is read and dropped, and the request gets its 413 at the end.
  bool tooLarge = false;
};

// Used when an answer's body is null, so that queue() has a string to point into.
const auto kEmpty = std::make_shared<const std::string>();

std::string address_text(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (!info || !info->client_addr) return "";
  // Zeroed and long enough for the longest IPv6 text, so an address of another family gives an
  // empty text.
  char text[INET6_ADDRSTRLEN] = {};
  const sockaddr* a = info->client_addr;
  if (a->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
  else if (a->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text, sizeof text);
  return text;
}

// The pointer is the one on_connection stored as socket context; null when that connection was not
// registered.
ConnectionDeadlines::Connection* tracked(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? static_cast<ConnectionDeadlines::Connection*>(info->socket_context) : nullptr;
}

// The library calls this when it is done with the response. Only the holder goes; the string
// itself lives on while others share it.
void release_body(void* holder) { delete static_cast<std::shared_ptr<const std::string>*>(holder); }

// The answer's body is shared, not copied: the archive goes out of the one copy in memory.
MHD_Result queue(MHD_Connection* connection, const HttpAnswer& answer) {
  // Marked before the answer is queued, so the time a client takes to fetch a long body does not
  // count against its request deadline.
  if (auto* c = tracked(connection)) ConnectionDeadlines::answering(c);
  // A shared_ptr on the heap keeps the string alive while the library sends from it, after this
  // function and the handler's answer are gone.
  auto* holder = new std::shared_ptr<const std::string>(answer.body ? answer.body : kEmpty);
  MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
      (*holder)->size(), const_cast<char*>((*holder)->data()), release_body, holder);
  if (!response) {
    // Without a response nothing will call release_body, so the holder is freed here.
    delete holder;
    return MHD_NO;
  }
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.c_str());
  MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
  // Gives up only this function's reference; a queued response is held by the connection until it
  // has been sent.
  MHD_destroy_response(response);
  return queued;
}

HttpAnswer too_large() {
  return {413, "text/plain", std::make_shared<const std::string>("error: the request body is too large\n")};
}

// A chunked body declares no length and gives nullopt; on_request then measures it piece by piece.
// A number too large for the type becomes the largest value, so it still exceeds the limit.
std::optional<unsigned long long> declared_length(MHD_Connection* connection) {
  const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
  if (!value) return std::nullopt;
  return std::strtoull(value, nullptr, 10);
}

// Called several times for one request: first with the headers only and a null *requestContext,
// then with *size above 0 for each piece of the body, and last with *size 0. The PendingRequest is
// stored before the early 413, so on_completed frees it on that path too.
MHD_Result on_request(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                      const char* data, size_t* size, void** requestContext) {
  auto& in = *static_cast<Internals*>(cls);
  auto* pending = static_cast<PendingRequest*>(*requestContext);
  if (!pending) {
    *requestContext = pending = new PendingRequest;
    // Refused before a byte of the body is read.
    if (auto length = declared_length(connection); length && *length > in.limits.largestBody)
      return queue(connection, too_large());
    return MHD_YES;
  }
  // Setting *size to 0 below reports the piece as consumed; otherwise the library would offer the
  // same bytes again.
  if (*size > 0) {
    // With a limit of 4096 and 4000 bytes held, a piece of 96 still fits and one of 97 does not.
    // Testing tooLarge first keeps a later, smaller piece from starting the body afresh.
    if (!pending->tooLarge && pending->body.size() + *size <= in.limits.largestBody) {
      pending->body.append(data, *size);
    } else {
      pending->tooLarge = true;
      pending->body.clear();
    }
    *size = 0;
    return MHD_YES;
  }
  // The refusal waits for this last call because the library takes no answer in the middle of an
  // upload.
  if (pending->tooLarge) return queue(connection, too_large());
  HttpRequest request{method, url, address_text(connection), std::move(pending->body), connection};
  HttpAnswer answer;
  // An exception must not travel up through the C library that called this function, so it ends
  // here as a logged 500.
  try {
    answer = in.handler(request);
  } catch (const std::exception& e) {
    in.log(std::string("request failed: ") + e.what());
    answer = {500, "text/plain", std::make_shared<const std::string>("error: the request failed\n")};
  }
  return queue(connection, answer);
}

// Runs for aborted requests as well as finished ones, so the gathered body is freed when a client
// goes away halfway.
void on_completed(void*, MHD_Connection* connection, void** requestContext, MHD_RequestTerminationCode) {
  delete static_cast<PendingRequest*>(*requestContext);
  *requestContext = nullptr;
  // Replaces kAnswering with the present time: a kept-alive connection starts the deadline of its
  // next request here.
  if (auto* c = tracked(connection)) ConnectionDeadlines::answered(c);
}

void on_connection(void* cls, MHD_Connection* connection, void** socketContext, MHD_ConnectionNotificationCode code) {
  auto& in = *static_cast<Internals*>(cls);
  if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
    in.deadlines.closed(static_cast<ConnectionDeadlines::Connection*>(*socketContext));
    *socketContext = nullptr;
    return;
  }
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  if (!info) return;
  int on = 1;
  setsockopt(info->connect_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  *socketContext = in.deadlines.opened(info->connect_fd);
}

void on_library_message(void* cls, const char* format, va_list args) {
  // Longer messages are cut to 511 characters; vsnprintf ends the text with a zero in either case.
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::string line(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  static_cast<Internals*>(cls)->log("http: " + line);
}

// A count that was asked for is used as it is. Otherwise 16 processors give 8 threads, and
// hardware_concurrency's 0 for "not known" gives 1.
unsigned thread_count(unsigned wanted) {
  if (wanted) return wanted;
  return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

}  // namespace

// Asks the library's connection, so it works only while the request is being handled, not on a
// copy kept for later.
std::optional<std::string> HttpRequest::header(const char* name) const {
  const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
  if (!value) return std::nullopt;
  return std::string(value);
}

HttpListener::HttpListener(ListenerLimits limits, Handler handler, Log log)
    : internals_(std::make_unique<Internals>(limits, std::move(handler), std::move(log))) {}

// run() sets socket_ to -1 once the daemon has the socket, so the descriptor is not closed a
// second time here.
HttpListener::~HttpListener() {
  if (internals_->daemon) MHD_stop_daemon(internals_->daemon);
  if (socket_ >= 0) close(socket_);
}

int HttpListener::bind(const std::string& host, int port) {
  const std::string where = host + ":" + std::to_string(port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
    throw ListenerError("cannot listen on " + where + ": unknown host");
  int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  // The chain stops at the first step that fails, and the shared error path below closes whatever
  // was opened. SO_REUSEADDR lets a restarted service bind while old connections still linger in
  // TIME_WAIT.
  bool bound = fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
               ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && listen(fd, 4096) == 0;
  // Must be read before freeaddrinfo releases the entry; run() needs it to choose the daemon's
  // address family.
  ipv6_ = found->ai_family == AF_INET6;
  freeaddrinfo(found);
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  // Asks for the address really bound, since with port 0 the system has chosen the number.
  if (!bound || getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
    if (fd >= 0) close(fd);
    throw ListenerError("cannot listen on " + where);
  }
  socket_ = fd;
  const auto* a = reinterpret_cast<const sockaddr*>(&local);
  return ntohs(a->sa_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(a)->sin6_port
                                        : reinterpret_cast<const sockaddr_in*>(a)->sin_port);
}

bool HttpListener::run() {
  Internals& in = *internals_;
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ERROR_LOG;
  if (ipv6_) flags |= MHD_USE_IPv6;
  // At least 1, because libmicrohttpd takes a timeout of 0 as no timeout at all.
  const auto seconds = static_cast<unsigned>(std::max<long long>(1, in.limits.requestDeadline.count()));
  in.daemon = MHD_start_daemon(
      flags, 0, nullptr, nullptr, on_request, &in,
      MHD_OPTION_EXTERNAL_LOGGER, on_library_message, &in,
      MHD_OPTION_LISTEN_SOCKET, socket_,
      MHD_OPTION_THREAD_POOL_SIZE, thread_count(in.limits.threads),
      // Idle connections and stalled readers; the whole-request deadline is the reaper's.
      MHD_OPTION_CONNECTION_TIMEOUT, seconds,
      MHD_OPTION_CONNECTION_LIMIT, in.limits.connections,
      MHD_OPTION_PER_IP_CONNECTION_LIMIT, in.limits.connectionsPerAddress,
      MHD_OPTION_NOTIFY_COMPLETED, on_completed, &in,
      MHD_OPTION_NOTIFY_CONNECTION, on_connection, &in,
      MHD_OPTION_END);
  if (!in.daemon) return false;
  socket_ = -1;  // the daemon closes it when it stops
  std::unique_lock lock(mutex_);
  // The flag is tested before sleeping, so a stop() that came earlier is not lost. It is not
  // reset, so a later run() would end at once.
  stopped_.wait(lock, [this] { return stopRequested_; });
  // Stopping the daemon waits for its threads; with the lock still held, a handler that calls
  // stop() would block it for ever.
  lock.unlock();
  MHD_stop_daemon(in.daemon);
  in.daemon = nullptr;
  return true;
}

void HttpListener::stop() {
  // Setting the flag under the mutex keeps run() from missing the wake-up between its test and its
  // sleep.
  std::lock_guard lock(mutex_);
  stopRequested_ = true;
  stopped_.notify_all();
}

}  // namespace channelservice
