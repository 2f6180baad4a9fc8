#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/net/Http.h"
#include "platform/net/testing/LoopbackHttpServer.h"

using namespace platform::net;
using platform::net::testing::LoopbackHttpServer;
using platform::net::testing::RecordedRequest;
using platform::net::testing::ScriptedResponse;

namespace {

HttpOptions ShortTimeouts() {
  HttpOptions options;
  options.connectTimeout = std::chrono::milliseconds(300);
  options.totalTimeout = std::chrono::milliseconds(300);
  return options;
}

// Limits no answer on a loaded machine reaches, for the tests that are not about time.
HttpOptions LoopbackTimeouts() {
  HttpOptions options;
  options.connectTimeout = std::chrono::seconds(10);
  options.totalTimeout = std::chrono::seconds(10);
  return options;
}

HttpError::Cause CauseOfFailure(HttpClient& client, const HttpRequest& request, std::string* message = nullptr) {
  try {
    client.Send(request);
  } catch (const HttpError& error) {
    if (message) *message = error.what();
    return error.cause();
  }
  ADD_FAILURE() << "no HttpError for " << request.url;
  return HttpError::Cause::Other;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(HttpClient, AnyStatusIsAResponseAndCheckStatusRefusesAllButSuccess) {
  LoopbackHttpServer server;
  struct Case { int status; const char* body; bool ok; };
  const Case cases[] = {{200, "fine", true}, {201, "made", true}, {404, "missing", false}, {500, "broken", false}};
  HttpClient client(LoopbackTimeouts());
  for (const auto& c : cases) {
    std::string path = "/status/" + std::to_string(c.status);
    server.Route("GET", path, ScriptedResponse{.status = c.status, .headers = {{"X-Answer", c.body}}, .body = c.body});
    HttpResponse response = client.Get(server.Url(path));
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.body);
    EXPECT_EQ(response.Header("x-answer"), c.body);
    EXPECT_EQ(response.Ok(), c.ok);
    if (c.ok) {
      EXPECT_NO_THROW(CheckStatus(response, "GET"));
    } else {
      try {
        CheckStatus(response, "GET");
        ADD_FAILURE() << "no HttpStatusError for " << c.status;
      } catch (const HttpStatusError& error) {
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(error.body(), c.body);
        EXPECT_NE(std::string(error.what()).find(std::to_string(c.status)), std::string::npos);
      }
    }
  }
}

TEST(HttpClient, SendsMethodQueryHeadersAndBodyAsGiven) {
  LoopbackHttpServer server;
  server.Route("*", "/echo", ScriptedResponse{.body = "ok"});
  HttpClient client(LoopbackTimeouts());

  HttpRequest get = HttpRequest::Get(server.Url("/echo"));
  get.query = {{"ChaveNota", "3519 0&1"}, {"cidade", "São Paulo"}};
  get.headers = {{"token-sh", "abc"}, {"cnpj-sh", "123"}};
  client.Send(get);
  RecordedRequest seen = server.LastRequest();
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.path, "/echo");
  EXPECT_EQ(seen.query, "ChaveNota=3519%200%261&cidade=S%C3%A3o%20Paulo");
  EXPECT_EQ(seen.QueryField("cidade"), "São Paulo");
  EXPECT_EQ(seen.Header("token-sh"), "abc");
  EXPECT_EQ(seen.Header("cnpj-sh"), "123");

  std::string binary("\x00\x01\xff{json}", 9);
  client.Send(HttpRequest::Put(server.Url("/echo"), binary, "application/octet-stream"));
  seen = server.LastRequest();
  EXPECT_EQ(seen.method, "PUT");
  EXPECT_EQ(seen.body, binary);
  EXPECT_EQ(seen.Header("Content-Type"), "application/octet-stream");

  client.Send(HttpRequest::PostForm(server.Url("/echo"), {{"Tipo", "EMISSAO"}, {"NomeCidade", "A B&C"}}));
  seen = server.LastRequest();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.FormField("NomeCidade"), "A B&C");
  EXPECT_EQ(seen.Header("Content-Type"), "application/x-www-form-urlencoded");

  client.Send(HttpRequest::Delete(server.Url("/echo")));
  EXPECT_EQ(server.LastRequest().method, "DELETE");
  EXPECT_EQ(server.Requests().size(), 4u);
}

