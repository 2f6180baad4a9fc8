/*
 * Runs a web server over loopback sockets and checks who may take its session, how long the
 * session lasts, which requests are refused and when slow connections are cut off. The fixture
 * shows one form and runs the driver on its own thread, while the test thread plays the browser
 * through an HTTP client or a raw socket. Session time comes from a clock the tests move by hand,
 * so expiry needs no sleeping; connection deadlines run on real time. A button's handler can be
 * held on a condition variable to leave one action unanswered, and teardown has to release it
 * before the driver thread can be joined.
 */
#include "platform/web/WebServer.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "platform/web/WebDriver.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

using namespace platform::ui;
using platform::web::WebDriver;
using platform::web::WebServer;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

// The session period given to the server. It is shorter than a second, so the refusal message,
// which speaks of whole seconds, has to round it up to 1.
constexpr auto heartbeat = 300ms;
// Only a guard against a hang: every wait below ends on what the server does.
constexpr auto guard = 30s;

// A client socket that speaks raw bytes, to be as slow or as idle as an attacker.
class RawClient {
public:
    // Connects at once. A failure is only recorded, because gtest's fatal assertions cannot be
    // used in a constructor; the tests check Connected() themselves.
    explicit RawClient(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        // Whole seconds and no microseconds: 30 s becomes {30, 0}. With this receive limit,
        // UntilClosed returns even if the server keeps the connection open.
        timeval limit{std::chrono::duration_cast<std::chrono::seconds>(guard).count(), 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Port and address are both stored in network byte order, hence htons here and htonl
        // below.
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // Destroying the client is what ends its connection, so a test holds a connection open just by
    // keeping the object.
    ~RawClient() { ::close(fd_); }
    // The object owns its descriptor; a copy would close the same number a second time, perhaps
    // after it had been given to another socket.
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return connected_; }
    // MSG_NOSIGNAL turns a write to a closed connection into a failed assertion instead of a
    // SIGPIPE that would end the test program. An empty string sends 0 bytes and passes, which the
    // idle case of the deadline test relies on. The assertion leaves only Send, not the calling
    // test.
    void Send(const std::string& bytes) { ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
    // Everything the server sends until it closes the connection; "timed out" past the guard.
    std::string UntilClosed()
    {
        std::string text;
        char chunk[4096];
        for (;;) {
            // A positive count is data and 0 is an orderly close. A reset counts as a close too,
            // since TCP may send one when a socket is closed with bytes still unread. Any other
            // error, the receive limit among them, adds "timed out", so a comparison with the
            // expected text fails.
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n > 0)
                text.append(chunk, static_cast<std::size_t>(n));
            else
                return n == 0 || errno == ECONNRESET ? text : text + "timed out";
        }
    }

private:
    int fd_;
    bool connected_ = false;
};

// Member order matters here: the clock and its counter come before the server that is given the
// clock, and the server comes before the client that needs its port. Destruction runs the other
// way round.
class WebServerTest : public ::testing::Test {
protected:
    // The form and its button are built and shown on the test thread before the driver starts
    // running on its own.
    void SetUp() override
    {
        form.reset(Create<Form>(nullptr, "F_Principal"));
        form->Caption = "Principal";
        slow = new Button(form.get(), "B_Lento", form.get());
        // Tells the test that the click has begun, then blocks until ReleaseClick. The wait frees
        // the mutex while it sleeps, and its predicate makes a release that came before the click
        // count as well.
        slow->OnClick = [this](Component*) {
            std::unique_lock lock(clickMutex);
            clickStarted = true;
            clickChanged.notify_all();
            clickChanged.wait(lock, [this] { return clickReleased; });
        };
        form->Show();
        ui = std::thread([this] { driver.Run(); });
    }
    // The release comes first: a handler still waiting would keep the driver's thread busy and the
    // join would hang. The join itself cannot be left out, because destroying a thread object that
    // is still joinable ends the program.
    void TearDown() override
    {
        ReleaseClick();
        server.Stop();
        driver.Stop();
        ui.join();
    }
    // The secret is what follows "#chave=" in the address; 7 is the length of that mark. An
    // address ending in "/#chave=ab12" would give "ab12".
    std::string Secret() const { return server.Address().substr(server.Address().find("#chave=") + 7); }
    // The Origin header a browser would send from a page this server delivered. A claim without
    // it, or with another one, is answered 403.
    httplib::Headers FromPage() const { return {{"Origin", server.Origin()}}; }
    // An empty token stands for a tab that holds no session yet; a tab that reloads sends the
    // token it had.
    httplib::Result Claim(const std::string& token, const std::string& secret)
    {
        return client.Post("/api/claim", FromPage(), json{{"secret", secret}, {"token", token}}.dump(), "application/json");
    }
    // The token of a claim that must succeed.
    std::string Owner(const std::string& token = {})
    {
        auto res = Claim(token, Secret());
        // EXPECT and not ASSERT, because a fatal assertion cannot stand in a function that returns
        // a value. After a failure the caller gets an empty token and goes on.
        EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
        return res && res->status == 200 ? json::parse(res->body)["token"].get<std::string>() : std::string();
    }
    // Besides giving the status, a state request by the owner counts as its sign of life, so
    // calling this renews the session's period.
    int StateStatus(const std::string& token)
    {
        return client.Get("/api/state", {{"X-Talvo-Session", token}})->status;
    }
    // An action needs both the page's origin and the owner's token; this puts the two together.
    httplib::Headers OwnersPage(const std::string& token) const
    {
        httplib::Headers headers = FromPage();
        headers.emplace("X-Talvo-Session", token);
        return headers;
    }
    // Raw requests have to write this header themselves: the server refuses a host name without
    // its port.
    std::string Host() const { return "127.0.0.1:" + std::to_string(server.Port()); }

