#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform::db;

namespace {

// Installs a login for the test: user TALVO with password "segredo" on an in-memory database.
class Login : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database::SetConnector([this](const StringList& params) {
            if (params.Value("USER NAME") != "TALVO" || params.Value("PASSWORD") != "segredo")
                throw DatabaseError("ORA-01017: invalid username/password; logon denied");
            ++connections;
            return std::make_unique<engine::Session>(":memory:", params.Value("USER NAME"));
        });
    }
    void TearDown() override { Database::SetConnector(nullptr); }

    int connections = 0;
};

}

TEST_F(Login, AfterConnectRunsOnlyForOwnConnection)
{
    engine::Session host(":memory:");
    Database database("Data_Base");
    database.Params.SetText("USER NAME=TALVO\nPASSWORD=segredo\n");
    std::vector<std::string> statements;
    database.AfterConnect = [&](Database& db) {
        WithQuery(db.DatabaseName(), [&](Query& q) {
            q.SQL().Add("select user from dual");
            q.Open();
            statements.push_back(q.Fields()[0].AsString());
        });
    };

    database.SetHandle(&host);
    EXPECT_TRUE(database.Connected());
    EXPECT_TRUE(statements.empty()) << "adopting is not connecting";
    EXPECT_EQ(Database::Find("DATA_BASE"), &database);

    Query q("Q", "Data_Base");
    q.SQL().Add("select 1 um from dual");
    q.Open();
    ASSERT_EQ(database.DataSets().size(), 1u);
    database.SetHandle(nullptr);
    EXPECT_FALSE(q.Active()) << "letting the handle go closes the datasets";
    EXPECT_EQ(host.Execute("select 2 from dual").rows.size(), 1u) << "the host's session stays open";

    q.Open();
    EXPECT_EQ(connections, 1);
    EXPECT_EQ(statements, (std::vector<std::string>{"TALVO"}));
    database.Close();
    EXPECT_FALSE(q.Active());
    EXPECT_FALSE(database.Connected());
}

TEST_F(Login, SecondDatabaseProvesALogin)
{
    Database shared("Data_Base");
    shared.Params.SetText("SERVER NAME=host\nUSER NAME=TALVO\nPASSWORD=segredo\n");

    Database login("Data_Base_Login");
    login.Params.Assign(shared.Params);
    login.Params.SetValue("USER NAME", "TALVO");
    login.Params.SetValue("PASSWORD", "errada");
    EXPECT_THROW(login.Open(), DatabaseError);
    EXPECT_FALSE(login.Connected());
    login.Params.SetValue("PASSWORD", "segredo");
    login.Open();
    EXPECT_TRUE(login.Connected());
    login.Close();
}

TEST(Database, HandleOfAnotherSessionIsRefused)
{
    engine::Session other(":memory:");
    Database::SetHandleSession(&other, "Sessao2");
    Database database("Data_Base");
    try {
        database.SetHandle(&other);
        FAIL() << "adopted a handle of another session";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Database handle owned by a different session");
    }
    database.SessionName = "Sessao2";
    database.SetHandle(&other);
    EXPECT_TRUE(database.Connected());
    database.SetHandle(nullptr);
    Database::SetHandleSession(&other, "Default");
}

TEST(Database, WithoutConnectionMethodOpeningFails)
{
    Database database("Data_Base");
    Query q("Q", "Data_Base");
    q.SQL().Add("select 1 from dual");
    EXPECT_THROW(q.Open(), DatabaseError);
    EXPECT_THROW(database.StartTransaction(), DatabaseError);
}
