/*
 * Checks the life of a Database: how it gets a connection, who owns it and what its transactions
 * keep. A Database either adopts an engine session through SetHandle, opens its own through the
 * installed connector, or works beside another Database through OpenBeside. Queries find their
 * Database by name, so the tests pass names and not objects. Connector and handle registrations
 * are set through static calls and outlive a single Database, which is why tests put them back.
 */
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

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
        // The connector captures this fixture, so TearDown must remove it before the fixture is
        // destroyed; a later open would otherwise call into a dead object.
        Database::SetConnector([this](const StringList& params) {
            if (params.Value("USER NAME") != "TALVO" || params.Value("PASSWORD") != "segredo")
                throw DatabaseError("ORA-01017: invalid username/password; logon denied");
            // Counted after the check, so refused logins do not add to it.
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
    // The handler runs a query on the database that is just connecting, so the connection must
    // already be usable when AfterConnect fires.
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
    // The lookup by name ignores case.
    EXPECT_EQ(Database::Find("DATA_BASE"), &database);

    Query q("Q", "Data_Base");
    q.SQL().Add("select 1 um from dual");
    q.Open();
    ASSERT_EQ(database.DataSets().size(), 1u);
    // Passing null gives the adopted session back: the query is closed, but the session still
    // belongs to the test and goes on working.
    database.SetHandle(nullptr);
    EXPECT_FALSE(q.Active()) << "letting the handle go closes the datasets";
    EXPECT_EQ(host.Execute("select 2 from dual").rows.size(), 1u) << "the host's session stays open";

    // With the handle gone, opening the query makes the database log in by itself. This is the
    // first use of the connector, so the count is 1 and AfterConnect has recorded one user.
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
    // Copies the parameters and then overrides the account, leaving the shared database's own
    // values untouched.
    login.Params.Assign(shared.Params);
    login.Params.SetValue("USER NAME", "TALVO");
    login.Params.SetValue("PASSWORD", "errada");
    EXPECT_THROW(login.Open(), DatabaseError);
    EXPECT_FALSE(login.Connected());
    // The same object can try again after a refused login once its password is corrected.
    login.Params.SetValue("PASSWORD", "segredo");
    login.Open();
    EXPECT_TRUE(login.Connected());
    login.Close();
}

TEST(Database, HandleOfAnotherSessionIsRefused)
{
    engine::Session other(":memory:");
    // Records the handle as belonging to session Sessao2, while a new Database belongs to another
    // one until its SessionName is changed.
    Database::SetHandleSession(&other, "Sessao2");
    Database database("Data_Base");
    try {
        database.SetHandle(&other);
        FAIL() << "adopted a handle of another session";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "A conexão pertence a outra sessão");
    }
    database.SessionName = "Sessao2";
    database.SetHandle(&other);
    EXPECT_TRUE(database.Connected());
    database.SetHandle(nullptr);
    // The registration was made through a static call, so it does not end with the database and is
    // set back here.
    Database::SetHandleSession(&other, "Default");
}

TEST(Database, WithoutConnectionMethodOpeningFails)
{
    // There is neither a connector nor an adopted handle, so a query and a transaction both fail
    // when they need a connection.
    Database database("Data_Base");
    Query q("Q", "Data_Base");
    q.SQL().Add("select 1 from dual");
    EXPECT_THROW(q.Open(), DatabaseError);
    EXPECT_THROW(database.StartTransaction(), DatabaseError);
}