    // The session's clock: time passes only when a test moves it on.
    void Pass(std::chrono::milliseconds span) { passed += span.count(); }
    // Reads the counter at each call, starting one hour after the clock's epoch. After Pass(300ms)
    // it shows exactly 300 ms more, however long the test has really taken.
    WebServer::SessionClock clock = [this] {
        return std::chrono::steady_clock::time_point{} + 1h + std::chrono::milliseconds(passed.load());
    };
    // Returns once the handler is known to be running. The flag is tested under the mutex, so a
    // click that began before the call is seen too.
    void WaitUntilClickStarted()
    {
        std::unique_lock lock(clickMutex);
        ASSERT_TRUE(clickChanged.wait_for(lock, guard, [this] { return clickStarted; }));
    }
    // May be called with no click waiting, as TearDown does in most tests. The flag stays set, so
    // later clicks in the same test no longer block.
    void ReleaseClick()
    {
        std::lock_guard lock(clickMutex);
        clickReleased = true;
        clickChanged.notify_all();
    }

    // Atomic, so that the clock may be read on another thread while the test moves it on.
    std::atomic<std::chrono::milliseconds::rep> passed{0};
    std::mutex clickMutex;
    std::condition_variable clickChanged;
    // Both flags are read and written under clickMutex, and each change is followed by notify_all
    // on clickChanged.
    bool clickStarted = false;
    bool clickReleased = false;
    WebDriver driver{App()};
    // Port 0 asks the system for a free port, so tests can run side by side; Port() then tells
    // which one it was. The empty braces leave the connection limits at their defaults.
    WebServer server{driver, 0, heartbeat, {}, clock};
    httplib::Client client{"127.0.0.1", server.Port()};
    Owned<Form> form;
    Button* slow = nullptr;
    std::thread ui;
};

TEST_F(WebServerTest, ServesThePageOnLoopbackAtAnAddressCarryingTheSecret)
{
    EXPECT_EQ(server.Origin(), "http://127.0.0.1:" + std::to_string(server.Port()));
    // The secret stands after the '#', a part of the address that browsers do not send with a
    // request. The page therefore has to post it in its claim.
    EXPECT_TRUE(std::regex_match(server.Address(), std::regex(server.Origin() + "/#chave=[0-9a-f]{32}")))
        << server.Address();
    for (const char* path : {"/", "/app.js", "/app.css"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_FALSE(res->body.empty()) << path;
    }
    auto page = client.Get("/");
    EXPECT_NE(page->body.find("<script src=\"/app.js\""), std::string::npos);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(client.Get("/nothing")->status, 404);
}

TEST_F(WebServerTest, EachRunHasItsOwnSecret)
{
    WebServer other(driver, 0, heartbeat);
    // Only the parts from '#' on are compared. The two servers have different ports, so whole
    // addresses would differ even with the same secret.
    EXPECT_NE(other.Address().substr(other.Address().find('#')), server.Address().substr(server.Address().find('#')));
}

TEST_F(WebServerTest, AClaimWithoutTheSecretOrFromAnotherOriginIsRefused)
{
    const std::string secret = Secret();
    struct Case {
        const char* what;
        httplib::Headers headers;
        std::string body;
        const char* type;
    };
    // Each row breaks one condition and must end in the same 403. The other site's page posts as
    // text/plain, a type browsers send across sites without asking the server first, so the
    // refusal has to come from the Origin check and not from the content type.
    const Case cases[] = {
        {"no secret", FromPage(), json{{"token", ""}}.dump(), "application/json"},
        {"a wrong secret", FromPage(), json{{"secret", std::string(32, '0')}}.dump(), "application/json"},
        {"a prefix of the secret", FromPage(), json{{"secret", secret.substr(0, 31)}}.dump(), "application/json"},
        {"the secret as a number", FromPage(), R"({"secret": 1})", "application/json"},
        {"another site's page", {{"Origin", "http://attacker.example"}}, json{{"secret", secret}}.dump(), "text/plain"},
        {"another port's page", {{"Origin", "http://127.0.0.1:1"}}, json{{"secret", secret}}.dump(), "application/json"},
        {"no origin", {}, json{{"secret", secret}}.dump(), "application/json"},
    };
    for (const auto& c : cases) {
        auto res = client.Post("/api/claim", c.headers, c.body, c.type);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, 403) << c.what;
        // A refusal must not give away the secret it was checking for.
        EXPECT_EQ(res->body.find(secret), std::string::npos) << c.what;
    }
    // None of them took the session: the page's claim with the secret gets it.
    EXPECT_EQ(Owner().size(), 64u);
    // With the right origin, a body that is not JSON is a bad request (400) rather than a refused
    // one (403).
    EXPECT_EQ(client.Post("/api/claim", FromPage(), "{", "application/json")->status, 400);
}

TEST_F(WebServerTest, TheOwningTabKeepsTheSessionWhileItAsksAndAnotherTakesItOverAfter)
{
    const std::string first = Owner();
    EXPECT_EQ(Owner(first), first) << "a reload keeps the session";

    // A second tab has no token, so while the first is alive it gets 409. The retry flag tells the
    // page that asking again later can succeed.
    auto refused = Claim("", Secret());
    ASSERT_EQ(refused->status, 409);
    const json answer = json::parse(refused->body);
    EXPECT_TRUE(answer["retry"].get<bool>());
    EXPECT_NE(answer["error"].get<std::string>().find("outra aba"), std::string::npos);
    EXPECT_NE(answer["error"].get<std::string>().find("até 1 segundos depois"), std::string::npos) << answer["error"];

    // Polling is the heartbeat: past the period, but never silent that long.
    for (int i = 0; i < 4; ++i) {
        // Four steps of 299 ms make 1196 ms, about four periods, yet no single gap reaches 300 ms.
        // Each state request must therefore start the period anew.
        Pass(heartbeat - 1ms);
        EXPECT_EQ(StateStatus(first), 200);
    }
    // 299 ms after the last poll the session is still held. The refused claim made here must not
    // renew it, as the next step shows.
    Pass(heartbeat - 1ms);
    EXPECT_EQ(Claim("", Secret())->status, 409);

    // One more millisecond makes exactly 300 since the last poll, and reaching the period is
    // enough to lose the session.
    Pass(1ms);
    const std::string second = Owner();
    EXPECT_NE(second, first);
    EXPECT_EQ(StateStatus(first), 403);
    // The first token is worth nothing now, and the second tab has just been heard from, so the
    // old owner is treated like any newcomer.
    EXPECT_EQ(Claim(first, Secret())->status, 409) << "the first tab came back too late";
    auto state = client.Get("/api/state", {{"X-Talvo-Session", second}});
    ASSERT_EQ(state->status, 200);
    EXPECT_EQ(json::parse(state->body)["forms"][0]["caption"], "Principal");
}

TEST_F(WebServerTest, ATabWaitingForALongAnswerKeepsTheSession)
{
    const std::string owner = Owner();
    auto state = json::parse(client.Get("/api/state", {{"X-Talvo-Session", owner}})->body);
    std::string id;
    // Control ids are given out by the server, so the button is found by its name in the state the
    // page would read.
    for (const auto& c : state["forms"][0]["children"])
        if (c["name"] == "B_Lento")
            id = c["id"];
    ASSERT_FALSE(id.empty());
    // The click is posted from its own thread and client because the answer does not come until
    // the handler is released further down.
    std::thread click([&] {
        httplib::Client tab("127.0.0.1", server.Port());
        httplib::Headers headers = FromPage();
        headers.emplace("X-Talvo-Session", owner);
        EXPECT_EQ(tab.Post("/api/action", headers, json{{"type", "click"}, {"id", id}}.dump(), "application/json")->status,
                  200);
    });
    // Time may move only once the handler is running; otherwise the tab might count as silent
    // before its request had arrived.
    WaitUntilClickStarted();
    // 600 ms, twice the period, with the request still open: a tab waiting for its answer is not a
    // silent tab.
    Pass(2 * heartbeat);
    EXPECT_EQ(Claim("", Secret())->status, 409);
    ReleaseClick();
    click.join();
    EXPECT_EQ(Claim("", Secret())->status, 409) << "the answer counts as the tab's last sign of life";
    // The clock has stood still since the answer, so this is exactly one period of silence and the
    // session is free again.
    Pass(heartbeat);
    EXPECT_EQ(Claim("", Secret())->status, 200) << "silent for the period after the answer";
}

TEST_F(WebServerTest, TheApiNeedsTheOwnersTokenAndActionsThisOrigin)
{
    const std::string token = Owner();
    EXPECT_EQ(client.Get("/api/state")->status, 403);
    // A token that is not the owner's gets the same 403 as no token at all.
    EXPECT_EQ(StateStatus("0123"), 403);
    // The token is right and only the origin is wrong, so knowing the token is not enough to act
    // from another site's page.
    httplib::Headers foreign{{"Origin", "http://attacker.example"}, {"X-Talvo-Session", token}};
    EXPECT_EQ(client.Post("/api/action", foreign, R"({"type":"close","id":"x"})", "text/plain")->status, 403);

    httplib::Headers own = FromPage();
    own.emplace("X-Talvo-Session", token);
    // Origin and token are right here, so the request reaches the forms. Both the type and the id
    // are unknown; the message names the control, so the control is looked up before the type is
    // judged. A refusal by the forms is 409, not 403.
    auto refused_action = client.Post("/api/action", own, R"({"type":"fly","id":"c999999"})", "application/json");
    EXPECT_EQ(refused_action->status, 409);
    EXPECT_EQ(json::parse(refused_action->body)["error"], "Nenhum controle c999999 nas janelas abertas");
}

TEST_F(WebServerTest, RefusesOtherHostNames)
{
    // The port is part of the name: the right address without a port is refused just like
    // localhost with a wrong one.
    for (const char* host : {"attacker.example", "127.0.0.1", "localhost:1"}) {
        auto res = client.Get("/", {{"Host", host}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 403) << host;
    }
    EXPECT_EQ(client.Get("/", {{"Host", "localhost:" + std::to_string(server.Port())}})->status, 200);
}

TEST_F(WebServerTest, RefusesAPortItCannotOwn)
{
    struct Case {
        int port;
        const char* message;
    };
    // The first two numbers are not ports at all. The third is held by the fixture's own server,
    // which is still listening.
    const Case cases[] = {
        {99999, "A porta 99999 está fora de 1..65535"},
        {-1, "A porta -1 está fora de 1..65535"},
        {server.Port(), "já está em uso por outro programa"},
    };
    for (const auto& c : cases) {
        try {
            WebServer other(driver, c.port, heartbeat);
            ADD_FAILURE() << "listening on " << c.port;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(WebServerTest, TextThatIsNotUtf8OrNotAnActionIsRefusedAndTheSessionGoesOn)
{
    const std::string token = Owner();
    struct Case {
        const char* what;
        std::string body;
        const char* message;
    };
    // The position in the message counts bytes from 1: 22 bytes come before \xff in the first
    // body, so it is at 23. C0 AF would be a two-byte form of '/', ED A0 80 is U+D800, and F4 90
    // 80 80 is U+110000, one past the last code point U+10FFFF.
    const Case cases[] = {
        {"a byte that starts no character", "{\"type\":\"click\",\"id\":\"\xff\"}", "não é UTF-8 válido (posição 23)"},
        {"a character cut short", "{\"type\":\"text\",\"id\":\"c1\",\"value\":\"a\xc3\"}", "não é UTF-8 válido"},
        {"an overlong slash", "{\"type\":\"click\",\"id\":\"\xc0\xaf\"}", "não é UTF-8 válido"},
        {"a surrogate", "{\"type\":\"click\",\"id\":\"\xed\xa0\x80\"}", "não é UTF-8 válido"},
        {"past the last code point", "{\"type\":\"click\",\"id\":\"\xf4\x90\x80\x80\"}", "não é UTF-8 válido"},
        // Valid UTF-8 whose parse error would quote half a character.
        {"a bare accented word", "[é]", "uma ação é um objeto JSON"},
        {"an array", "[]", "uma ação é um objeto JSON"},
        {"nothing", "", "uma ação é um objeto JSON"},
    };
    for (const auto& c : cases) {
        auto res = client.Post("/api/action", OwnersPage(token), c.body, "application/json");
        ASSERT_TRUE(res) << c.what << ": the server stopped";
        EXPECT_EQ(res->status, 400) << c.what;
        EXPECT_NE(json::parse(res->body)["error"].get<std::string>().find(c.message), std::string::npos)
            << c.what << ": " << res->body;
        // Read again after each refusal: a bad body must cost the tab neither its session nor the
        // server.
        auto state = client.Get("/api/state", {{"X-Talvo-Session", token}});
        ASSERT_TRUE(state) << c.what;
        EXPECT_EQ(json::parse(state->body)["forms"][0]["caption"], "Principal") << c.what;
    }
    auto claim = client.Post("/api/claim", FromPage(), "{\"secret\":\"\xfe\"}", "application/json");
    EXPECT_EQ(claim->status, 400);
    // %FF decodes to a byte no UTF-8 text contains, so the check covers the query as well as
    // bodies, even for the session's owner.
    EXPECT_EQ(client.Get("/api/state?x=%FF", {{"X-Talvo-Session", token}})->status, 400);
    // Characters of two, three and four bytes. They must pass the check and come back unchanged in
    // the error text.
    auto accented = client.Post("/api/action", OwnersPage(token), json{{"type", "click"}, {"id", "çã€😀"}}.dump(),
                                "application/json");
    EXPECT_EQ(accented->status, 409) << "valid text reaches the forms";
    EXPECT_EQ(json::parse(accented->body)["error"], "Nenhum controle çã€😀 nas janelas abertas");
}

TEST_F(WebServerTest, AnActionWhoseFieldsAreOfTheWrongKindIsRefusedAndTheSessionGoesOn)
{
    const std::string token = Owner();
    // Each of these is a valid JSON object, so it passes the checks that answer 400 and is refused
    // with 409. Reading a field as the wrong kind must end in an error answer, not in an exception
    // that leaves the server.
    const char* const actions[] = {
        R"({"type": {"a": {"a": 1}}, "id": "c1"})",
        R"({"type": 5})",
        R"({"type": ["file"], "id": 1})",
        R"({"type": "click", "id": {"a": 1}})",
        R"({"type": "file", "id": "c1"})",
    };
    for (const char* action : actions) {
        auto res = client.Post("/api/action", OwnersPage(token), action, "application/json");
        ASSERT_TRUE(res) << action << ": the server stopped";
        EXPECT_EQ(res->status, 409) << action;
        EXPECT_TRUE(json::parse(res->body)["error"].is_string()) << action << ": " << res->body;
        auto state = client.Get("/api/state", {{"X-Talvo-Session", token}});
        ASSERT_TRUE(state) << action;
        EXPECT_EQ(json::parse(state->body)["forms"][0]["caption"], "Principal") << action;
    }
}

TEST_F(WebServerTest, IdleAndDrippingConnectionsDoNotKeepThePageFromBeingAnswered)
{
    // The clients stay in this list, and so stay connected, until the test ends. They are held by
    // pointer because a RawClient can be neither copied nor moved.
    std::vector<std::unique_ptr<RawClient>> holders;
    for (int i = 0; i < 200; ++i)
        holders.push_back(std::make_unique<RawClient>(server.Port()));
    for (int i = 0; i < 20; ++i) {
        holders.push_back(std::make_unique<RawClient>(server.Port()));
        holders.back()->Send("GET / HTTP/1.1\r\nHost: " + Host() + "\r\nX-Slow: ");
    }
    // The third kind of holder promises a body of 100 bytes and sends 4. Together there are 240
    // open connections: 200 silent, 20 inside a header and 20 inside a body.
    for (int i = 0; i < 20; ++i) {
        holders.push_back(std::make_unique<RawClient>(server.Port()));
        holders.back()->Send("POST /api/claim HTTP/1.1\r\nHost: " + Host() + "\r\nContent-Length: 100\r\n\r\n{\"se");
    }
    for (const auto& holder : holders)
        ASSERT_TRUE(holder->Connected());

    // A fresh client, with the long guard as its limits, so a slow machine does not fail the test
    // while a server that gives no answer still does.
    httplib::Client page("127.0.0.1", server.Port());
    page.set_connection_timeout(guard);
    page.set_read_timeout(guard);
    auto res = page.Get("/");
    ASSERT_TRUE(res) << "the page was not answered while other connections hung";
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(Owner().size(), 64u);
}

TEST_F(WebServerTest, AConnectionThatOverstaysItsDeadlineIsClosed)
{
    // Deadlines short enough to wait for. They go to a second server, because the fixture's own
    // runs with the defaults.
    const platform::web::ConnectionLimits limits{200ms, 300ms, 300ms, 300ms};
    WebServer strict(driver, 0, heartbeat, limits);
    const std::string host = "Host: 127.0.0.1:" + std::to_string(strict.Port()) + "\r\n";
    struct Case {
        const char* what;
        std::string sent;
        std::chrono::milliseconds deadline;
    };
    // Each row stops at another stage, so another deadline applies. The last one announces 50 body
    // bytes and sends 9.
    const Case cases[] = {
        {"idle", "", limits.idle},
        {"a header never ended", "GET / HTTP/1.1\r\n" + host + "X-Slow: 1", limits.header},
        {"a body cut short", "POST /api/claim HTTP/1.1\r\n" + host + "Content-Length: 50\r\n\r\n{\"secret\"", limits.body},
    };
    for (const auto& c : cases) {
        // The server counts from the connection or its first bytes, so no earlier than this.
        const auto start = std::chrono::steady_clock::now();
        RawClient holder(strict.Port());
        ASSERT_TRUE(holder.Connected()) << c.what;
        holder.Send(c.sent);
        // An empty text means the server closed without answering; if the guard had run out, it
        // would read "timed out".
        EXPECT_EQ(holder.UntilClosed(), "") << c.what;
        // Only the lower bound is measured. The upper one is the receive guard, which leaves room
        // for a loaded machine.
        EXPECT_GE(std::chrono::steady_clock::now() - start, c.deadline) << c.what << ": closed before its deadline";
    }
}

TEST_F(WebServerTest, RequestsArrivingInPiecesOrTogetherAreAllAnswered)
{
    // Ends without the blank line that closes a header, so each use can add further fields first.
    const std::string get = "GET /app.css HTTP/1.1\r\nHost: " + Host() + "\r\n";
    {
        RawClient pieces(server.Port());
        // The header is sent without its closing blank line; the next piece brings that line and
        // the first body byte, and the third brings the second byte. The body "{\r" is then
        // complete at 2 bytes but is not JSON, so 400 shows that the pieces were put together.
        pieces.Send("POST /api/claim HTTP/1.1\r\nHost: " + Host() + "\r\nOrigin: " + server.Origin() +
                    "\r\nContent-Length: 2\r\nConnection: close\r\n");
        pieces.Send("\r\n{");
        pieces.Send("\r");
        const std::string answer = pieces.UntilClosed();
        EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
    }
    RawClient together(server.Port());
    // Two requests in one write. Only the second asks for the connection to close, so the server
    // has to answer the first, keep the connection and find the second among the bytes it already
    // has.
    together.Send(get + "\r\n" + get + "Connection: close\r\n\r\n");
    const std::string answers = together.UntilClosed();
    EXPECT_EQ(answers.rfind("HTTP/1.1 200", 0), 0u) << answers;
    // Searching from offset 1 steps over the first answer, which starts at 0. The last check then
    // makes sure that no third one follows.
    const auto second = answers.find("HTTP/1.1 200", 1);
    ASSERT_NE(second, std::string::npos) << answers;
    EXPECT_EQ(answers.find("HTTP/1.1", second + 1), std::string::npos) << answers;
}

}
