/*
 * Runs ROWNUM queries against a four-row table in an in-memory session and compares each answer
 * with the expected text, in which "|" parts the columns and ";" the rows. The fixture fixes the
 * order in which the rows are read, and every expected number follows from that order. One test
 * checks numbering and filtering, one uses ROWNUM within a larger expression, and the last lists
 * the conditions that end in ORA-03001.
 */
#include "EngineCases.h"

namespace platform::db::engine {
namespace {

using testing::Case;

// Rows inserted out of order, so that the order they are read in is not ID's.
class Rownum : public ::testing::Test {
protected:
    Rownum()
    {
        // Read in insertion order, IDs 3, 1, 4 and 2 get ROWNUM 1, 2, 3 and 4. Changing the order
        // or adding a row changes nearly every expected answer below. VALOR is ten times the ID,
        // so a sum tells which rows were taken.
        session.ExecuteScript("CREATE TABLE TALVO_VEN.NUM (ID NUMBER(4), G NUMBER(4), VALOR NUMBER(10,2));\n"
                              "INSERT INTO TALVO_VEN.NUM VALUES (3, 1, 30);\n"
                              "INSERT INTO TALVO_VEN.NUM VALUES (1, 1, 10);\n"
                              "INSERT INTO TALVO_VEN.NUM VALUES (4, 2, 40);\n"
                              "INSERT INTO TALVO_VEN.NUM VALUES (2, 2, 20);\n"
                              "CREATE OR REPLACE VIEW TALVO_VEN.V_NUM AS SELECT ID, G FROM TALVO_VEN.NUM;\n");
    }

