#include "platform/web/WebServer.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "platform/web/WebDriver.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <thread>

using namespace platform::ui;
using platform::web::WebDriver;
using platform::web::WebServer;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

constexpr auto heartbeat = 300ms;

class WebServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.reset(Create<Form>(nullptr, "F_Principal"));
        form->Caption = "Principal";
        slow = new Button(form.get(), "B_Lento", form.get());
        slow->OnClick = [](Component*) { std::this_thread::sleep_for(3 * heartbeat); };
        form->Show();
        ui = std::thread([this] { driver.Run(); });
    }
    void TearDown() override
    {
        server.Stop();
        driver.Stop();
        ui.join();
    }
    std::string Secret() const { return server.Address().substr(server.Address().find("#chave=") + 7); }
    httplib::Headers FromPage() const { return {{"Origin", server.Origin()}}; }
    httplib::Result Claim(const std::string& token, const std::string& secret)
    {
        return client.Post("/api/claim", FromPage(), json{{"secret", secret}, {"token", token}}.dump(), "application/json");
    }
    // The token of a claim that must succeed.
    std::string Owner(const std::string& token = {})
    {
        auto res = Claim(token, Secret());
        EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
        return res && res->status == 200 ? json::parse(res->body)["token"].get<std::string>() : std::string();
    }
    int StateStatus(const std::string& token)
    {
        return client.Get("/api/state", {{"X-Talvo-Session", token}})->status;
    }

    WebDriver driver{App()};
    WebServer server{driver, 0, heartbeat};
    httplib::Client client{"127.0.0.1", server.Port()};
    Owned<Form> form;
    Button* slow = nullptr;
    std::thread ui;
};

TEST_F(WebServerTest, ServesThePageOnLoopbackAtAnAddressCarryingTheSecret)
{
    EXPECT_EQ(server.Origin(), "http://127.0.0.1:" + std::to_string(server.Port()));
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
        EXPECT_EQ(res->body.find(secret), std::string::npos) << c.what;
    }
    // None of them took the session: the page's claim with the secret gets it.
    EXPECT_EQ(Owner().size(), 64u);
    EXPECT_EQ(client.Post("/api/claim", FromPage(), "{", "application/json")->status, 400);
}

TEST_F(WebServerTest, TheOwningTabKeepsTheSessionWhileItAsksAndAnotherTakesItOverAfter)
{
    const std::string first = Owner();
    EXPECT_EQ(Owner(first), first) << "a reload keeps the session";

    auto refused = Claim("", Secret());
    ASSERT_EQ(refused->status, 409);
    const json answer = json::parse(refused->body);
    EXPECT_TRUE(answer["retry"].get<bool>());
    EXPECT_NE(answer["error"].get<std::string>().find("outra aba"), std::string::npos);
    EXPECT_NE(answer["error"].get<std::string>().find("até 1 segundos depois"), std::string::npos) << answer["error"];

    // Polling is the heartbeat: past the period, but never silent that long.
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(heartbeat / 2);
        EXPECT_EQ(StateStatus(first), 200);
    }
    EXPECT_EQ(Claim("", Secret())->status, 409);

    std::this_thread::sleep_for(heartbeat + 50ms);
    const std::string second = Owner();
    EXPECT_NE(second, first);
    EXPECT_EQ(StateStatus(first), 403);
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
    for (const auto& c : state["forms"][0]["children"])
        if (c["name"] == "B_Lento")
            id = c["id"];
    ASSERT_FALSE(id.empty());
    std::thread click([&] {
        httplib::Client tab("127.0.0.1", server.Port());
        httplib::Headers headers = FromPage();
        headers.emplace("X-Talvo-Session", owner);
        EXPECT_EQ(tab.Post("/api/action", headers, json{{"type", "click"}, {"id", id}}.dump(), "application/json")->status,
                  200);
    });
    std::this_thread::sleep_for(2 * heartbeat);
    EXPECT_EQ(Claim("", Secret())->status, 409);
    click.join();
    EXPECT_EQ(Claim("", Secret())->status, 409) << "the answer counts as the tab's last sign of life";
}

TEST_F(WebServerTest, TheApiNeedsTheOwnersTokenAndActionsThisOrigin)
{
    const std::string token = Owner();
    EXPECT_EQ(client.Get("/api/state")->status, 403);
    EXPECT_EQ(StateStatus("0123"), 403);
    httplib::Headers foreign{{"Origin", "http://attacker.example"}, {"X-Talvo-Session", token}};
    EXPECT_EQ(client.Post("/api/action", foreign, R"({"type":"close","id":"x"})", "text/plain")->status, 403);

    httplib::Headers own = FromPage();
    own.emplace("X-Talvo-Session", token);
    auto refused_action = client.Post("/api/action", own, R"({"type":"fly","id":"c999999"})", "application/json");
    EXPECT_EQ(refused_action->status, 409);
    EXPECT_EQ(json::parse(refused_action->body)["error"], "No control c999999 on the forms shown");
}

TEST_F(WebServerTest, RefusesOtherHostNames)
{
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
    const Case cases[] = {
        {99999, "Port 99999 is outside 1..65535"},
        {-1, "Port -1 is outside 1..65535"},
        {server.Port(), "is already in use by another program"},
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

}
