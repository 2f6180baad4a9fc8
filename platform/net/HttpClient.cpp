/*
 * Runs HTTP requests over libcurl and turns the outcome into a response or an exception. Send and
 * DownloadToFile both go through Handle::Perform, which resets the client's one curl handle, sets
 * its options from the client's settings and the request, and blocks until the transfer ends.
 * Meanwhile curl calls WriteHeader and WriteBody, which fill the response or the file through a
 * Transfer. Cookies and open connections live in the handle and outlast a request, so requests on
 * one client must not overlap.
 */
#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "platform/net/Http.h"

namespace platform::net {

namespace {

void InitCurlOnce() {
  // A static local is initialized once even when several threads arrive together; if the lambda
  // throws, the next call tries again.
  static const bool initialized = [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("Não foi possível iniciar a biblioteca de HTTP");
    return true;
  }();
  (void)initialized;
}

// Names of different length are unequal, since std::equal is given both ends.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Header lines arrive with their CRLF, which goes here along with the blanks; a text of blanks
// alone gives an empty string.
std::string Trim(std::string_view text) {
  auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  auto end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(begin, end - begin + 1));
}

// Other leaves the switch for the general text at the end, to which Perform adds the curl code.
const char* CauseText(HttpError::Cause cause) {
  switch (cause) {
    case HttpError::Cause::ConnectionRefused: return "conexão recusada";
    case HttpError::Cause::HostNotFound: return "servidor não encontrado";
    case HttpError::Cause::Timeout: return "tempo de espera esgotado";
    case HttpError::Cause::Tls: return "falha na conexão segura (TLS)";
    case HttpError::Cause::ConnectionDropped: return "conexão interrompida";
    case HttpError::Cause::TooManyRedirects: return "redirecionamentos demais";
    case HttpError::Cause::File: return "erro de arquivo";
    case HttpError::Cause::Other: break;
  }
  return "falha na transferência";
}

// Read and write errors count as File because they come from the local side: a short count
// returned by WriteBody, for one, comes back as CURLE_WRITE_ERROR. A code without a case becomes
// Other.
HttpError::Cause CauseOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT: return HttpError::Cause::ConnectionRefused;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpError::Cause::HostNotFound;
    case CURLE_OPERATION_TIMEDOUT: return HttpError::Cause::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return HttpError::Cause::Tls;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: return HttpError::Cause::ConnectionDropped;
    case CURLE_TOO_MANY_REDIRECTS: return HttpError::Cause::TooManyRedirects;
    case CURLE_READ_ERROR:
    case CURLE_WRITE_ERROR:
    case CURLE_FILE_COULDNT_READ_FILE: return HttpError::Cause::File;
    default: return HttpError::Cause::Other;
  }
}

std::string CurlCode(CURLcode code) { return "código " + std::to_string(static_cast<int>(code)); }

// The user pointer of both callbacks. A null file sends the body to memory; body and response
// point at locals of Perform, so a Transfer is valid only during that call.
struct Transfer {
  std::string* body = nullptr;
  std::ofstream* file = nullptr;
  HttpResponse* response = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  size_t bytes = size * count;
  if (transfer->file) {
    transfer->file->write(data, static_cast<std::streamsize>(bytes));
    // A count other than the one received makes curl abort the transfer, so a failed write stops
    // the download.
    return transfer->file->good() ? bytes : 0;
  }
  transfer->body->append(data, bytes);
  return bytes;
}

size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
  auto* response = static_cast<Transfer*>(user)->response;
  size_t bytes = size * count;
  std::string_view line(data, bytes);
  if (line.starts_with("HTTP/")) {
    // A new status line: an interim answer or a redirect starts over.
    response->headers.clear();
    // "HTTP/1.1 404 Not Found" has its spaces at 8 and 12, which leaves "Not Found"; without a
    // second space the reason is empty. Perform reads the numeric status from curl.
    auto first = line.find(' ');
    auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    response->reason = second == std::string_view::npos ? std::string() : Trim(line.substr(second + 1));
    return bytes;
  }
  // Splitting at the first colon keeps later ones in the value, as in "10:20:30". The blank line
  // that ends the headers has no colon and is skipped.
  auto colon = line.find(':');
  if (colon != std::string_view::npos) response->headers.push_back({Trim(line.substr(0, colon)), Trim(line.substr(colon + 1))});
  return bytes;
}