TEST(SecondConnection, WritesStandWhateverTheSharedTransactionDoesAndNeverWait)
{
    engine::Session host(":memory:");
    host.Execute("CREATE TABLE TALVO.LOG (ID NUMBER(5), TEXTO VARCHAR2(20))");
    Database shared("Data_Base");
    shared.Params.SetText("SERVER NAME=banco\nUSER NAME=TALVO\nPASSWORD=segredo\nDEFAULT COMPANY=1\n");
    shared.SetHandle(&host);
    Database second("Conexao");
    int connects = 0;
    second.AfterConnect = [&](Database&) { ++connects; };
    // OpenBeside takes over the connection parameters but not DEFAULT COMPANY, and unlike
    // SetHandle it runs AfterConnect.
    second.OpenBeside(shared);
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(second.Params.Value("SERVER NAME"), "banco");
    EXPECT_EQ(second.Params.Value("PASSWORD"), "segredo");
    EXPECT_EQ(second.Params.Value("DEFAULT COMPANY"), "");

    const auto grava = [](const char* banco, int id) {
        Query q("Q", banco);
        q.SQL().Add("INSERT INTO TALVO.LOG (ID, TEXTO) VALUES (:ID, 'x')");
        q.ParamByName("ID").SetAsInteger(id);
        q.ExecSQL();
        EXPECT_EQ(q.RowsAffected(), 1);
    };
    // The first round rolls back and the second commits. Rows 10 and 11 belong to the shared
    // transaction, rows 20 and 21 to the second connection. Only 10 disappears, which leaves 11,
    // 20 and 21.
    for (const bool commit : {false, true}) {
        shared.StartTransaction();
        grava("Data_Base", commit ? 11 : 10);
        grava("Conexao", commit ? 21 : 20);
        // Updates the row just inserted by the same second connection; after the rollback both the
        // insert and the update must still stand.
        Query atualiza("U", "Conexao");
        atualiza.SQL().Add("UPDATE TALVO.LOG SET TEXTO = 'visto' WHERE ID = :ID");
        atualiza.ParamByName("ID").SetAsInteger(commit ? 21 : 20);
        atualiza.ExecSQL();
        commit ? shared.Commit() : shared.Rollback();
    }
    const auto linhas = host.Execute("SELECT ID, TEXTO FROM TALVO.LOG ORDER BY ID").rows;
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0][0].AsInteger(), 11);
    EXPECT_EQ(linhas[1][0].AsInteger(), 20);
    EXPECT_EQ(linhas[1][1].AsString(), "visto");
    EXPECT_EQ(linhas[2][0].AsInteger(), 21);

    second.Close();
    // Closing the second connection ends its autonomous writes and leaves the host session, with
    // its three rows, in place.
    EXPECT_FALSE(second.AutonomousWrites());
    EXPECT_EQ(host.Execute("SELECT COUNT(*) FROM TALVO.LOG").rows[0][0].AsInteger(), 3) << "the shared session stays open";
}

TEST(Transaction, RollbackFailingInTheGuardEndsNothingAndTheNextUseSaysWhatWasNotSaved)
{
    engine::Session host(":memory:");
    host.Execute("CREATE TABLE TALVO.LOG (ID NUMBER(5))");
    Database shared("Data_Base");
    shared.Params.SetText("SERVER NAME=banco\nUSER NAME=TALVO\nPASSWORD=segredo\n");
    shared.SetHandle(&host);
    Database second("Conexao");
    second.OpenBeside(shared);
    const auto grava = [](const char* banco, int id) {
        Query q("Q", banco);
        q.SQL().Add("INSERT INTO TALVO.LOG (ID) VALUES (:ID)");
        q.ParamByName("ID").SetAsInteger(id);
        q.ExecSQL();
    };
    // Makes SQLite refuse writes on the host's own handle, which is how the test forces the
    // rollback to fail.
    const auto readOnly = [&](bool on) {
        ASSERT_EQ(sqlite3_exec(host.Handle(), on ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
    };
    // The rollback must write the autonomous row again, and the database refuses writes by then.
    EXPECT_THROW(
        {
            Transaction transacao(shared);
            grava("Conexao", 1);
            grava("Data_Base", 2);
            readOnly(true);
            throw DatabaseError("a gravação falhou");
        },
        DatabaseError);
    // Writes are allowed again before the checks, so the error that follows comes from the earlier
    // rollback and not from a new refusal.
    readOnly(false);
    EXPECT_FALSE(shared.InTransaction());
    try {
        // A destructor cannot usefully throw while another exception is under way, so the failed
        // rollback surfaces here, with the engine's error included in the message.
        shared.StartTransaction();
        ADD_FAILURE() << "the failed rollback is raised by the next use";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Falha ao desfazer a transação anterior"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("ORA-16000"), std::string::npos) << e.what();
    }
    // The error was raised once; the next transaction starts and commits normally.
    Transaction transacao(shared);
    grava("Data_Base", 3);
    transacao.Commit();
    const auto linhas = host.Execute("SELECT ID FROM TALVO.LOG ORDER BY ID").rows;
    ASSERT_EQ(linhas.size(), 1u) << "the autonomous row could not be written again, the rolled back one is gone";
    EXPECT_EQ(linhas[0][0].AsInteger(), 3);
}
