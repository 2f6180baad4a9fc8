/*
 * Listens on loopback HTTP and turns the page's requests into calls of WebDriver::Request. The
 * listening loop only accepts; a poller thread gathers the bytes of each request under deadlines,
 * then a worker has the library parse and answer it from memory and gives the connection back to
 * the poller. Connections pass between these threads through two queues under the connection
 * server's own mutex, while the session token and its signs of life are under the web server's
 * mutex. Routes are set and the port bound before the listening thread starts; stopping ends that
 * loop first, and the poller and workers after it.
 */
#include "platform/web/WebServer.h"

#include "platform/text/Strings.h"
#include "platform/web/WebAssets.h"
#include "platform/web/WebDriver.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace platform::web {

namespace {

using Clock = std::chrono::steady_clock;

// A header longer than this, or a body longer than that, is left to the
// request parser, which refuses it under the same deadlines.
constexpr std::size_t kHeaderGathered = 64 * 1024;
// The limit is inclusive: a body of exactly this size is gathered, and one byte more sends the
// request to a worker as soon as its header is in.
constexpr std::size_t kBodyGathered = 16 * 1024 * 1024;
// A worker is held for the whole answer, including the wait for the UI thread, so this is also how
// many requests can be in progress at once.
constexpr int kWorkers = 16;

// A connection while no worker holds it: what has arrived of its next request.
struct Connection {
    // A plain number with no destructor: moving or copying the struct leaves it in both places, so
    // exactly one holder must close it. -1 marks a connection handed on.
    int fd = -1;
    // May run past one request; the surplus is the start of the next.
    std::string data;
    // Set at the first byte of a request, when the idle deadline gives way to the header's.
    bool started = false;
    bool headed = false;
    // Total bytes wanted, counted from the start of data, header and blank line included. It means
    // something only once headed is set.
    std::size_t need = 0;
    // A point in time, not a span: the end of the idle, header or body phase, whichever the
    // connection is in.
    Clock::time_point deadline;
};

// True when the descriptor reports something, an error or a hang-up included, which the caller's
// next recv or send then reveals. A deadline already past still polls once without waiting, so
// data that is there counts.
bool Ready(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        // Worked out again after each interrupted poll, so signals cannot stretch the wait.
        // Rounding up keeps the last fraction of a millisecond from becoming a run of zero
        // timeouts.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd entry{fd, events, 0};
        const int n = ::poll(&entry, 1, static_cast<int>(std::max<long long>(left, 0)));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// The request parser reads a connection through this: first what the poller
// gathered, then the socket until the connection's deadline; what it does not
// read stays in the connection for the next request.
class ConnectionStream final : public httplib::Stream {
public:
    // Holds the connection by reference, so it must not outlive it.
    ConnectionStream(Connection& connection, std::chrono::milliseconds answer)
        : connection_(connection), answer_(answer)
    {
    }
    // How much of the connection's data the parser used; Answer erases that much afterwards.
    std::size_t Consumed() const { return offset_; }

    bool is_readable() const override
    {
        return offset_ < connection_.data.size() || Ready(connection_.fd, POLLIN, connection_.deadline);
    }
    bool is_writable() const override { return Ready(connection_.fd, POLLOUT, AnswerDeadline()); }

    ssize_t read(char* ptr, size_t size) override
    {
        // The socket is touched only when the gathered bytes are used up. A call may return less
        // than asked: with 10 bytes left and size 4096 it gives 10. The end of the stream is
        // reported as -1 too.
        if (offset_ == connection_.data.size() && !Receive())
            return -1;
        const std::size_t n = std::min(size, connection_.data.size() - offset_);
        std::memcpy(ptr, connection_.data.data() + offset_, n);
        offset_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        for (;;) {
            if (!Ready(connection_.fd, POLLOUT, AnswerDeadline()))
                return -1;
            // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
            // would end the process. MSG_DONTWAIT keeps a send from blocking past the deadline
            // when the readiness was out of date. Fewer bytes than size may be taken, and that
            // count is returned.
            const ssize_t n = ::send(connection_.fd, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                return n;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(::getsockname, ip, port); }
    socket_t socket() const override { return connection_.fd; }

private:
    // Appends to the connection's data instead of filling the caller's buffer, so bytes beyond
    // this request are kept for the next one.
    bool Receive()
    {
        char chunk[4096];
        for (;;) {
            if (!Ready(connection_.fd, POLLIN, connection_.deadline))
                return false;
            const ssize_t n = ::recv(connection_.fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                connection_.data.append(chunk, static_cast<std::size_t>(n));
                return true;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                return false;
        }
    }

    // The whole answer shares one deadline, so a client reading it a byte at a time lets the worker go.
    Clock::time_point AnswerDeadline() const
    {
        // Set at the first write or writability check, not at construction, so time spent before
        // that is not counted. The member is mutable because is_writable is const.
        if (!answer_deadline_)
            answer_deadline_ = Clock::now() + answer_;
        return *answer_deadline_;
    }

    void Address(int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const
    {
        // Zeroed first, so a failed query gives an empty ip and port 0.
        sockaddr_in address{};
        socklen_t length = sizeof address;
        char text[INET_ADDRSTRLEN] = "";
        if (query(connection_.fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 && address.sin_family == AF_INET)
            inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
        ip = text;
        port = ntohs(address.sin_port);
    }

    Connection& connection_;
    const std::chrono::milliseconds answer_;
    mutable std::optional<Clock::time_point> answer_deadline_;
    std::size_t offset_ = 0;
};

// The body length to gather once the header is in, or nothing when the parser
// must see the header first (a chunked body, one that waits for "100 Continue",
// a bad or very long length).
std::optional<std::size_t> BodyToGather(std::string_view header)
{
    // Stays 0 without a Content-Length, so a plain GET is complete at the end of its header.
    std::size_t length = 0;
    // Starting after the first line break skips the request line. The continue below comes back to
    // this test with end already moved on.
    for (std::size_t end = header.find("\r\n"); end != std::string_view::npos;) {
        const std::size_t start = end + 2;
        end = header.find("\r\n", start);
        // The caller cuts the header before its blank line, so the last field has no line break
        // and takes all that remains.
        const std::string_view line = header.substr(start, end == std::string_view::npos ? end : end - start);
        const std::size_t colon = line.find(':');
        std::string name(line.substr(0, colon));
        // Field names are case-insensitive. The unsigned char matters: tolower is undefined for
        // negative values.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name == "transfer-encoding" || name == "expect")
            return std::nullopt;
        if (name != "content-length" || colon == std::string_view::npos)
            continue;
        std::string_view value = line.substr(colon + 1);
        // For a value of blanks only the search gives npos, which min turns into the whole length;
        // the empty value then fails in from_chars and the parser decides.
        value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
        value = value.substr(0, value.find_last_not_of(" \t") + 1);
        // Only digits up to the very end count: "20" gives 20, while "20x" stops early, "+20" is
        // no number here and an overflow sets the error.
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), length);
        if (error != std::errc() || rest != value.data() + value.size() || length > kBodyGathered)
            return std::nullopt;
    }
    return length;
}

void CloseSocket(int fd)
{
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

// The listening loop hands each accepted socket over at once.
class AtOnce final : public httplib::TaskQueue {
public:
    // Runs on the listening thread itself, which stays quick because the job ends in
    // process_and_close_socket, and that only queues the socket.
    void enqueue(std::function<void()> fn) override { fn(); }
    // Nothing to end here: the threads belong to ConnectionServer and finish in Close.
    void shutdown() override {}
};

const char* const json_type = "application/json; charset=utf-8";

// Each draw gives four bytes, lowest first, as two digits each. Both loops test the length, so a
// count that is not a multiple of four stops inside a draw. RandomHex(16) takes 4 draws and gives
// 32 characters.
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
    // An empty expected value matches nothing, so while no tab has claimed the session a request
    // without a token is not taken for the owner's.
    if (offered.size() != expected.size() || expected.empty())
        return false;
    unsigned char difference = 0;
    // Gathers every differing bit without leaving early; the result is 0 only if all bytes are
    // equal.
    for (std::size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(offered[i] ^ expected[i]);
    return difference == 0;
}

void Error(httplib::Response& res, int status, const std::string& message)
{
    res.status = status;
    // dump() throws on text that is not UTF-8, so message must be valid; that is why refusals name
    // the part at fault and never quote it.
    res.set_content(nlohmann::json{{"error", message}}.dump(), json_type);
}

std::string Text(const nlohmann::json& body, const char* key)
{
    // A missing key, a value of another type or a body that is not an object all give an empty
    // string, which SameSecret refuses.
    return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
}

// The offset of the first byte that breaks UTF-8 (overlong forms, surrogates
// and code points past U+10FFFF included), or npos.
std::size_t InvalidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const platform::text::Utf8Char c = platform::text::Utf8CharAt(text, i);
        if (!c.wellFormed)
            return i;
        i += c.length;
    }
    return std::string_view::npos;
}

// Text the page sends that is not UTF-8 would break every answer that quotes it.
std::optional<std::string> NotUtf8(const char* part, std::string_view text)
{
    const auto at = InvalidUtf8(text);
    if (at == std::string_view::npos)
        return std::nullopt;
    // Positions are told from 1: a bad first byte, at offset 0, is position 1.
    return std::string("O pedido do navegador foi recusado: ") + part + " tem um byte que não é UTF-8 válido (posição " +
           std::to_string(at + 1) + ").";
}

std::optional<std::string> AddressNotUtf8(const httplib::Request& req)
{
    // The library has already decoded the address, so an escape such as %FF is a raw byte by now.
    if (auto refusal = NotUtf8("o caminho", req.path))
        return refusal;
    // The position counts from the start of the name: in "q=" followed by a bad byte it is 3.
    for (const auto& [name, value] : req.params)
        if (auto refusal = NotUtf8("um parâmetro", name + '=' + value))
            return refusal;
    return std::nullopt;
}

// Only SO_REUSEADDR, so that a new run can listen right after the last one
// ended; never SO_REUSEPORT, which would let two programs share the port.
void ExclusiveSocket(socket_t sock)
{
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

}

// One thread watches every connection until its request has fully arrived,
// under the deadlines of the limits, and closes those that pass them; only then
// does a worker parse and answer it, and give the connection back.
class ConnectionServer final : public httplib::Server {
public:
    explicit ConnectionServer(const ConnectionLimits& limits) : limits_(limits)
    {
        new_task_queue = [] { return new AtOnce; };
        // The library takes whole seconds, so 1500 ms becomes 2 here; the poller applies the exact
        // limit.
        set_keep_alive_timeout(std::chrono::ceil<std::chrono::seconds>(limits.idle).count());
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (epoll_ < 0 || wake_ < 0) {
            // Saved before close can change errno. The descriptor that did open is closed here
            // because the destructor does not run when a constructor throws.
            const int cause = errno;
            for (const int fd : {epoll_, wake_})
                if (fd >= 0)
                    ::close(fd);
            throw std::runtime_error(std::string("Não foi possível acompanhar as conexões do navegador: ") + std::strerror(cause));
        }
        // Watched for the server's whole life, so that a write to it from another thread ends the
        // poller's wait.
        epoll_event event{EPOLLIN, {.fd = wake_}};
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
        // The threads start last, as they use both descriptors at once.
        poller_ = std::thread([this] { Poll(); });
        for (int i = 0; i < kWorkers; ++i)
            workers_.emplace_back([this] { Work(); });
    }
    ~ConnectionServer() override { Close(); }

    // The library listens with a queue of 5: a burst of connections would have
    // the page's own wait a second or more for its turn.
    void LongerQueue() { ::listen(svr_sock_, SOMAXCONN); }

    // Once the listening loop has ended.
    void Close()
    {
        {
            // The first caller does the work and later ones return at once, so the destructor may
            // follow an explicit Close. Setting the flag under the mutex keeps a worker from
            // missing the notification between its test and its wait.
            std::lock_guard lock(mutex_);
            if (closing_)
                return;
            closing_ = true;
        }
        // The poller sleeps in epoll_wait, perhaps with no timeout, where the condition variable
        // does not reach it.
        Wake();
        ready_cv_.notify_all();
        poller_.join();
        for (auto& worker : workers_)
            worker.join();
        // All threads are joined, so the queues need no lock. What they still hold was never taken
        // up; the poller has closed the connections it was watching.
        for (auto* list : {&ready_, &given_})
            for (const auto& connection : *list)
                CloseSocket(connection.fd);
        ::close(epoll_);
        ::close(wake_);
    }

private:
    // Wait keeps the connection with the poller, Answer moves it to the workers, Drop closes it.
    enum class Step { Wait, Answer, Drop };

    // Neither processes nor closes the socket: it starts a connection with nothing read and the
    // idle deadline running, and hands it to the poller.
    bool process_and_close_socket(socket_t sock) override
    {
        Give(Connection{sock, {}, false, false, 0, Clock::now() + limits_.idle});
        return true;
    }

    void Wake()
    {
        // Several wakes before the poller reads add up into one, and nothing is lost since it
        // takes the whole queue each time.
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
    }

    // To the poller, from the listening loop or a worker.
    void Give(Connection connection)
    {
        {
            std::lock_guard lock(mutex_);
            if (!closing_) {
                given_.push_back(std::move(connection));
                // The move leaves the number behind, so it is cleared to show the connection now
                // belongs to the queue. During closing it stays set, and the socket is closed
                // below because nobody would pick it up.
                connection.fd = -1;
            }
        }
        if (connection.fd >= 0)
            CloseSocket(connection.fd);
        Wake();
    }

    void Poll()
    {
        // Touched by this thread alone, so it needs no lock.
        std::map<int, Connection> watched;
        epoll_event events[64];
        for (;;) {
            std::deque<Connection> given;
            {
                std::lock_guard lock(mutex_);
                if (closing_)
                    break;
                // Takes everything in one step, so that the socket calls below run without the
                // mutex.
                given.swap(given_);
            }
            for (auto& connection : given) {
                const int fd = connection.fd;
                // Level-triggered: bytes left unread are reported again on the next wait, which
                // lets Receive read just once per event.
                epoll_event event{EPOLLIN | EPOLLRDHUP, {.fd = fd}};
                ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
                auto& entry = watched[fd] = std::move(connection);
                // Advance runs before any read because a connection given back may already hold a
                // whole further request, for which the socket would never become readable again.
                Settle(watched, watched.find(fd), Advance(entry));
            }
            // An interrupted wait gives -1: the event loop is skipped and the deadlines are still
            // checked.
            const int n = ::epoll_wait(epoll_, events, 64, Timeout(watched));
            for (int i = 0; i < n; ++i) {
                if (events[i].data.fd == wake_) {
                    std::uint64_t count;
                    // Resets the counter; left unread, it would make every following wait return
                    // at once.
                    [[maybe_unused]] const auto read = ::read(wake_, &count, sizeof count);
                    continue;
                }
                const auto at = watched.find(events[i].data.fd);
                if (at != watched.end())
                    Settle(watched, at, Receive(at->second));
            }
            const auto now = Clock::now();
            // Comes after the reads, so a request completed in this same round is answered and not
            // dropped. Settle returns the next position because erasing ends the current one.
            for (auto at = watched.begin(); at != watched.end();)
                at = at->second.deadline <= now ? Settle(watched, at, Step::Drop) : std::next(at);
        }
        for (const auto& [fd, connection] : watched)
            CloseSocket(fd);
    }

    static int Timeout(const std::map<int, Connection>& watched)
    {
        // No deadline to watch: sleep until an event, which includes a write to wake_.
        if (watched.empty())
            return -1;
        auto next = watched.begin()->second.deadline;
        for (const auto& [fd, connection] : watched)
            next = std::min(next, connection.deadline);
        // Rounded up so as not to wake just before the deadline and spin: 2.3 ms waits 3, and a
        // past deadline waits 0. A deadline beyond a minute only costs an extra round.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
    }

    // Carries out a step and returns where to go on in the map. The descriptor leaves epoll before
    // it is closed or handed over, so the poller never reads a socket that a worker is using.
    std::map<int, Connection>::iterator Settle(std::map<int, Connection>& watched,
                                               std::map<int, Connection>::iterator at, Step step)
    {
        if (step == Step::Wait)
            return std::next(at);
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, at->first, nullptr);
        if (step == Step::Drop)
            CloseSocket(at->first);
        else {
            std::lock_guard lock(mutex_);
            // From here a worker may answer and give back the same descriptor, but this thread
            // drains given_ itself, so the old entry is erased before the new one is added.
            ready_.push_back(std::move(at->second));
            ready_cv_.notify_one();
        }
        return watched.erase(at);
    }

    // One read per wake-up, so that a fast sender cannot grow its buffer past what a request needs.
    Step Receive(Connection& connection)
    {
        char chunk[16384];
        // A wake-up with nothing to read falls through to Advance with the data unchanged; an
        // orderly close or a real error drops the connection.
        const ssize_t n = ::recv(connection.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0)
            connection.data.append(chunk, static_cast<std::size_t>(n));
        else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return Step::Drop;
        return Advance(connection);
    }

    // The header's deadline runs from the request's first byte, the body's from the header's end.
    Step Advance(Connection& connection)
    {
        if (connection.data.empty())
            return Step::Wait;
        // Happens once per request, so later bytes do not extend the deadline: a header sent
        // slowly still has limits_.header in all.
        if (!connection.started) {
            connection.started = true;
            connection.deadline = Clock::now() + limits_.header;
        }
        if (!connection.headed) {
            const std::size_t end = connection.data.find("\r\n\r\n");
            // A header past the limit goes to a worker unfinished; the parser then reads on
            // through ConnectionStream under the deadline set above.
            if (end == std::string::npos)
                return connection.data.size() > kHeaderGathered ? Step::Answer : Step::Wait;
            connection.headed = true;
            connection.deadline = Clock::now() + limits_.body;
            const auto body = BodyToGather(std::string_view(connection.data).substr(0, end));
            if (!body)
                return Step::Answer;
            // The 4 is the blank line's "\r\n\r\n": a header ending at offset 100 with a 20-byte
            // body needs 124 bytes.
            connection.need = end + 4 + *body;
        }
        // More than needed is normal when the next request followed at once; Answer keeps the
        // rest.
        return connection.data.size() >= connection.need ? Step::Answer : Step::Wait;
    }

    void Work()
    {
        for (;;) {
            Connection connection;
            {
                std::unique_lock lock(mutex_);
                // On closing, connections still in the queue are left unanswered for Close to
                // shut.
                ready_cv_.wait(lock, [this] { return closing_ || !ready_.empty(); });
                if (closing_)
                    return;
                connection = std::move(ready_.front());
                ready_.pop_front();
            }
            // Runs without the mutex, since an answer may wait long on the UI thread while the
            // poller and the other workers go on.
            if (Answer(connection))
                Give(std::move(connection));
            else
                CloseSocket(connection.fd);
        }
    }

    // Whether the connection stays open for the next request.
    bool Answer(Connection& connection)
    {
        ConnectionStream stream(connection, limits_.answer);
        bool closed = false;
        // The false tells the library not to ask for a close after this answer; closed comes back
        // set when the connection must end all the same.
        const bool answered = process_request(stream, false, closed, nullptr);
        connection.data.erase(0, stream.Consumed());
        // Cleared even if bytes remain, so Advance gives the next request a header deadline of its
        // own.
        connection.started = connection.headed = false;
        connection.need = 0;
        connection.deadline = Clock::now() + limits_.idle;
        return answered && !closed;
    }

    const ConnectionLimits limits_;
    int epoll_ = -1;
    int wake_ = -1;
    // Guards closing_, given_ and ready_.
    std::mutex mutex_;
    std::condition_variable ready_cv_;
    bool closing_ = false;
    // From the listening loop and the workers to the poller.
    std::deque<Connection> given_;
    // From the poller to the workers, complete requests first come, first served.
    std::deque<Connection> ready_;
    std::thread poller_;
    std::vector<std::thread> workers_;
};

WebServer::WebServer(WebDriver& driver, int port, std::chrono::milliseconds heartbeat, ConnectionLimits limits,
                     SessionClock now)
    : driver_(driver), server_(std::make_unique<ConnectionServer>(limits)), heartbeat_(heartbeat), now_(std::move(now)),
      secret_(RandomHex(16))
{
    // Routes come first so that no request meets a server without them. Listen runs on the
    // caller's thread, so a port that cannot be bound throws from this constructor.
    Routes();
    Listen(port);
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        // Lets Stop finish waiting when the loop ended before it was ever seen running.
        ended_ = true;
    });
}

WebServer::~WebServer()
{
    Stop();
}

void WebServer::Listen(int port)
{
    // Port 0 is let through and asks the system for a free one.
    if (port < 0 || port > 65535)
        throw std::runtime_error("A porta " + std::to_string(port) + " está fora de 1..65535");
    // Must precede the bind, which creates the socket with these options.
    server_->set_socket_options(ExclusiveSocket);
    // Cleared so that a failure that sets no errno is not explained with an older error.
    errno = 0;
    if (port == 0)
        port_ = server_->bind_to_any_port("127.0.0.1");
    else if (server_->bind_to_port("127.0.0.1", port))
        port_ = port;
    if (port_ > 0)
        return server_->LongerQueue();
    const int cause = errno;
    if (cause == EADDRINUSE)
        throw std::runtime_error("A porta " + std::to_string(port) + " de 127.0.0.1 já está em uso por outro programa");
    throw std::runtime_error("Não foi possível escutar em 127.0.0.1:" + std::to_string(port) +
                             (cause ? std::string(": ") + std::strerror(cause) : std::string()));
}

std::string WebServer::Origin() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string WebServer::Address() const
{
    // The key sits in the fragment, which browsers do not send in requests; /api/claim expects it
    // in the body instead.
    return Origin() + "/#chave=" + secret_;
}

void WebServer::Stop()
{
    // A stop before the listening loop has started would be lost.
    while (thread_.joinable() && !server_->is_running() && !ended_)
        std::this_thread::yield();
    // Close comes last because the loop may hand over sockets until it is joined. Close also waits
    // for the workers, and one inside driver_.Request returns only when the driver answers, so the
    // driver must still be serving or have been stopped.
    server_->stop();
    if (thread_.joinable())
        thread_.join();
    server_->Close();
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
    // The caller holds mutex_. A request in progress keeps the session however long it takes;
    // otherwise, with a heartbeat of 5 s, a sign 4.9 s ago keeps it and one 5 s ago frees it.
    return !token_.empty() && (waiting_ > 0 || now_() - seen_ < heartbeat_);
}

void WebServer::Routes()
{
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // Set before the checks so that refusals carry these headers too.
        res.set_header("Cache-Control", "no-store");
        res.set_header("X-Content-Type-Options", "nosniff");
        if (!AllowedHost(req.get_header_value("Host"))) {
            Error(res, 403, "Nome de host desconhecido");
            return httplib::Server::HandlerResponse::Handled;
        }
        // A page of another site may post to this address: nothing it sends is taken.
        if (req.method != "GET" && !AllowedOrigin(req.get_header_value("Origin"))) {
            // GET is exempt because browsers usually leave Origin out of a page's requests to its
            // own address.
            Error(res, 403, "Pedido de outra origem recusado");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (const auto refusal = AddressNotUtf8(req)) {
            Error(res, 400, *refusal);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto asset = [this](const char* path, const std::string_view& body, const char* type) {
        // The handler keeps a view, not the text, so the text must live as long as the server;
        // each response gets its own copy.
        server_->Get(path, [body, type](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Security-Policy",
                           "default-src 'self'; img-src 'self' data:; object-src 'none'; frame-ancestors 'none'");
            res.set_content(std::string(body), type);
        });
    };
    asset("/", kIndexHtml, "text/html; charset=utf-8");
    asset("/app.js", kAppJs, "text/javascript; charset=utf-8");
    asset("/app.css", kAppCss, "text/css; charset=utf-8");

    // The body arrives after the routing checks: each post checks its own.
    auto post = [this](const char* path, httplib::Server::Handler handler) {
        // The handler is captured by value because the route outlives this function.
        server_->Post(path, [handler](const httplib::Request& req, httplib::Response& res) {
            if (const auto refusal = NotUtf8("o conteúdo", req.body))
                return Error(res, 400, *refusal);
            handler(req, res);
        });
    };
    post("/api/claim", [this](const httplib::Request& req, httplib::Response& res) {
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
        // The owner's tab claiming again shows its current token and keeps it. Any other claim
        // needs the owner to be gone.
        if (!SameSecret(Text(body, "token"), token_)) {
            if (OwnerAlive()) {
                // Rounded up: 1500 ms is told as 2 seconds, 2000 ms as 2.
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
            // Replacing the token is what shuts the former tab out: its next request fails the
            // comparison in api.
            token_ = RandomHex(32);
        }
        // Claiming counts as a sign of life, so the tab has a full heartbeat to send its first
        // request.
        seen_ = now_();
        res.set_content(nlohmann::json{{"token", token_}}.dump(), json_type);
    });

    auto api = [this](const httplib::Request& req, httplib::Response& res, const std::string& action) {
        {
            // Released before the driver is called; held through that wait, it would block every
            // claim and every other request.
            std::lock_guard lock(mutex_);
            if (!SameSecret(req.get_header_value("X-Talvo-Session"), token_))
                return Error(res, 403, "Esta aba não tem a sessão: outra aba a assumiu.");
            seen_ = now_();
            ++waiting_;
        }
        // A tab waiting for a long answer is alive: it asks again once answered.
        struct Answered {
            WebServer& server;
            // As a destructor it also runs if the request throws; a waiting_ left above 0 would
            // keep the session taken for good.
            ~Answered()
            {
                std::lock_guard lock(server.mutex_);
                --server.waiting_;
                server.seen_ = server.now_();
            }
        } answered{*this};
        // Blocks this worker until the UI thread has taken the action and waits again.
        Reply reply = driver_.Request(action);
        res.status = reply.ok ? 200 : 409;
        res.set_content(reply.body, json_type);
    };
    server_->Get("/api/state", [api](const httplib::Request& req, httplib::Response& res) { api(req, res, {}); });
    post("/api/action", [api](const httplib::Request& req, httplib::Response& res) {
        // With exceptions off, unreadable JSON gives a discarded value that is no object, so one
        // test covers both cases. The driver gets the raw text and parses it itself.
        if (!nlohmann::json::parse(req.body, nullptr, false).is_object())
            return Error(res, 400, "Ação recusada: uma ação é um objeto JSON, e esta não é.");
        api(req, res, req.body);
    });
}

}