struct SList {
  curl_slist* list = nullptr;
  ~SList() { curl_slist_free_all(list); }
  void Add(const std::string& line) {
    // On failure curl_slist_append returns null and leaves the list as it was, so the old head is
    // kept for the destructor to free.
    auto* next = curl_slist_append(list, line.c_str());
    if (!next) throw std::bad_alloc();
    list = next;
  }
};

// Frees the form however Perform ends, exceptions included; curl_mime_free accepts null when there
// was no form.
struct Mime {
  curl_mime* mime = nullptr;
  ~Mime() { curl_mime_free(mime); }
};

// Joins the pairs as "a=1; b=2", with names and values unencoded.
std::string CookieHeader(const Fields& cookies) {
  std::string text;
  for (const auto& [name, value] : cookies) {
    if (!text.empty()) text += "; ";
    text += name + "=" + value;
  }
  return text;
}

}  // namespace

std::optional<std::string> FindHeader(const Headers& headers, std::string_view name) {
  for (const auto& header : headers)
    if (SameName(header.name, name)) return header.value;
  return std::nullopt;
}

HttpAuth HttpAuth::Basic(std::string user, std::string password) {
  return {Kind::Basic, std::move(user), std::move(password), {}};
}

HttpAuth HttpAuth::Bearer(std::string token) { return {Kind::Bearer, {}, {}, std::move(token)}; }

HttpRequest HttpRequest::Get(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  return request;
}

HttpRequest HttpRequest::Post(std::string url, std::string body, std::string contentType) {
  HttpRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.body = std::move(body);
  request.headers.push_back({"Content-Type", std::move(contentType)});
  return request;
}

HttpRequest HttpRequest::PostForm(std::string url, const Fields& fields) {
  return Post(std::move(url), EncodeFields(fields), "application/x-www-form-urlencoded");
}

// Takes the body and Content-Type handling from Post and changes the verb, which Perform then
// sends as a custom method.
HttpRequest HttpRequest::Put(std::string url, std::string body, std::string contentType) {
  HttpRequest request = Post(std::move(url), std::move(body), std::move(contentType));
  request.method = "PUT";
  return request;
}

HttpRequest HttpRequest::Delete(std::string url) {
  HttpRequest request;
  request.method = "DELETE";
  request.url = std::move(url);
  return request;
}

// The base class is built before the members, so the message reads method and url before they are
// moved from.
HttpError::HttpError(Cause cause, std::string method, std::string url, const std::string& detail)
    : std::runtime_error(method + " " + url + ": " + CauseText(cause) + (detail.empty() ? "" : " (" + detail + ")")),
      cause_(cause),
      method_(std::move(method)),
      url_(std::move(url)) {}

HttpStatusError::HttpStatusError(const HttpResponse& response, const std::string& method)
    : std::runtime_error(method + " " + response.url + ": o servidor respondeu HTTP " + std::to_string(response.status)),
      status_(response.status),
      body_(response.body) {}

// Returns its own argument so that calls can be chained; the reference lasts no longer than the
// response passed in.
const HttpResponse& CheckStatus(const HttpResponse& response, const std::string& method) {
  if (!response.Ok()) throw HttpStatusError(response, method);
  return response;
}

// Owns the curl handle. If the constructor throws, the destructor does not run, and at that point
// there is no handle to free.
struct HttpClient::Handle {
  CURL* curl = nullptr;

  Handle() {
    InitCurlOnce();
    curl = curl_easy_init();
    if (!curl) throw std::runtime_error("Não foi possível criar a transferência HTTP");
  }
  ~Handle() { curl_easy_cleanup(curl); }

