/*
 * Runs an httplib server on its own thread so that tests can exercise HTTP clients against
 * scripted answers. The constructor sends the registered methods to one catch-all handler, which
 * records the request, looks up a route, waits for any delay and fills the response. Routes,
 * recorded requests and the stop flag are shared between server threads and the test under one
 * mutex. Construction returns once the server is running or listening has ended, and destruction
 * wakes delayed answers before it stops and joins.
 */
#include "platform/net/testing/LoopbackHttpServer.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace platform::net::testing {

namespace {

// Walks name=value pairs separated by & and returns the first match, decoding names before they
// are compared. For "a=1&b=x%20y" the name b gives "x y". A name without = gives an empty string,
// while an absent name gives nullopt.
std::optional<std::string> FieldOf(const std::string& encoded, std::string_view name) {
  size_t start = 0;
  while (start <= encoded.size()) {
    size_t end = encoded.find('&', start);
    if (end == std::string::npos) end = encoded.size();
    std::string_view pair(encoded.data() + start, end - start);
    auto equals = pair.find('=');
    std::string key = UrlDecode(pair.substr(0, equals));
    if (key == name) return equals == std::string_view::npos ? std::string() : UrlDecode(pair.substr(equals + 1));
    // For the last pair end equals the size, so start becomes size + 1 and the loop ends.
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> RecordedRequest::QueryField(std::string_view name) const { return FieldOf(query, name); }

std::optional<std::string> RecordedRequest::FormField(std::string_view name) const { return FieldOf(body, name); }

// Returns the first part with that name, or null. The pointer refers into this request's parts and
// is valid only while they live unchanged.
const RecordedPart* RecordedRequest::Part(std::string_view name) const {
  for (const auto& part : parts)
    if (part.name == name) return &part;
  return nullptr;
}

struct LoopbackHttpServer::Impl {
  // Must be declared before server, since members are initialised in declaration order and the
  // reference is bound to the object held here.
  std::unique_ptr<httplib::Server> owned;
  httplib::Server& server;
  std::string scheme;
  std::thread thread;
  int port = 0;
  // Set when the listening call returns, so the constructor does not wait for ever if listening
  // fails at once.
  std::atomic<bool> listenEnded = false;

  mutable std::mutex mutex;
  std::condition_variable stopping;
  bool stopped = false;
  std::map<std::pair<std::string, std::string>, RouteHandler> routes;
  std::vector<RecordedRequest> requests;

  Impl(std::unique_ptr<httplib::Server> created, std::string schemeName)
      : owned(std::move(created)), server(*owned), scheme(std::move(schemeName)) {}

  RouteHandler FindRoute(const std::string& method, const std::string& path) const {
    std::lock_guard lock(mutex);
    // The exact method is tried first, so a "GET" route wins over a "*" route on the same path.
    // The path must match exactly and carries no query string.
    for (const auto& key : {std::pair{method, path}, std::pair{std::string("*"), path}}) {
      auto found = routes.find(key);
      // The handler is copied out so that it runs without the mutex; it may therefore call Route
      // or Requests itself without a deadlock.
      if (found != routes.end()) return found->second;
    }
    return nullptr;
  }

  void Handle(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    recorded.version = request.version;
    auto question = request.target.find('?');
    // The query is taken from the raw target, still encoded, because QueryField decodes it later.
    // For "/a?x=1" it is "x=1".
    if (question != std::string::npos) recorded.query = request.target.substr(question + 1);
    for (const auto& [name, value] : request.headers) recorded.headers.push_back({name, value});
    recorded.body = request.body;
    for (const auto& [name, file] : request.files)
      recorded.parts.push_back({file.name, file.filename, file.content_type, file.content});
    {
      // Recorded before the answer is chosen, so a client that has its response can rely on the
      // request being listed, and requests without a route are listed too.
      std::lock_guard lock(mutex);
      requests.push_back(recorded);
    }

    RouteHandler handler = FindRoute(request.method, request.path);
    ScriptedResponse scripted;
    if (handler) {
      scripted = handler(recorded);
    } else {
      scripted.status = 404;
      scripted.body = "no route for " + request.method + " " + request.path;
    }

    if (scripted.delay.count() > 0) {
      // Cut short when the server stops, so that a test never waits for a long delay.
      std::unique_lock lock(mutex);
      // The wait releases the mutex, so other requests and the test can proceed meanwhile. The
      // predicate ignores spurious wake-ups and returns at once if the server has already stopped.
      stopping.wait_for(lock, scripted.delay, [&] { return stopped; });
    }

    response.status = scripted.status;
    for (const auto& header : scripted.headers) response.set_header(header.name, header.value);
    if (scripted.dropConnection) {
      // Announces one byte more than the body and then has the provider fail, so the headers
      // promise content that never arrives. The extra byte keeps the length above zero even for an
      // empty body.
      response.set_content_provider(
          scripted.body.size() + 1, scripted.contentType, [](size_t, size_t, httplib::DataSink&) { return false; });
    } else {
      response.set_content(scripted.body, scripted.contentType);
    }
  }
};

LoopbackHttpServer::LoopbackHttpServer() : LoopbackHttpServer(std::make_unique<httplib::Server>(), "http") {}

LoopbackHttpServer::LoopbackHttpServer(const TlsFiles& tls)
    : LoopbackHttpServer(std::make_unique<httplib::SSLServer>(tls.certificate.c_str(), tls.privateKey.c_str()), "https") {}

LoopbackHttpServer::LoopbackHttpServer(std::unique_ptr<httplib::Server> server, std::string scheme)
    : impl_(std::make_unique<Impl>(std::move(server), std::move(scheme))) {
  // An SSL server whose certificate or key did not load reports itself invalid, and this is
  // checked before any port is bound.
  if (!impl_->server.is_valid()) throw std::runtime_error("the loopback HTTP server could not load its certificate");
  auto handle = [this](const httplib::Request& request, httplib::Response& response) { impl_->Handle(request, response); };
  // The catch-all pattern leaves path matching to FindRoute, so routes can be added while the
  // server is running.
  impl_->server.Get(".*", handle);
  impl_->server.Post(".*", handle);
  impl_->server.Put(".*", handle);
  impl_->server.Delete(".*", handle);
  impl_->server.Patch(".*", handle);
  impl_->server.Options(".*", handle);
  // An idle kept-alive connection occupies a worker thread; one second limits how long that can
  // hold up stopping.
  impl_->server.set_keep_alive_timeout(1);
  // Binding happens before the thread starts, so the port is known and a failure is thrown to the
  // caller.
  impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("the loopback HTTP server could not bind to 127.0.0.1");
  impl_->thread = std::thread([this] {
    impl_->server.listen_after_bind();
    impl_->listenEnded = true;
  });
  // Stopping a server that has not started listening would leave it listening for ever.
  while (!impl_->server.is_running() && !impl_->listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    // The flag is set under the mutex so that a delayed handler cannot miss the notification
    // between testing it and going to sleep.
    std::lock_guard lock(impl_->mutex);
    impl_->stopped = true;
  }
  impl_->stopping.notify_all();
  impl_->server.stop();
  impl_->thread.join();
}

int LoopbackHttpServer::port() const { return impl_->port; }

std::string LoopbackHttpServer::BaseUrl() const {
  return impl_->scheme + "://127.0.0.1:" + std::to_string(impl_->port);
}

void LoopbackHttpServer::Route(const std::string& method, const std::string& path, ScriptedResponse response) {
  // Wraps the fixed response in a handler, so there is a single kind of route to look up.
  Route(method, path, [response](const RecordedRequest&) { return response; });
}

void LoopbackHttpServer::Route(const std::string& method, const std::string& path, RouteHandler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[{method, path}] = std::move(handler);
}

std::vector<RecordedRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

RecordedRequest LoopbackHttpServer::LastRequest() const {
  std::lock_guard lock(impl_->mutex);
  if (impl_->requests.empty()) throw std::logic_error("the loopback HTTP server received no request");
  return impl_->requests.back();
}

void LoopbackHttpServer::ClearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

}  // namespace platform::net::testing
