#include "platform/web/WebServer.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/web/WebDriver.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <thread>

using namespace platform::ui;
using platform::web::WebDriver;
using platform::web::WebServer;
using nlohmann::json;

namespace {

class WebServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.reset(Create<Form>(nullptr, "F_Principal"));
        form->Caption = "Principal";
        form->Show();
        ui = std::thread([this] { driver.Run(); });
    }
    void TearDown() override
    {
        server.Stop();
        driver.Stop();
        ui.join();
    }
    std::string Claim(const std::string& token, int expected_status)
    {
        auto res = client.Post("/api/claim", json{{"token", token}}.dump(), "application/json");
        EXPECT_TRUE(res);
        if (!res)
            return {};
        EXPECT_EQ(res->status, expected_status) << res->body;
        return res->body;
    }

    WebDriver driver{App()};
    WebServer server{driver, 0};
    httplib::Client client{"127.0.0.1", server.Port()};
    Owned<Form> form;
    std::thread ui;
};

TEST_F(WebServerTest, ServesThePageOnLoopback)
{
    EXPECT_EQ(server.Address(), "http://127.0.0.1:" + std::to_string(server.Port()) + "/");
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

TEST_F(WebServerTest, OneTabOwnsTheSessionAndOthersAreRefused)
{
    const std::string token = json::parse(Claim("", 200))["token"];
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(json::parse(Claim(token, 200))["token"], token);
    const json refused = json::parse(Claim("", 409));
    EXPECT_NE(refused["error"].get<std::string>().find("outra aba"), std::string::npos);
    Claim("0123", 409);

    EXPECT_EQ(client.Get("/api/state")->status, 403);
    EXPECT_EQ(client.Get("/api/state", {{"X-Talvo-Session", "0123"}})->status, 403);
    auto state = client.Get("/api/state", {{"X-Talvo-Session", token}});
    ASSERT_EQ(state->status, 200);
    EXPECT_EQ(json::parse(state->body)["forms"][0]["caption"], "Principal");

    auto refused_action = client.Post("/api/action", {{"X-Talvo-Session", token}}, R"({"type":"fly","id":"c1"})",
                                      "application/json");
    EXPECT_EQ(refused_action->status, 409);
    EXPECT_EQ(json::parse(refused_action->body)["error"], "No control c1 on the forms shown");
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

}