    Session session{":memory:"};
};

TEST_F(Rownum, RowsAreNumberedAsReadBeforeOrderingAndGrouping)
{
    const std::string num = " FROM TALVO_VEN.NUM";
    // The answers tell numbering on reading from numbering after a sort. ROWNUM < 4 takes IDs 3, 1
    // and 4, so the sum is 30 + 10 + 40 = 80; the first three by ID would give 60. In the outer
    // join all four B rows stay, so the highest ROWNUM is 2 for G 1 and 4 for G 2; an inner join
    // would leave two rows and give 1 and 2.
    const Case cases[] = {
        {"SELECT COUNT(*)" + num + " WHERE ROWNUM <= 2", "2"},
        {"SELECT SUM(VALOR)" + num + " WHERE ROWNUM < 4", "80"},
        {"SELECT ID" + num + " WHERE ROWNUM <= 2 ORDER BY ID", "1;3"},
        {"SELECT ID" + num + " N WHERE ROWNUM < 3 ORDER BY N.ID DESC", "3;1"},
        {"SELECT ID" + num + " WHERE G = 2 AND ROWNUM = 1", "4"},
        {"SELECT ID" + num + " WHERE ROWNUM = 1 AND G = 2 ORDER BY VALOR", "4"},
        {"SELECT DISTINCT G" + num + " WHERE ROWNUM <= 2", "1"},
        {"SELECT * " + num + " WHERE ROWNUM <= 2 ORDER BY ID", "1|1|10;3|1|30"},
        {"SELECT ROWNUM, ID" + num + " ORDER BY ID", "2|1;4|2;1|3;3|4"},
        {"SELECT ROWNUM - 1 LINHA, ID" + num + " WHERE ID > 1", "0|3;1|4;2|2"},
        {"SELECT ROWNUM, ID" + num + " WHERE ROWNUM <= 2 ORDER BY ID DESC", "1|3;2|1"},
        {"SELECT G, MAX(ROWNUM) NUM" + num + " GROUP BY G ORDER BY G", "1|2;2|4"},
        {"SELECT G, COUNT(*)" + num + " WHERE ROWNUM <= 3 GROUP BY G HAVING COUNT(*) > 1", "1|2"},
        // in compound queries and subqueries
        {"SELECT ID" + num + " WHERE G = 1 AND ROWNUM = 1 UNION ALL SELECT ID" + num + " WHERE G = 2 AND ROWNUM = 1",
         "3;4"},
        {"SELECT (SELECT ID FROM TALVO_VEN.NUM N WHERE N.G = X.G AND ROWNUM = 1) FROM TALVO_VEN.NUM X WHERE X.ID = 2",
         "4"},
        {"SELECT X.ID FROM TALVO_VEN.NUM X WHERE X.ID IN (SELECT ID" + num + " WHERE ROWNUM <= 2 ORDER BY ID) "
         "ORDER BY X.ID",
         "1;3"},
        // top-N over an ordered subquery
        {"SELECT ID FROM (SELECT ID" + num + " ORDER BY VALOR DESC) WHERE ROWNUM <= 2", "4;3"},
        {"SELECT COUNT(*) FROM (SELECT ID" + num + " ORDER BY ID) WHERE ROWNUM <= 3", "3"},
        {"SELECT ID FROM TALVO_VEN.V_NUM WHERE ROWNUM <= 2 ORDER BY ID", "1;3"},
        {"SELECT G, MAX(ROWNUM) FROM TALVO_VEN.V_NUM V GROUP BY G ORDER BY G", "1|2;2|4"},
        // several tables, outer-joined too
        {"SELECT A.ID, B.ID FROM TALVO_VEN.NUM A, TALVO_VEN.NUM B WHERE A.ID = B.ID AND ROWNUM <= 2 ORDER BY A.ID",
         "1|1;3|3"},
        {"SELECT B.G, MAX(ROWNUM) NUM FROM TALVO_VEN.NUM A, TALVO_VEN.NUM B WHERE A.ID(+) = B.ID + 2 "
         "GROUP BY B.G ORDER BY B.G",
         "1|2;2|4"},
        {"SELECT * FROM TALVO_VEN.NUM A, TALVO_VEN.NUM B WHERE A.ID = B.ID AND ROWNUM = 1 ORDER BY A.ID", "3|1|30|3|1|30"},
        // ROWNUM counts only the rows that pass: a condition the first row fails passes none
        {"SELECT COUNT(*)" + num + " WHERE ROWNUM = 2", "0"},
        {"SELECT COUNT(*)" + num + " WHERE ROWNUM > 1", "0"},
        {"SELECT COUNT(*)" + num + " WHERE ROWNUM > 0", "4"},
        {"SELECT COUNT(*)" + num + " WHERE ROWNUM >= 1 AND ROWNUM <= 3 AND ROWNUM < 3", "2"},
        {"SELECT COUNT(*)" + num + " WHERE ROWNUM <= 2.5", "2"},
        {"SELECT COUNT(*)" + num + " WHERE ROWNUM < 2.5", "2"},
        {"SELECT COUNT(*)" + num + " WHERE ROWNUM <= 0", "0"},
    };
    for (const Case& c : cases)
        testing::Check(session, c);
    // The limit may also come from a bind: 3 lets rows 1 and 2 pass, and 0 lets none pass.
    for (const auto& [n, answer] : {std::pair{3, "2"}, std::pair{0, "0"}})
        EXPECT_EQ(testing::Rows(session, "SELECT COUNT(*)" + num + " WHERE ROWNUM < :N", {{"N", n}}), answer) << n;
}

TEST_F(Rownum, NumbersRowsInsideExpressions)
{
    // ROWNUM - 1 runs from 0 to 3 over the four rows, so the months start at the given date's own
    // and pass into the next year.
    EXPECT_EQ(testing::Rows(session,
                            "SELECT TO_CHAR(ADD_MONTHS(:DATA_AQUISICAO, (ROWNUM - 1)),'MM/YYYY') ANO "
                            "FROM TALVO_VEN.NUM",
                            {{"DATA_AQUISICAO", text::EncodeDate(2024, 11, 15)}}),
              "11/2024;12/2024;01/2025;02/2025");
}

TEST_F(Rownum, ConditionsOutsideTheSubsetAreRefusedByName)
{
    // Each case sits close to an accepted one: ROWNUM = 1 works with a literal but not with a
    // bind, AND works but OR does not, and the comma join with ORDER BY works but the JOIN form
    // does not.
    const Case cases[] = {
        {"SELECT ID FROM TALVO_VEN.NUM WHERE ROWNUM = :N", "ORA-03001"},
        {"SELECT ID FROM TALVO_VEN.NUM WHERE ROWNUM + 1 <= 2", "ORA-03001"},
        {"SELECT ID FROM TALVO_VEN.NUM WHERE ID = 1 OR ROWNUM <= 1", "ORA-03001"},
        {"SELECT A.ID FROM TALVO_VEN.NUM A JOIN TALVO_VEN.NUM B ON A.ID = B.ID WHERE ROWNUM <= 1 ORDER BY A.ID",
         "ORA-03001"},
    };
    for (const Case& c : cases)
        testing::Check(session, c);
}

}
}
