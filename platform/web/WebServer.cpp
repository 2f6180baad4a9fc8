#include "platform/web/WebServer.h"

#include "platform/web/WebAssets.h"
#include "platform/web/WebDriver.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <random>
#include <stdexcept>

namespace platform::web {

namespace {

const char* const json_type = "application/json; charset=utf-8";

std::string NewToken()
{
    std::random_device device;
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 8; ++i) {
        unsigned value = device();
        for (int j = 0; j < 4; ++j, value >>= 8) {
            token += digits[(value >> 4) & 0xF];
            token += digits[value & 0xF];
        }
    }
    return token;
}

void Error(httplib::Response& res, int status, const std::string& message)
{
    res.status = status;
    res.set_content(nlohmann::json{{"error", message}}.dump(), json_type);
}

}

WebServer::WebServer(WebDriver& driver, int port) : driver_(driver), server_(std::make_unique<httplib::Server>())
{
    Routes();
    if (port == 0)
        port_ = server_->bind_to_any_port("127.0.0.1");
    else if (server_->bind_to_port("127.0.0.1", port))
        port_ = port;
    if (port_ <= 0)
        throw std::runtime_error("Cannot listen on 127.0.0.1:" + std::to_string(port));
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

WebServer::~WebServer()
{
    Stop();
}

std::string WebServer::Address() const
{
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void WebServer::Stop()
{
    server_->stop();
    if (thread_.joinable())
        thread_.join();
}

// Only the names of this loopback address: a page of another site that a
// name server points at 127.0.0.1 gets nothing.
bool WebServer::Allowed(const std::string& host) const
{
    const std::string port = ":" + std::to_string(port_);
    return host == "127.0.0.1" + port || host == "localhost" + port;
}

void WebServer::Routes()
{
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        res.set_header("X-Content-Type-Options", "nosniff");
        if (Allowed(req.get_header_value("Host")))
            return httplib::Server::HandlerResponse::Unhandled;
        Error(res, 403, "Unknown host name");
        return httplib::Server::HandlerResponse::Handled;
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
        std::string offered;
        try {
            auto body = nlohmann::json::parse(req.body);
            if (body.contains("token") && body["token"].is_string())
                offered = body["token"];
        } catch (const nlohmann::json::exception&) {
            return Error(res, 400, "Unreadable claim");
        }
        std::lock_guard lock(mutex_);
        if (token_.empty())
            token_ = NewToken();
        else if (offered != token_)
            return Error(res, 409, "Esta interface já está aberta em outra aba. Use a aba aberta ou feche-a e recarregue esta.");
        res.set_content(nlohmann::json{{"token", token_}}.dump(), json_type);
    });

    auto api = [this](const httplib::Request& req, httplib::Response& res, const std::string& action) {
        {
            std::lock_guard lock(mutex_);
            if (token_.empty() || req.get_header_value("X-Talvo-Session") != token_)
                return Error(res, 403, "This tab does not own the session");
        }
        Reply reply = driver_.Request(action);
        res.status = reply.ok ? 200 : 409;
        res.set_content(reply.body, json_type);
    };
    server_->Get("/api/state", [api](const httplib::Request& req, httplib::Response& res) { api(req, res, {}); });
    server_->Post("/api/action", [api](const httplib::Request& req, httplib::Response& res) {
        if (req.body.empty())
            return Error(res, 400, "An action is a JSON object");
        api(req, res, req.body);
    });
}

}
