#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

#include <string>

// Statements that made the built-in SQLite write a row from memory it does not own or recurse
// until the stack ran out.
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

}
}