// An older peer is spoken to in HTTP/1.0 with its own headers, the body and the cookie kept; others get HTTP/1.1.
TEST(HttpClient, ARequestMayGoAsHttp10) {
  LoopbackHttpServer server;
  server.Route("POST", "/envia", ScriptedResponse{.body = "137|ok"});
  HttpClient client(LoopbackTimeouts());

  client.Send(HttpRequest::PostForm(server.Url("/envia"), {{"arquivo", "a"}}));
  EXPECT_EQ(server.LastRequest().version, "HTTP/1.1");

  HttpRequest antigo = HttpRequest::Post(server.Url("/envia"), "arquivo=RG9j", "*/*");
  antigo.http10 = true;
  antigo.headers.push_back({"Cookie", "Conta=x&senha=y;"});
  EXPECT_EQ(client.Send(antigo).body, "137|ok");
  const RecordedRequest seen = server.LastRequest();
  EXPECT_EQ(seen.version, "HTTP/1.0");
  EXPECT_EQ(seen.Header("Content-Type"), "*/*");
  EXPECT_EQ(seen.Header("Cookie"), "Conta=x&senha=y;");
  EXPECT_EQ(seen.body, "arquivo=RG9j");
}

// The loopback server leaves out the body of a GET, so a bare socket reads what is sent.
TEST(HttpClient, AGetWithABodySendsIt) {
  const int escuta = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(escuta, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
  ASSERT_EQ(listen(escuta, 1), 0);
  socklen_t tamanho = sizeof endereco;
  getsockname(escuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
  std::string recebido;
  std::thread servidor([&] {
    const int conexao = accept(escuta, nullptr, nullptr);
    char bloco[4096];
    while (recebido.find("\r\n\r\n{}") == std::string::npos) {
      const auto lidos = read(conexao, bloco, sizeof bloco);
      if (lidos <= 0) break;
      recebido.append(bloco, static_cast<std::size_t>(lidos));
    }
    const std::string resposta = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    [[maybe_unused]] const auto escritos = write(conexao, resposta.data(), resposta.size());
    close(conexao);
  });
  HttpRequest get = HttpRequest::Get("http://127.0.0.1:" + std::to_string(ntohs(endereco.sin_port)) + "/rota");
  get.body = "{}";
  HttpClient client(LoopbackTimeouts());
  const auto resposta = client.Send(get);
  servidor.join();
  close(escuta);
  EXPECT_EQ(resposta.status, 200);
  EXPECT_EQ(recebido.rfind("GET /rota HTTP/1.1\r\n", 0), 0u) << recebido;
  EXPECT_NE(recebido.find("Content-Length: 2\r\n"), std::string::npos) << recebido;
  EXPECT_EQ(recebido.substr(recebido.size() - 2), "{}");
}

TEST(HttpClient, MultipartBodyCarriesFieldsAndFiles) {
  LoopbackHttpServer server;
  server.Route("POST", "/upload", ScriptedResponse{});
  auto file = std::filesystem::temp_directory_path() / "talvo_upload_test.xml";
  std::ofstream(file, std::ios::binary) << "<nfe>1</nfe>";
  HttpClient client(LoopbackTimeouts());
  HttpRequest request;
  request.method = "POST";
  request.url = server.Url("/upload");
  request.multipart = {{.name = "tipo", .data = "NFE"},
                       {.name = "arquivo", .file = file, .fileName = "nota.xml", .contentType = "text/xml"}};
  client.Send(request);
  RecordedRequest seen = server.LastRequest();
  std::filesystem::remove(file);
  EXPECT_NE(seen.Header("Content-Type").value_or("").find("multipart/form-data; boundary="), std::string::npos);
  ASSERT_EQ(seen.parts.size(), 2u);
  ASSERT_NE(seen.Part("tipo"), nullptr);
  EXPECT_EQ(seen.Part("tipo")->content, "NFE");
  ASSERT_NE(seen.Part("arquivo"), nullptr);
  EXPECT_EQ(seen.Part("arquivo")->fileName, "nota.xml");
  EXPECT_EQ(seen.Part("arquivo")->contentType, "text/xml");
  EXPECT_EQ(seen.Part("arquivo")->content, "<nfe>1</nfe>");
}

TEST(HttpClient, SlowAnswerTimesOutWithinTheTotalTimeout) {
  LoopbackHttpServer server;
  // Held until the server stops: only the client's own limit can end the wait.
  server.Route("GET", "/slow", ScriptedResponse{.body = "late", .delay = std::chrono::seconds(60)});
  HttpClient client(ShortTimeouts());
  std::string message;
  EXPECT_EQ(CauseOfFailure(client, HttpRequest::Get(server.Url("/slow")), &message), HttpError::Cause::Timeout);
  EXPECT_NE(message.find(server.Url("/slow")), std::string::npos) << message;
  EXPECT_NE(message.find("tempo de espera esgotado"), std::string::npos) << message;

  // A request may carry a longer limit than the client's.
  server.Route("GET", "/slowish", ScriptedResponse{.body = "done", .delay = std::chrono::milliseconds(400)});
  HttpRequest patient = HttpRequest::Get(server.Url("/slowish"));
  patient.totalTimeout = std::chrono::seconds(60);
  EXPECT_EQ(client.Send(patient).body, "done");
}

TEST(HttpClient, DroppedAndRefusedConnectionsNameTheirCause) {
  LoopbackHttpServer server;
  server.Route("GET", "/drop", ScriptedResponse{.body = "never sent", .dropConnection = true});
  HttpClient client(LoopbackTimeouts());
  EXPECT_EQ(CauseOfFailure(client, HttpRequest::Get(server.Url("/drop"))), HttpError::Cause::ConnectionDropped);

  std::string closedUrl;
  {
    LoopbackHttpServer gone;
    closedUrl = "http://operador:segredo@127.0.0.1:" + std::to_string(gone.port()) + "/x";
  }
  std::string message;
  EXPECT_EQ(CauseOfFailure(client, HttpRequest::Get(closedUrl), &message), HttpError::Cause::ConnectionRefused);
  EXPECT_EQ(message.find("segredo"), std::string::npos) << message;
  EXPECT_EQ(message.find("operador"), std::string::npos) << message;
  EXPECT_NE(message.find("127.0.0.1"), std::string::npos) << message;
}

TEST(HttpClient, RedirectsAreFollowedOnlyWhenAsked) {
  LoopbackHttpServer server;
  server.Route("GET", "/old", ScriptedResponse{.status = 302, .headers = {{"Location", "/new"}}});
  server.Route("GET", "/new", ScriptedResponse{.body = "moved here"});
  server.Route("GET", "/loop", ScriptedResponse{.status = 302, .headers = {{"Location", "/loop"}}});

  HttpClient stays(LoopbackTimeouts());
  HttpResponse response = stays.Get(server.Url("/old"));
  EXPECT_EQ(response.status, 302);
  EXPECT_EQ(response.Header("Location"), "/new");

  HttpOptions follow = LoopbackTimeouts();
  follow.followRedirects = true;
  follow.maxRedirects = 3;
  HttpClient follows(follow);
  response = follows.Get(server.Url("/old"));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "moved here");
  EXPECT_EQ(response.url, server.Url("/new"));
  EXPECT_EQ(CauseOfFailure(follows, HttpRequest::Get(server.Url("/loop"))), HttpError::Cause::TooManyRedirects);
}

TEST(HttpClient, CookiesSetByTheServerTravelWithLaterRequests) {
  LoopbackHttpServer server;
  server.Route("POST", "/login", ScriptedResponse{.headers = {{"Set-Cookie", "sessao=abc123; Path=/"}}});
  server.Route("GET", "/dados", ScriptedResponse{.body = "dados"});
  HttpClient client(LoopbackTimeouts());
  client.Post(server.Url("/login"), "", "text/plain");

  HttpRequest request = HttpRequest::Get(server.Url("/dados"));
  request.cookies = {{"lang", "pt"}};
  client.Send(request);
  std::string sent = server.LastRequest().Header("Cookie").value_or("");
  EXPECT_NE(sent.find("sessao=abc123"), std::string::npos) << sent;
  EXPECT_NE(sent.find("lang=pt"), std::string::npos) << sent;

  auto cookies = client.Cookies();
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0].name, "sessao");
  EXPECT_EQ(cookies[0].value, "abc123");

  client.ClearCookies();
  client.Get(server.Url("/dados"));
  EXPECT_FALSE(server.LastRequest().Header("Cookie").has_value());
}

