/*
 * Runs joins written with Oracle's (+) mark over three small tables and compares the rows, or the
 * code raised, as text. The fixture's constructor fills the tables and registers a function that
 * the joins can call, and each test then reads them through the same session. The same joins are
 * also tried inside a view and a PL/SQL block. The expected answers depend on which rows have no
 * partner, so a change to the inserted data changes many of them.
 */
#include "EngineCases.h"

namespace platform::db::engine {
namespace {

using testing::Case;
using text::Variant;

class OuterJoin : public ::testing::Test {
protected:
    OuterJoin()
    {
        // Clients 3 and 4 have no orders, and order 13 names a client 9 that does not exist, so
        // each side of that join has rows without a partner. Client 3 has a NULL type and client 4
        // a type 7 that is not in TIPO: two different ways to find no description.
        session.ExecuteScript(
            "CREATE TABLE TALVO_VEN.CLI (ID NUMBER(4), NOME VARCHAR2(20), ID_TIPO NUMBER(4));\n"
            "CREATE TABLE TALVO_VEN.PED (ID NUMBER(4), ID_CLI NUMBER(4), TIPO VARCHAR2(1), VALOR NUMBER(10,2));\n"
            "CREATE TABLE TALVO_VEN.TIPO (ID NUMBER(4), DESCRICAO VARCHAR2(20));\n"
            "INSERT INTO TALVO_VEN.CLI VALUES (1, 'n1', 1);\n"
            "INSERT INTO TALVO_VEN.CLI VALUES (2, 'n2', 2);\n"
            "INSERT INTO TALVO_VEN.CLI VALUES (3, 'n3', NULL);\n"
            "INSERT INTO TALVO_VEN.CLI VALUES (4, 'n4', 7);\n"
            "INSERT INTO TALVO_VEN.PED VALUES (10, 1, 'A', 5);\n"
            "INSERT INTO TALVO_VEN.PED VALUES (11, 1, 'B', 7);\n"
            "INSERT INTO TALVO_VEN.PED VALUES (12, 2, 'B', 3);\n"
            "INSERT INTO TALVO_VEN.PED VALUES (13, 9, 'A', 1);\n"
            "INSERT INTO TALVO_VEN.TIPO VALUES (1, 'um');\n"
            "INSERT INTO TALVO_VEN.TIPO VALUES (2, 'dois');\n");
        // The function queries the session that is itself running the statement calling it, so the
        // join must allow a nested query. rows.at(0) throws if the client does not exist.
        session.Routines().Register(Routine{"TALVO_VEN.TIPO_DO_CLIENTE", true, {ParamMode::In}, 1,
                                            [](Session& s, std::vector<Variant>& args) {
                                                return s.Execute("SELECT ID_TIPO FROM TALVO_VEN.CLI WHERE ID = :1",
                                                                 {{"", args[0]}})
                                                    .rows.at(0)
                                                    .at(0);
                                            }});
    }

