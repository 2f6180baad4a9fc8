#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform::web {

class WebDriver;
class ConnectionServer;

// How long a connection may hold the server before it is closed. No thread
// waits on a connection until its request has fully arrived, so idle or
// slowly dripping clients never keep the page from being answered.
struct ConnectionLimits {
    // Between requests, for the first byte of the next one.
    std::chrono::milliseconds idle{5000};
    // From a request's first byte to the end of its header.
    std::chrono::milliseconds header{10000};
    // From the end of the header to the end of the body.
    std::chrono::milliseconds body{10000};
    // For the whole of one answer to be taken by the client.
    std::chrono::milliseconds answer{10000};
};

// The page and its API on 127.0.0.1. A tab claims the session with the secret
// of this run, which the printed address carries after '#' (so no request line
// ever holds it); claims from a page of another origin are refused. One tab
// owns the session at a time: while it keeps asking within the heartbeat period
// every other tab is refused, and once it stops (closed, gone) the next claim
// takes the session over. Requests go to the driver, whose UI thread answers them.
class WebServer {
public:
    static constexpr std::chrono::milliseconds kHeartbeat{5000};
    // What the heartbeat period is measured by.
    using SessionClock = std::function<std::chrono::steady_clock::time_point()>;

    // Port 0 takes a free one; 1..65535 that port, which no other socket may share.
    WebServer(WebDriver& driver, int port, std::chrono::milliseconds heartbeat = kHeartbeat,
              ConnectionLimits limits = {}, SessionClock now = std::chrono::steady_clock::now);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string Origin() const;
    // The address to open: "http://127.0.0.1:PORT/#chave=SECRET".
    std::string Address() const;
    void Stop();

private:
    void Listen(int port);
    void Routes();
    bool AllowedHost(const std::string& host) const;
    bool AllowedOrigin(const std::string& origin) const;
    // Under mutex_: the owning tab asked within the heartbeat period or waits for an answer.
    bool OwnerAlive() const;

    WebDriver& driver_;
    std::unique_ptr<ConnectionServer> server_;
    std::thread thread_;
    std::atomic<bool> ended_ = false;
    int port_ = 0;
    const std::chrono::milliseconds heartbeat_;
    const SessionClock now_;
    const std::string secret_;

    std::mutex mutex_;
    std::string token_;
    std::chrono::steady_clock::time_point seen_;
    int waiting_ = 0;
};

}