TEST(HttpClient, BasicAndBearerAuthenticationReachTheServer) {
  LoopbackHttpServer server;
  server.Route("GET", "/seguro", [](const RecordedRequest& request) {
    std::string authorization = request.Header("Authorization").value_or("");
    // "usuario:s3nh@" in base64, or the bearer token.
    bool allowed = authorization == "Basic dXN1YXJpbzpzM25oQA==" || authorization == "Bearer tok-42";
    return ScriptedResponse{.status = allowed ? 200 : 401, .body = allowed ? "entrou" : "negado"};
  });
  HttpClient client(LoopbackTimeouts());
  struct Case { HttpAuth auth; int status; };
  const Case cases[] = {{HttpAuth::Basic("usuario", "s3nh@"), 200},
                        {HttpAuth::Basic("usuario", "errada"), 401},
                        {HttpAuth::Bearer("tok-42"), 200},
                        {HttpAuth{}, 401}};
  for (const auto& c : cases) {
    HttpRequest request = HttpRequest::Get(server.Url("/seguro"));
    request.auth = c.auth;
    EXPECT_EQ(client.Send(request).status, c.status) << c.auth.user << c.auth.token;
  }
}

TEST(HttpClient, DownloadWritesTheBytesAndKeepsTheOldFileOnAnError) {
  LoopbackHttpServer server;
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  bytes += bytes;
  server.Route("GET", "/danfe.pdf", ScriptedResponse{.body = bytes, .contentType = "application/pdf"});
  server.Route("GET", "/missing.pdf", ScriptedResponse{.status = 404, .body = "not here"});
  auto file = std::filesystem::temp_directory_path() / "talvo_download_test.pdf";
  HttpClient client(LoopbackTimeouts());

  client.DownloadToFile(server.Url("/danfe.pdf"), file);
  EXPECT_EQ(ReadFile(file), bytes);

  EXPECT_THROW(client.DownloadToFile(server.Url("/missing.pdf"), file), HttpStatusError);
  EXPECT_EQ(ReadFile(file), bytes);
  auto partial = file;
  partial += ".part";
  EXPECT_FALSE(std::filesystem::exists(partial));
  std::filesystem::remove(file);
}

