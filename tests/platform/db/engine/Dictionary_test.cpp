/*
 * Builds tables, a temporary table and a view under two owners, then checks that the dictionary
 * views describe them as Oracle would, comparing the rows as text.
 */
#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

namespace platform::db::engine {
namespace {

using text::Variant;

// The rows of a query as "a|b|c" lines, nulls as "-".
std::string Rows(Session& session, const std::string& sql)
{
    std::string out;
    for (const auto& row : session.Execute(sql).rows) {
        for (std::size_t c = 0; c < row.size(); ++c)
            out += (c ? "|" : "") + (row[c].IsNull() ? std::string("-") : row[c].AsString());
        out += '\n';
    }
    return out;
}

TEST(Dictionary, ListsTheTablesColumnsAndUsersOfTheDatabase)
{
    // The session's user owns nothing here but must still be listed among the users, in upper
    // case.
    Session session(":memory:", "ana");
    session.ExecuteScript(
        "CREATE TABLE TALVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(10) PRIMARY KEY, CLIENTE VARCHAR2(40) NOT NULL,\n"
        "  VALOR NUMBER(12,2), TAXA NUMBER, EMISSAO DATE, UF CHAR(2), QTDE INTEGER, FOTO BLOB);\n"
        "CREATE TABLE TALVO.PARAMETRO (NOME VARCHAR2(30));\n"
        "CREATE GLOBAL TEMPORARY TABLE TALVO.CHAVES (CHAVE NUMBER(4)) ON COMMIT PRESERVE ROWS;\n"
        "CREATE OR REPLACE VIEW TALVO_VEN.V_PEDIDO AS SELECT P.SEQUENCIAL_PEDIDO, P.CLIENTE FROM TALVO_VEN.PEDIDO P;\n");
    // The view must not appear among the tables, though its columns are listed further down.
    EXPECT_EQ(Rows(session, "SELECT OWNER, TABLE_NAME, TEMPORARY FROM ALL_TABLES ORDER BY OWNER, TABLE_NAME"),
              "TALVO|CHAVES|Y\nTALVO|PARAMETRO|N\nTALVO_VEN|PEDIDO|N\n");
    // The key column is not nullable although only PRIMARY KEY says so. INTEGER reports scale 0
    // without a precision, while a plain NUMBER reports neither. Lengths are in bytes for numbers
    // and dates, 22 and 7, whatever the declared precision.
    EXPECT_EQ(Rows(session, "SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE "
                            "FROM SYS.ALL_TAB_COLUMNS WHERE OWNER = 'TALVO_VEN' AND TABLE_NAME = 'PEDIDO' "
                            "ORDER BY COLUMN_ID"),
              "SEQUENCIAL_PEDIDO|NUMBER|22|10|0|N\n"
              "CLIENTE|VARCHAR2|40|-|-|N\n"
              "VALOR|NUMBER|22|12|2|Y\n"
              "TAXA|NUMBER|22|-|-|Y\n"
              "EMISSAO|DATE|7|-|-|Y\n"
              "UF|CHAR|2|-|-|Y\n"
              "QTDE|NUMBER|22|-|0|Y\n"
              "FOTO|BLOB|-|-|-|Y\n");
    EXPECT_EQ(Rows(session, "SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE TABLE_NAME = 'V_PEDIDO'"), "2\n");
    EXPECT_EQ(Rows(session, "SELECT USERNAME FROM ALL_USERS ORDER BY USER_ID"), "ANA\nTALVO\nTALVO_VEN\n");
}

}
}
