#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace platform::web {

class WebDriver;

// The page and its API on 127.0.0.1: one browser tab owns the session (the
// first to claim it; a reload keeps it), every other tab is refused. Requests
// go to the driver, whose UI thread answers them.
class WebServer {
public:
    // Port 0 takes a free one.
    WebServer(WebDriver& driver, int port);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:PORT/"
    std::string Address() const;
    void Stop();

private:
    void Routes();
    bool Allowed(const std::string& host) const;

    WebDriver& driver_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::string token_;
};

}
