/*
 * Checks that two sessions on one database file keep separate transactions. The fixture opens both
 * on a temporary file, the tests interleave their writes, and a third, short-lived session then
 * reads what was really committed. Ordinary writes of one session must go through while the other
 * has a transaction open, whereas an explicit table lock must hold them back.
 */
#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace platform::db::engine {
namespace {

// The billing session and a second connection of the same process (an integration's log).
class SecondSession : public ::testing::Test {
protected:
    SecondSession()
    {
        // Clears what an interrupted run may have left, since the CREATE statements below need a
        // new database.
        Remove();
        billing = std::make_unique<Session>(file.string(), "ANA");
        billing->ExecuteScript("CREATE TABLE TALVO.CONTA (ID NUMBER(4) PRIMARY KEY, SALDO NUMBER(10,2));\n"
                               "CREATE TABLE TALVO.LOG_INTEGRACAO (ID NUMBER(10), TEXTO VARCHAR2(20));\n"
                               "CREATE SEQUENCE TALVO.SQ_LOG;\n"
                               "INSERT INTO TALVO.CONTA VALUES (1, 100);\n");
        integration = std::make_unique<Session>(file.string(), "REST");
        billing->SetBusyTimeout(3000);
        integration->SetBusyTimeout(3000);
    }
    ~SecondSession() override
    {
        // Both connections must be closed before their files are removed.
        integration.reset();
        billing.reset();
        Remove();
    }
    void Remove()
    {
        // SQLite keeps its write-ahead log and shared memory in files beside the database, and a
        // stale one must not meet a new database. Removing a file that does not exist is no error
        // here.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file.string() + suffix);
    }

    // What a fresh connection reads once both are done.
    std::string Committed(const std::string& sql)
    {
        // A new connection sees no uncommitted change of the other two. Only the first column is
        // read, and rows are joined with commas.
        Session reader(file.string());
        std::string out;
        for (const auto& row : reader.Execute(sql).rows)
            out += (out.empty() ? "" : ",") + row[0].AsString();
        return out;
    }

    void Log(const std::string& text)
    {
        // A log that had to wait for the billing transaction fails at once.
        integration->SetBusyTimeout(0);
        integration->Execute("INSERT INTO TALVO.LOG_INTEGRACAO (ID, TEXTO) VALUES (TALVO.SQ_LOG.NEXTVAL, :T)",
                             {{"T", text}});
        // Back to the fixture's usual wait, as the timeout belongs to the session and outlasts
        // this call.
        integration->SetBusyTimeout(3000);
    }

    std::filesystem::path file = std::filesystem::temp_directory_path() / "engine_second_session.db";
    std::unique_ptr<Session> billing;
    std::unique_ptr<Session> integration;
};

TEST_F(SecondSession, ALogWrittenDuringTheBillingTransactionSurvivesItsRollback)
{
    // The update stays uncommitted while the log is written, so the two writes truly overlap.
    billing->StartTransaction();
    billing->Execute("UPDATE TALVO.CONTA SET SALDO = 0");
    Log("webhook");
    EXPECT_TRUE(billing->InTransaction());
    EXPECT_FALSE(integration->InTransaction());
    billing->Rollback();
    EXPECT_EQ(Committed("SELECT SALDO FROM TALVO.CONTA"), "100");
    EXPECT_EQ(Committed("SELECT TEXTO FROM TALVO.LOG_INTEGRACAO"), "webhook");
    // the sequence never hands its value out again
    EXPECT_EQ(Committed("SELECT TALVO.SQ_LOG.NEXTVAL FROM DUAL"), "2");
}

TEST_F(SecondSession, EachSessionCommitsAndRollsBackOnlyItsOwnTransaction)
{
    billing->StartTransaction();
    billing->Execute("UPDATE TALVO.CONTA SET SALDO = 50");
    integration->StartTransaction();
    Log("mantido");
    // Matches no row, as the only account has ID 1, but it is still a write to the table that
    // billing has changed and not yet committed.
    integration->Execute("UPDATE TALVO.CONTA SET SALDO = SALDO + 1 WHERE ID = 2");
    integration->Commit();
    EXPECT_TRUE(billing->InTransaction());
    integration->StartTransaction();
    Log("desfeito");
    integration->Rollback();
    billing->Rollback();
    EXPECT_EQ(Committed("SELECT SALDO FROM TALVO.CONTA"), "100");
    EXPECT_EQ(Committed("SELECT TEXTO FROM TALVO.LOG_INTEGRACAO ORDER BY ID"), "mantido");

    // The outcomes are now swapped: integration rolls back and billing commits, so the balance
    // becomes 70 and the log gains nothing.
    billing->StartTransaction();
    billing->Execute("UPDATE TALVO.CONTA SET SALDO = 70");
    integration->StartTransaction();
    Log("perdido");
    integration->Rollback();
    billing->Commit();
    EXPECT_EQ(Committed("SELECT SALDO FROM TALVO.CONTA"), "70");
    EXPECT_EQ(Committed("SELECT TEXTO FROM TALVO.LOG_INTEGRACAO ORDER BY ID"), "mantido");
}

TEST_F(SecondSession, AnExplicitLockStillMakesTheOtherSessionWait)
{
    // The wait is meant to run out here, so a short one keeps the test quick.
    integration->SetBusyTimeout(50);
    billing->StartTransaction();
    billing->Execute("LOCK TABLE TALVO.CONTA IN EXCLUSIVE MODE");
    try {
        // The insert goes to another table than the locked one and must be held back all the same.
        integration->Execute("INSERT INTO TALVO.LOG_INTEGRACAO (ID, TEXTO) VALUES (1, 'x')");
        // FAIL returns from the test without throwing, so the catch below cannot swallow it.
        FAIL() << "the write went past the lock";
    } catch (const OracleError& e) {
        EXPECT_EQ(e.Code(), "ORA-00054");
    }
    billing->Commit();
    EXPECT_EQ(Committed("SELECT COUNT(*) FROM TALVO.LOG_INTEGRACAO"), "0");
}

}
}
