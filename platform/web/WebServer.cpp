#include "platform/web/WebServer.h"

#include "platform/web/WebAssets.h"
#include "platform/web/WebDriver.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>

namespace platform::web {

namespace {

const char* const json_type = "application/json; charset=utf-8";

std::string RandomHex(int bytes)
{
    std::random_device device;
    static const char digits[] = "0123456789abcdef";
    std::string text;
    while (static_cast<int>(text.size()) < 2 * bytes) {
        unsigned value = device();
        for (int j = 0; j < 4 && static_cast<int>(text.size()) < 2 * bytes; ++j, value >>= 8) {
            text += digits[(value >> 4) & 0xF];
            text += digits[value & 0xF];
        }
    }
    return text;
}

// Compares in a time that does not tell how much of a guess was right.
bool SameSecret(const std::string& offered, const std::string& expected)
{
    if (offered.size() != expected.size() || expected.empty())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(offered[i] ^ expected[i]);
    return difference == 0;
}

void Error(httplib::Response& res, int status, const std::string& message)
{
    res.status = status;
    res.set_content(nlohmann::json{{"error", message}}.dump(), json_type);
}

std::string Text(const nlohmann::json& body, const char* key)
{
    return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
}

// Only SO_REUSEADDR, so that a new run can listen right after the last one
// ended; never SO_REUSEPORT, which would let two programs share the port.
void ExclusiveSocket(socket_t sock)
{
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

}

WebServer::WebServer(WebDriver& driver, int port, std::chrono::milliseconds heartbeat)
    : driver_(driver), server_(std::make_unique<httplib::Server>()), heartbeat_(heartbeat), secret_(RandomHex(16))
{
    Routes();
    Listen(port);
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        ended_ = true;
    });
}

WebServer::~WebServer()
{
    Stop();
}

void WebServer::Listen(int port)
{
    if (port < 0 || port > 65535)
        throw std::runtime_error("Port " + std::to_string(port) + " is outside 1..65535");
    server_->set_socket_options(ExclusiveSocket);
    errno = 0;
    if (port == 0)
        port_ = server_->bind_to_any_port("127.0.0.1");
    else if (server_->bind_to_port("127.0.0.1", port))
        port_ = port;
    if (port_ > 0)
        return;
    const int cause = errno;
    if (cause == EADDRINUSE)
        throw std::runtime_error("Port " + std::to_string(port) + " of 127.0.0.1 is already in use by another program");
    throw std::runtime_error("Cannot listen on 127.0.0.1:" + std::to_string(port) +
                             (cause ? std::string(": ") + std::strerror(cause) : std::string()));
}

std::string WebServer::Origin() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string WebServer::Address() const
{
    return Origin() + "/#chave=" + secret_;
}

void WebServer::Stop()
{
    // A stop before the listening loop has started would be lost.
    while (thread_.joinable() && !server_->is_running() && !ended_)
        std::this_thread::yield();
    server_->stop();
    if (thread_.joinable())
        thread_.join();
}

// Only the names of this loopback address: a page of another site that a
// name server points at 127.0.0.1 gets nothing.
bool WebServer::AllowedHost(const std::string& host) const
{
    const std::string port = ":" + std::to_string(port_);
    return host == "127.0.0.1" + port || host == "localhost" + port;
}

bool WebServer::AllowedOrigin(const std::string& origin) const
{
    return origin.rfind("http://", 0) == 0 && AllowedHost(origin.substr(7));
}

bool WebServer::OwnerAlive() const
{
    return !token_.empty() && (waiting_ > 0 || std::chrono::steady_clock::now() - seen_ < heartbeat_);
}

void WebServer::Routes()
{
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        res.set_header("X-Content-Type-Options", "nosniff");
        if (!AllowedHost(req.get_header_value("Host"))) {
            Error(res, 403, "Nome de host desconhecido");
            return httplib::Server::HandlerResponse::Handled;
        }
        // A page of another site may post to this address: nothing it sends is taken.
        if (req.method != "GET" && !AllowedOrigin(req.get_header_value("Origin"))) {
            Error(res, 403, "Pedido de outra origem recusado");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto asset = [this](const char* path, const std::string_view& body, const char* type) {
        server_->Get(path, [body, type](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Security-Policy",
                           "default-src 'self'; img-src 'self' data:; object-src 'none'; frame-ancestors 'none'");
            res.set_content(std::string(body), type);
        });
    };
    asset("/", kIndexHtml, "text/html; charset=utf-8");
    asset("/app.js", kAppJs, "text/javascript; charset=utf-8");
    asset("/app.css", kAppCss, "text/css; charset=utf-8");

    server_->Post("/api/claim", [this](const httplib::Request& req, httplib::Response& res) {
        nlohmann::json body;
        try {
            body = nlohmann::json::parse(req.body);
        } catch (const nlohmann::json::exception&) {
            return Error(res, 400, "Pedido de sessão ilegível");
        }
        if (!body.is_object() || !SameSecret(Text(body, "secret"), secret_))
            return Error(res, 403,
                         "Falta a chave de acesso desta sessão: abra o endereço completo que o talvo-host mostrou "
                         "ao iniciar (ele termina em #chave=...).");
        std::lock_guard lock(mutex_);
        if (!SameSecret(Text(body, "token"), token_)) {
            if (OwnerAlive()) {
                const auto seconds = (heartbeat_.count() + 999) / 1000;
                res.status = 409;
                res.set_content(
                    nlohmann::json{{"error", "Esta interface está aberta em outra aba. Continue naquela aba, ou "
                                             "feche-a: esta aba assume a sessão sozinha até " +
                                                 std::to_string(seconds) + " segundos depois."},
                                   {"retry", true}}
                        .dump(),
                    json_type);
                return;
            }
            token_ = RandomHex(32);
        }
        seen_ = std::chrono::steady_clock::now();
        res.set_content(nlohmann::json{{"token", token_}}.dump(), json_type);
    });

    auto api = [this](const httplib::Request& req, httplib::Response& res, const std::string& action) {
        {
            std::lock_guard lock(mutex_);
            if (!SameSecret(req.get_header_value("X-Talvo-Session"), token_))
                return Error(res, 403, "Esta aba não tem a sessão: outra aba a assumiu.");
            seen_ = std::chrono::steady_clock::now();
            ++waiting_;
        }
        // A tab waiting for a long answer is alive: it asks again once answered.
        struct Answered {
            WebServer& server;
            ~Answered()
            {
                std::lock_guard lock(server.mutex_);
                --server.waiting_;
                server.seen_ = std::chrono::steady_clock::now();
            }
        } answered{*this};
        Reply reply = driver_.Request(action);
        res.status = reply.ok ? 200 : 409;
        res.set_content(reply.body, json_type);
    };
    server_->Get("/api/state", [api](const httplib::Request& req, httplib::Response& res) { api(req, res, {}); });
    server_->Post("/api/action", [api](const httplib::Request& req, httplib::Response& res) {
        if (req.body.empty())
            return Error(res, 400, "Uma ação é um objeto JSON");
        api(req, res, req.body);
    });
}

}