    Session session{":memory:"};
};

TEST_F(OuterJoin, ConditionsMarkedPlusKeepTheRowsOfTheOtherTable)
{
    const std::string cp = "SELECT C.ID, P.ID FROM TALVO_VEN.CLI C, TALVO_VEN.PED P WHERE ";
    // In the first pair, P.TIPO(+) = 'A' belongs to the join: client 1 keeps order 10 and the
    // other three stay with blanks, 4 rows. Without the mark the condition filters the joined
    // rows, the blank ones fail it, and 1 is left. With P.ID(+) = C.ID_TIPO + 9, client 1 looks
    // for order 10 and finds it; client 2 looks for 11, which belongs to client 1, and stays
    // blank.
    const Case cases[] = {
        {"SELECT COUNT(*) FROM TALVO_VEN.CLI C, TALVO_VEN.PED P WHERE C.ID = P.ID_CLI(+) AND P.TIPO(+) = 'A'", "4"},
        {"SELECT COUNT(*) FROM TALVO_VEN.CLI C, TALVO_VEN.PED P WHERE C.ID = P.ID_CLI(+) AND P.TIPO = 'A'", "1"},
        {cp + "P.ID_CLI (+) = C.ID ORDER BY C.ID, P.ID", "1|10;1|11;2|12;3|-;4|-"},
        {cp + "C.ID = P.ID_CLI(+) AND P.TIPO(+) = 'B' AND P.VALOR(+) > 4 ORDER BY C.ID", "1|11;2|-;3|-;4|-"},
        {cp + "P.ID_CLI(+) = C.ID AND P.ID(+) = C.ID_TIPO + 9 ORDER BY C.ID", "1|10;2|-;3|-;4|-"},
        {"SELECT P.ID, C.ID FROM TALVO_VEN.CLI C, TALVO_VEN.PED P WHERE C.ID(+) = P.ID_CLI ORDER BY P.ID",
         "10|1;11|1;12|2;13|-"},
        // a chain of three tables, the middle one outer-joined
        {"SELECT P.ID, C.NOME, T.DESCRICAO FROM TALVO_VEN.PED P, TALVO_VEN.CLI C, TALVO_VEN.TIPO T "
         "WHERE P.ID_CLI = C.ID(+) AND C.ID_TIPO = T.ID(+) ORDER BY P.ID",
         "10|n1|um;11|n1|um;12|n2|dois;13|-|-"},
        // the outer table listed first, columns without their table's name
        {"SELECT NOME, DESCRICAO FROM TALVO_VEN.TIPO T, TALVO_VEN.CLI WHERE T.ID(+) = ID_TIPO ORDER BY NOME",
         "n1|um;n2|dois;n3|-;n4|-"},
        // outer-joined on a function's value
        {"SELECT C.ID, T.DESCRICAO FROM TALVO_VEN.CLI C, TALVO_VEN.TIPO T WHERE T.ID(+) = NVL(C.ID_TIPO, 2) "
         "ORDER BY C.ID",
         "1|um;2|dois;3|dois;4|-"},
        {"SELECT C.ID, T.DESCRICAO FROM TALVO_VEN.CLI C, TALVO_VEN.TIPO T "
         "WHERE T.ID(+) = TALVO_VEN.TIPO_DO_CLIENTE(C.ID) ORDER BY C.ID",
         "1|um;2|dois;3|-;4|-"},
        // with inner joins, subqueries and outer joins inside a subquery
        {"SELECT P.ID, C.NOME FROM TALVO_VEN.PED P, TALVO_VEN.CLI C, TALVO_VEN.TIPO T WHERE P.ID_CLI = C.ID "
         "AND C.ID_TIPO = T.ID(+) AND P.VALOR > (SELECT MIN(VALOR) FROM TALVO_VEN.PED) AND EXISTS (SELECT 1 FROM "
         "TALVO_VEN.CLI X, TALVO_VEN.TIPO Y WHERE X.ID_TIPO = Y.ID(+) AND X.ID = C.ID) ORDER BY P.ID",
         "10|n1;11|n1;12|n2"},
        {"SELECT C.ID, (SELECT COUNT(*) FROM TALVO_VEN.PED P, TALVO_VEN.TIPO T WHERE P.ID_CLI = C.ID AND "
         "T.ID(+) = P.ID) FROM TALVO_VEN.CLI C WHERE C.ID = 1",
         "1|2"},
        {"SELECT C.ID FROM TALVO_VEN.CLI C, TALVO_VEN.PED P WHERE C.ID = P.ID_CLI(+) AND P.ID IS NULL "
         "UNION SELECT ID FROM TALVO_VEN.CLI C WHERE ID = 1",
         "1;3;4"},
    };
    for (const Case& c : cases)
        testing::Check(session, c);
}

TEST_F(OuterJoin, ViewsAndBlocksJoinTheSameWay)
{
    session.Execute("CREATE OR REPLACE VIEW TALVO_VEN.V_PED AS SELECT P.ID, C.NOME FROM TALVO_VEN.PED P, "
                    "TALVO_VEN.CLI C WHERE C.ID(+) = P.ID_CLI");
    // COUNT(*) counts all four orders, while COUNT(NOME) skips order 13, whose client is missing.
    EXPECT_EQ(testing::Rows(session, "SELECT COUNT(*), COUNT(NOME) FROM TALVO_VEN.V_PED"), "4|3");
    Binds binds{{"N", Variant::Null()}};
    session.ExecuteInOut("DECLARE n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM TALVO_VEN.CLI C, TALVO_VEN.PED P "
                         "WHERE C.ID = P.ID_CLI(+); :N := n; END;",
                         binds);
    // Client 1 counts twice for its two orders, and clients 2, 3 and 4 once each: 5.
    EXPECT_EQ(binds[0].value.AsInt64(), 5);
}

TEST_F(OuterJoin, JoinsOracleRefusesAreRefusedWithItsCode)
{
    // The third table is there so that one table can be outer-joined to two others.
    const std::string three = "SELECT 1 FROM TALVO_VEN.CLI C, TALVO_VEN.PED P, TALVO_VEN.TIPO T WHERE ";
    // In turn: one table marked against two others, in two conditions or in one; a mark combined
    // with OR, or with IN over a list; marks on both sides of one condition; two tables each
    // marked against the other; a mark in a statement that also uses JOIN; and a mark outside
    // WHERE.
    const Case cases[] = {
        {three + "P.ID_CLI(+) = C.ID AND P.ID(+) = T.ID", "ORA-01417"},
        {three + "P.ID_CLI(+) = C.ID + T.ID", "ORA-01417"},
        {three + "P.ID_CLI(+) = C.ID OR P.TIPO = 'A'", "ORA-01719"},
        {three + "P.ID_CLI = C.ID AND (P.TIPO(+) = 'A' OR P.TIPO(+) = 'B')", "ORA-01719"},
        {three + "P.ID_CLI = C.ID AND P.TIPO(+) IN ('A', 'B')", "ORA-01719"},
        {three + "C.ID(+) = P.ID_CLI(+)", "ORA-01468"},
        {three + "C.ID(+) = P.ID_CLI AND P.ID(+) = C.ID", "ORA-01416"},
        {"SELECT 1 FROM TALVO_VEN.CLI C JOIN TALVO_VEN.PED P ON C.ID = P.ID_CLI, TALVO_VEN.TIPO T "
         "WHERE T.ID(+) = C.ID_TIPO",
         "ORA-25156"},
        {"SELECT C.ID(+) FROM TALVO_VEN.CLI C", "ORA-03001"},
    };
    for (const Case& c : cases)
        testing::Check(session, c);
}

}
}
