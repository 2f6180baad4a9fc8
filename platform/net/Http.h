#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/Url.h"

namespace platform::net {

struct Header {
  std::string name{};
  std::string value{};
};

// Headers keep their order and may repeat (Set-Cookie); names compare without case.
using Headers = std::vector<Header>;

// The value of the first header of that name, or nullopt.
std::optional<std::string> FindHeader(const Headers& headers, std::string_view name);

struct HttpAuth {
  enum class Kind { None, Basic, Bearer };
  Kind kind = Kind::None;
  std::string user{};
  std::string password{};
  std::string token{};

  static HttpAuth Basic(std::string user, std::string password);
  static HttpAuth Bearer(std::string token);
};

struct HttpProxy {
  std::string url{};  // "http://proxy:3128"; empty: no proxy, whatever the environment says
  std::string user{};
  std::string password{};
};

// Connection-wide settings. Time-outs are always in force.
struct HttpOptions {
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds totalTimeout{60'000};
  bool verifyTls = true;
  std::string caFile;  // extra trusted authorities (PEM); empty: the system's
  HttpProxy proxy;
  bool followRedirects = false;
  int maxRedirects = 5;
  std::string userAgent = "talvo";
};

// One part of a multipart/form-data body: inline bytes, or a file read when sent.
struct MultipartPart {
  std::string name{};
  std::string data{};
  std::filesystem::path file{};
  std::string fileName{};  // the file name the peer sees; empty: none (or the file's own name)
  std::string contentType{};
};

struct HttpRequest {
  std::string method = "GET";
  std::string url{};
  Fields query{};  // appended to the URL, encoded
  Headers headers{};
  std::string body{};  // bytes, sent as they are
  std::vector<MultipartPart> multipart{};  // when not empty, replaces body
  HttpAuth auth{};
  Fields cookies{};  // sent in a Cookie header, besides those the client keeps
  std::optional<std::chrono::milliseconds> totalTimeout{};  // overrides the client's
  bool http10 = false;  // sent as HTTP/1.0, for peers that speak no later version

  static HttpRequest Get(std::string url);
  static HttpRequest Post(std::string url, std::string body, std::string contentType);
  static HttpRequest PostForm(std::string url, const Fields& fields);
  static HttpRequest Put(std::string url, std::string body, std::string contentType);
  static HttpRequest Delete(std::string url);
};

struct HttpResponse {
  long status = 0;
  std::string reason{};
  Headers headers{};
  std::string body{};  // bytes as received
  std::string url{};   // the final URL after redirects, without credentials

  bool Ok() const { return status >= 200 && status < 300; }
  std::optional<std::string> Header(std::string_view name) const { return FindHeader(headers, name); }
};

// A request that did not give a response. The message names the cause and the
// URL (never its credentials).
class HttpError : public std::runtime_error {
 public:
  enum class Cause { ConnectionRefused, HostNotFound, Timeout, Tls, ConnectionDropped, TooManyRedirects, File, Other };

  HttpError(Cause cause, std::string method, std::string url, const std::string& detail);

  Cause cause() const { return cause_; }
  const std::string& method() const { return method_; }
  const std::string& url() const { return url_; }

 private:
  Cause cause_;
  std::string method_;
  std::string url_;
};

// A response whose status the caller does not accept (see CheckStatus).
class HttpStatusError : public std::runtime_error {
 public:
  HttpStatusError(const HttpResponse& response, const std::string& method);

  long status() const { return status_; }
  const std::string& body() const { return body_; }

 private:
  long status_;
  std::string body_;
};

// Raises HttpStatusError unless the status is 2xx.
const HttpResponse& CheckStatus(const HttpResponse& response, const std::string& method);

struct Cookie {
  std::string domain{};
  std::string path{};
  std::string name{};
  std::string value{};
};

// An HTTP client: one connection cache and one cookie store, used by one thread at a time.
class HttpClient {
 public:
  explicit HttpClient(HttpOptions options = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpOptions& options() { return options_; }
  const HttpOptions& options() const { return options_; }

  // Any status is a response; only a failure to get one raises HttpError.
  HttpResponse Send(const HttpRequest& request);

  HttpResponse Get(const std::string& url) { return Send(HttpRequest::Get(url)); }
  HttpResponse Post(const std::string& url, std::string body, std::string contentType) {
    return Send(HttpRequest::Post(url, std::move(body), std::move(contentType)));
  }

  // Writes the body of a 2xx answer to the file (replacing it); any other status
  // raises HttpStatusError and leaves an existing file as it was.
  void DownloadToFile(const HttpRequest& request, const std::filesystem::path& file);
  void DownloadToFile(const std::string& url, const std::filesystem::path& file) {
    DownloadToFile(HttpRequest::Get(url), file);
  }

  // The cookies the servers have set so far.
  std::vector<Cookie> Cookies() const;
  void ClearCookies();

 private:
  struct Handle;
  HttpOptions options_;
  std::unique_ptr<Handle> handle_;
};

}  // namespace platform::net