  // With a file, the body goes there and response.body stays empty; with null, it is collected in
  // response.body. Any HTTP status returns normally, while a refused option or a failed transfer
  // throws HttpError.
  HttpResponse Perform(const HttpOptions& options, const HttpRequest& request, std::ofstream* file) {
    std::string url = AppendQuery(request.url, request.query);
    // Errors carry this form of the URL, so it is made before any option can fail.
    std::string shownUrl = WithoutCredentials(url);
    HttpResponse response;
    Transfer transfer{&response.body, file, &response};
    SList headers;
    Mime mime;

    // Keeps live connections and cookies, drops every option of the last request.
    curl_easy_reset(curl);
    // curl_easy_setopt is variadic and reads its numbers as long or curl_off_t, hence the L
    // suffixes and casts below: a plain int would be read wrongly. A refused option ends the
    // request before anything is sent.
    auto set = [&](CURLoption option, auto value) {
      CURLcode code = curl_easy_setopt(curl, option, value);
      if (code != CURLE_OK)
        throw HttpError(HttpError::Cause::Other, request.method, shownUrl, CurlCode(code));
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.value_or(options.totalTimeout).count()));
    set(CURLOPT_SSL_VERIFYPEER, options.verifyTls ? 1L : 0L);
    set(CURLOPT_SSL_VERIFYHOST, options.verifyTls ? 2L : 0L);
    if (!options.caFile.empty()) set(CURLOPT_CAINFO, options.caFile.c_str());
    set(CURLOPT_PROXY, options.proxy.url.c_str());
    if (!options.proxy.user.empty()) {
      set(CURLOPT_PROXYUSERNAME, options.proxy.user.c_str());
      set(CURLOPT_PROXYPASSWORD, options.proxy.password.c_str());
    }
    set(CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
    // Without this option libcurl sends no User-Agent header.
    if (!options.userAgent.empty()) set(CURLOPT_USERAGENT, options.userAgent.c_str());
    set(CURLOPT_COOKIEFILE, "");
    // The temporary string lasts until setopt returns, which is enough because libcurl copies this
    // option's text.
    if (!request.cookies.empty()) set(CURLOPT_COOKIE, CookieHeader(request.cookies).c_str());
    set(CURLOPT_ACCEPT_ENCODING, "");
    if (request.http10) set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));

    // The reset has already dropped the credentials of an earlier request, so None has nothing to
    // clear.
    switch (request.auth.kind) {
      case HttpAuth::Kind::None: break;
      case HttpAuth::Kind::Basic:
        set(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        set(CURLOPT_USERNAME, request.auth.user.c_str());
        set(CURLOPT_PASSWORD, request.auth.password.c_str());
        break;
      case HttpAuth::Kind::Bearer:
        set(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BEARER));
        set(CURLOPT_XOAUTH2_BEARER, request.auth.token.c_str());
        break;
    }

    // An Expect header given by the caller, in whatever case, is kept; otherwise curl's own is
    // turned off below.
    bool hasExpect = false;
    for (const auto& header : request.headers) {
      hasExpect = hasExpect || SameName(header.name, "Expect");
      // To curl, "Name:" with nothing after it means remove that header; "Name;" sends it with an
      // empty value.
      headers.Add(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
    }
    // The peers answer at once; waiting for "100 Continue" only slows large bodies.
    if (!hasExpect) headers.Add("Expect:");
    set(CURLOPT_HTTPHEADER, headers.list);

    // CURLOPT_MIMEPOST makes the request a POST by itself, so another method is laid over it as a
    // custom verb.
    if (!request.multipart.empty()) {
      mime.mime = curl_mime_init(curl);
      for (const auto& part : request.multipart) {
        curl_mimepart* field = curl_mime_addpart(mime.mime);
        curl_mime_name(field, part.name.c_str());
        if (!part.file.empty()) {
          if (curl_mime_filedata(field, part.file.c_str()) != CURLE_OK)
            throw HttpError(HttpError::Cause::File, request.method, shownUrl, "não foi possível ler " + part.file.string());
        } else {
          // The explicit size lets the data hold null bytes; curl copies it.
          curl_mime_data(field, part.data.data(), part.data.size());
        }
        // Must follow curl_mime_filedata, which sets the file's own base name as the one sent; the
        // name given here replaces it.
        if (!part.fileName.empty()) curl_mime_filename(field, part.fileName.c_str());
        if (!part.contentType.empty()) curl_mime_type(field, part.contentType.c_str());
      }
      set(CURLOPT_MIMEPOST, mime.mime);
      if (request.method != "POST") set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
    } else if (request.method == "GET" && request.body.empty()) {
      set(CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
      set(CURLOPT_NOBODY, 1L);
    } else {
      // Reached by POST, PUT, DELETE and the like, and by a GET that has a body. The custom verb
      // changes just the method name on the request line.
      if (request.method != "POST") set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
      // Setting the fields is what makes curl send a POST, so POST comes here even with an empty
      // body, while a DELETE without one does not. libcurl does not copy these bytes: request.body
      // must stay unchanged until the transfer ends.
      if (request.method == "POST" || !request.body.empty()) {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        set(CURLOPT_POSTFIELDS, request.body.data());
      }
    }

    set(CURLOPT_WRITEFUNCTION, WriteBody);
    set(CURLOPT_WRITEDATA, &transfer);
    set(CURLOPT_HEADERFUNCTION, WriteHeader);
    set(CURLOPT_HEADERDATA, &transfer);

    CURLcode code = curl_easy_perform(curl);
    // An HTTP error status is no failure to curl here: a 404 gives CURLE_OK and is returned as a
    // response.
    if (code != CURLE_OK) {
      // The library's own text is English; a cause it does not name shows its code.
      const HttpError::Cause cause = CauseOf(code);
      throw HttpError(cause, request.method, shownUrl, cause == HttpError::Cause::Other ? CurlCode(code) : "");
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    // The string belongs to curl: it is copied into the response and must not be freed.
    char* effective = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    response.url = WithoutCredentials(effective ? effective : url);
    return response;
  }
};

// The options are read anew for each request, so a change made through options() applies from the
// next one.
HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)), handle_(std::make_unique<Handle>()) {}