TEST(HttpClient, OnlyHttpSchemesAreAccepted) {
  HttpClient client(LoopbackTimeouts());
  EXPECT_THROW(client.Get("file:///etc/passwd"), HttpError);
}

TEST(HttpClient, TlsPeersAreVerifiedAgainstTheTrustedAuthorities) {
  // A self-signed certificate for 127.0.0.1, made for this test.
  auto folder = std::filesystem::temp_directory_path() / ("talvo_tls_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::string certificate = (folder / "cert.pem").string(), key = (folder / "key.pem").string();
  std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 "
                        "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + certificate + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);

  {
    LoopbackHttpServer server(platform::net::testing::TlsFiles{certificate, key});
    server.Route("GET", "/seguro", ScriptedResponse{.body = "cifrado"});
    ASSERT_TRUE(server.BaseUrl().starts_with("https://"));

    // The handshake is what is tested here, not a time-out: give it time on a loaded machine.
    HttpOptions patient;
    patient.connectTimeout = std::chrono::seconds(5);
    patient.totalTimeout = std::chrono::seconds(5);
    HttpClient untrusting(patient);
    std::string message;
    EXPECT_EQ(CauseOfFailure(untrusting, HttpRequest::Get(server.Url("/seguro")), &message), HttpError::Cause::Tls)
        << message;

    HttpOptions trusting = patient;
    trusting.caFile = certificate;
    HttpClient client(trusting);
    EXPECT_EQ(client.Get(server.Url("/seguro")).body, "cifrado");
  }
  std::filesystem::remove_all(folder);
}
