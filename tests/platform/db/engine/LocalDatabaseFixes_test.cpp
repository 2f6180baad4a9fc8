#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

#include <string>

// Statements the built-in SQLite got wrong: a row written from memory it does not own, a
// recursion until the stack ran out, more aggregates than its indexes count.
namespace platform::db::engine {
namespace {

class LocalDatabaseFixes : public ::testing::Test {
protected:
    Session session{":memory:"};
};

// A value long enough to lie on the database's overflow pages, with no run a stray read repeats.
std::string LongAttachment()
{
    std::string content;
    for (int i = 0; content.size() < 9000; ++i)
        content += std::to_string(i) + ';';
    return content;
}

// An UPDATE that leaves a long column as it was, under a CHECK that tests that column for null
// (both the OR and the AND shapes), writes the column back whole.
TEST_F(LocalDatabaseFixes, UpdateKeepsALongColumnItsCheckTestsForNull)
{
    const char* const checks[] = {"CONTEUDO IS NOT NULL OR TIPO IS NULL", "CONTEUDO IS NOT NULL AND TIPO IS NOT NULL"};
    const std::string content = LongAttachment();
    for (const char* check : checks) {
        session.Execute(std::string("CREATE TABLE TALVO.ANEXO (TIPO BLOB, CONTEUDO BLOB, CHECK (") + check + "))");
        session.Execute("INSERT INTO TALVO.ANEXO (TIPO, CONTEUDO) VALUES (HEXTORAW('01'), :C)", {{"C", content}});
        session.Execute("UPDATE TALVO.ANEXO SET TIPO = HEXTORAW('02')");
        const Result r = session.Execute("SELECT TIPO, CONTEUDO FROM TALVO.ANEXO");
        ASSERT_EQ(r.rows.size(), 1u) << check;
        EXPECT_EQ(r.rows[0].at(0).AsString(), "\x02") << check;
        EXPECT_TRUE(r.rows[0].at(1).AsString() == content) << check << ": the long column came back changed";
        session.Execute("DROP TABLE TALVO.ANEXO");
    }
}

// A named window whose partition calls an aggregate that cannot run over a window, over the same
// window, is refused; the session goes on answering.
TEST_F(LocalDatabaseFixes, AWindowDefinedOverItselfIsRefused)
{
    session.Execute("CREATE TABLE TALVO.LOTE (X NUMBER)");
    session.Execute("INSERT INTO TALVO.LOTE (X) VALUES (1)");
    EXPECT_THROW(
        session.Execute("SELECT MIN(X) OVER W1 FROM TALVO.LOTE WINDOW W1 AS (PARTITION BY LISTAGG(X, ',') OVER W1)"),
        OracleError);
    EXPECT_EQ(session.Execute("SELECT MIN(X) OVER W1 FROM TALVO.LOTE WINDOW W1 AS (PARTITION BY X)")
                  .rows.at(0)
                  .at(0)
                  .AsString(),
              "1");
}

// A query over one row with `terms` distinct SUMs, a hundred to a column.
std::string ManySums(int terms)
{
    std::string sql = "SELECT ";
    for (int i = 0; i < terms; ++i)
        sql += (i == 0 ? "" : i % 100 == 0 ? ", " : " + ") + ("SUM(X + " + std::to_string(i) + ")");
    return sql + " FROM TALVO.LOTE";
}

// Past the local database's count of aggregates in one query the statement is refused with what to
// do; up to it the sums come out.
TEST_F(LocalDatabaseFixes, QueriesPastTheLocalCountOfAggregatesSaySo)
{
    session.Execute("CREATE TABLE TALVO.LOTE (X NUMBER)");
    session.Execute("INSERT INTO TALVO.LOTE (X) VALUES (1)");
    const Result r = session.Execute(ManySums(2000));
    ASSERT_EQ(r.rows.at(0).size(), 20u);
    EXPECT_EQ(r.rows[0][0].AsString(), "5050");
    EXPECT_EQ(r.rows[0][19].AsString(), "195050");
    try {
        session.Execute(ManySums(2100));
        ADD_FAILURE() << "2100 aggregates were taken";
    } catch (const OracleError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "ORA-03001: consulta com mais de 2000 funções de grupo ou colunas distintas numa agregação, o máximo "
                  "do banco de dados local: divida-a");
    }
}

}
}