// Defined here, where Handle is complete, because unique_ptr needs the full type to delete it.
HttpClient::~HttpClient() = default;

HttpResponse HttpClient::Send(const HttpRequest& request) { return handle_->Perform(options_, request, nullptr); }

void HttpClient::DownloadToFile(const HttpRequest& request, const std::filesystem::path& file) {
  // The body goes to "name.part" beside the target, so the rename stays within one directory and
  // an existing file is untouched until a 2xx answer has arrived.
  std::filesystem::path partial = file;
  partial += ".part";
  HttpResponse response;
  {
    // The inner scope closes the stream before the file is renamed or removed below; Windows, for
    // one, refuses both on a file held open this way.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out)
      throw HttpError(HttpError::Cause::File, request.method, WithoutCredentials(request.url),
                      "não foi possível gravar " + partial.string());
    try {
      response = handle_->Perform(options_, request, &out);
    } catch (...) {
      out.close();
      std::filesystem::remove(partial);
      throw;
    }
  }
  if (!response.Ok()) {
    std::filesystem::remove(partial);
    throw HttpStatusError(response, request.method);
  }
  // The error_code form keeps rename from throwing its own exception, so the partial file can be
  // removed and the caller gets an HttpError.
  std::error_code error;
  std::filesystem::rename(partial, file, error);
  if (error) {
    std::filesystem::remove(partial);
    throw HttpError(HttpError::Cause::File, request.method, response.url,
                    "não foi possível gravar " + file.string());
  }
}

std::vector<Cookie> HttpClient::Cookies() const {
  // The list curl hands over is ours to free. With no cookies it stays null, which gives an empty
  // result.
  curl_slist* list = nullptr;
  curl_easy_getinfo(handle_->curl, CURLINFO_COOKIELIST, &list);
  std::vector<Cookie> cookies;
  for (curl_slist* item = list; item; item = item->next) {
    // Netscape format: domain, tail match, path, secure, expiry, name, value.
    std::vector<std::string> columns;
    std::string_view line(item->data);
    size_t start = 0;
    // Empty columns are kept, so that the later ones hold their positions; the text after the last
    // tab is added below the loop.
    for (size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', start)) {
      columns.emplace_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    columns.emplace_back(line.substr(start));
    // The indexes used go up to 6, so a shorter line is skipped.
    if (columns.size() < 7) continue;
    std::string domain = columns[0];
    // curl marks HttpOnly cookies with this ten-character prefix: "#HttpOnly_host" becomes "host".
    if (domain.starts_with("#HttpOnly_")) domain.erase(0, 10);
    cookies.push_back({domain, columns[2], columns[5], columns[6]});
  }
  curl_slist_free_all(list);
  return cookies;
}

// "ALL" empties the cookie store in the handle; open connections stay.
void HttpClient::ClearCookies() { curl_easy_setopt(handle_->curl, CURLOPT_COOKIELIST, "ALL"); }

}  // namespace platform::net
