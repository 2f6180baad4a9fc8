#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/Http.h"

namespace httplib {
class Server;
}

namespace platform::net::testing {

// What a route answers. dropConnection closes the connection after the status
// line and headers, before any byte of the body.
struct ScriptedResponse {
  int status = 200;
  Headers headers{};
  std::string body{};
  std::string contentType = "text/plain";
  std::chrono::milliseconds delay{0};
  bool dropConnection = false;
};

// One part of a multipart/form-data request.
struct RecordedPart {
  std::string name{};
  std::string fileName{};
  std::string contentType{};
  std::string content{};
};

struct RecordedRequest {
  std::string method{};
  std::string path{};
  std::string query{};  // raw, without "?"
  std::string version{};  // "HTTP/1.1"
  Headers headers{};
  std::string body{};  // empty for multipart requests, whose parts are in parts
  std::vector<RecordedPart> parts{};

  std::optional<std::string> Header(std::string_view name) const { return FindHeader(headers, name); }
  // A decoded field of the query string or of a form-encoded body.
  std::optional<std::string> QueryField(std::string_view name) const;
  std::optional<std::string> FormField(std::string_view name) const;
  const RecordedPart* Part(std::string_view name) const;
};

using RouteHandler = std::function<ScriptedResponse(const RecordedRequest&)>;

// An HTTP server on 127.0.0.1 and a free port, answering scripted routes and
// recording every request it receives. Requests to a path without a route get 404.
// A certificate and its private key (PEM files) for a server that speaks HTTPS.
struct TlsFiles {
  std::string certificate{};
  std::string privateKey{};
};

class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  explicit LoopbackHttpServer(const TlsFiles& tls);  // https://127.0.0.1:<port>
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const;
  std::string BaseUrl() const;  // "http://127.0.0.1:<port>", or https
  std::string Url(const std::string& path) const { return BaseUrl() + path; }

  // method "*" matches any method; a later route for the same method and path replaces the earlier one.
  void Route(const std::string& method, const std::string& path, ScriptedResponse response);
  void Route(const std::string& method, const std::string& path, RouteHandler handler);

  std::vector<RecordedRequest> Requests() const;
  RecordedRequest LastRequest() const;  // throws when nothing was received
  void ClearRequests();

 private:
  struct Impl;
  LoopbackHttpServer(std::unique_ptr<httplib::Server> server, std::string scheme);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::net::testing
