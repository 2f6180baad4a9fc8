/*
 * Runs analytic functions and LISTAGG on an in-memory session and compares each query's rows,
 * flattened to one string, with the expected text. A test creates and fills its own table, then
 * hands its cases one by one to the shared check. In the expected text a bar separates columns, a
 * semicolon separates rows, a hyphen stands for null, and a refused statement is given by its
 * error code alone. The cases are queries that change nothing, so their order does not matter.
 */
#include "EngineCases.h"

namespace platform::db::engine {
namespace {

using testing::Case;

TEST(Analytic, TotalsOverTheWholeResultAndPartitions)
{
    Session session(":memory:");
    // The client 'a' repeats in group 1, the value 30 repeats in group 2 and one client is NULL,
    // so a count that ignored DISTINCT or counted nulls would give another number.
    session.ExecuteScript("CREATE TABLE TALVO_VEN.VENDA (ID NUMBER(4), G NUMBER(4), VALOR NUMBER(10,2), "
                          "CLI VARCHAR2(5));\n"
                          "INSERT INTO TALVO_VEN.VENDA VALUES (1, 1, 10, 'a');\n"
                          "INSERT INTO TALVO_VEN.VENDA VALUES (2, 1, 20, 'a');\n"
                          "INSERT INTO TALVO_VEN.VENDA VALUES (3, 2, 30, 'b');\n"
                          "INSERT INTO TALVO_VEN.VENDA VALUES (4, 2, 40, NULL);\n"
                          "INSERT INTO TALVO_VEN.VENDA VALUES (5, 2, 30, 'c');\n");
    const std::string venda = " FROM TALVO_VEN.VENDA V ORDER BY ID";
    // With row 5 filtered out the groups sum to 30 and 70, so the outer total is 100 and the
    // shares are 0,3 and 0,7, shown with a decimal comma.
    const Case cases[] = {
        {"SELECT ID, COUNT(*) OVER ()" + venda, "1|5;2|5;3|5;4|5;5|5"},
        {"SELECT ID, COUNT(CLI) OVER (), COUNT(DISTINCT CLI) OVER ()" + venda, "1|4|3;2|4|3;3|4|3;4|4|3;5|4|3"},
        {"SELECT ID, COUNT(DISTINCT V.VALOR) OVER (PARTITION BY G), COUNT(DISTINCT CLI) OVER(PARTITION BY G)" + venda,
         "1|2|1;2|2|1;3|2|2;4|2|2;5|2|2"},
        {"SELECT ID, SUM(VALOR) OVER (PARTITION BY G), MAX(VALOR) OVER (), MIN(VALOR) OVER (PARTITION BY G)" + venda,
         "1|30|40|10;2|30|40|10;3|100|40|30;4|100|40|30;5|100|40|30"},
        {"SELECT ID, max(v.id) over() ultima" + venda, "1|5;2|5;3|5;4|5;5|5"},
        // nested over GROUP BY
        {"SELECT G, SUM(VALOR), SUM(SUM(VALOR)) OVER () FROM TALVO_VEN.VENDA GROUP BY G ORDER BY G", "1|30|130;2|100|130"},
        {"SELECT g, sum(v.valor) / sum(sum(v.valor)) over() FROM TALVO_VEN.VENDA v WHERE v.id < 5 GROUP BY g ORDER BY g",
         "1|0,3;2|0,7"},
        {"SELECT COUNT(DISTINCT CLI) FROM TALVO_VEN.VENDA", "3"},
        {"SELECT SUM(DISTINCT VALOR) OVER () FROM TALVO_VEN.VENDA", "ORA-03001"},
    };
    for (const Case& c : cases)
        testing::Check(session, c);
}

TEST(Analytic, ListAggJoinsTheGroupsValuesInOrderOnceEachWithDistinct)
{
    Session session(":memory:");
    // Group 1 is inserted as 30, 4, 30, which is neither sorted nor free of duplicates, so both
    // the ordering and DISTINCT show in the result.
    session.ExecuteScript("CREATE TABLE TALVO_VEN.ORDEM (G NUMBER(4), N NUMBER(6), R VARCHAR2(5));\n"
                          "INSERT INTO TALVO_VEN.ORDEM VALUES (1, 30, 'b');\n"
                          "INSERT INTO TALVO_VEN.ORDEM VALUES (1, 4, 'a');\n"
                          "INSERT INTO TALVO_VEN.ORDEM VALUES (1, 30, NULL);\n"
                          "INSERT INTO TALVO_VEN.ORDEM VALUES (2, 7, 'c');\n");
    // Ordering by a column other than the one joined is refused with ORA-03001. A filter that
    // leaves no rows still gives one row, holding null.
    const Case cases[] = {
        {"SELECT G, LISTAGG(DISTINCT N, ', ') WITHIN GROUP (ORDER BY N) FROM TALVO_VEN.ORDEM GROUP BY G ORDER BY G",
         "1|4, 30;2|7"},
        {"SELECT G, LISTAGG(N, '-') WITHIN GROUP (ORDER BY N) FROM TALVO_VEN.ORDEM GROUP BY G ORDER BY G", "1|4-30-30;2|7"},
        {"SELECT SUBSTR(LISTAGG(DISTINCT O.R, ',') WITHIN GROUP (ORDER BY O.R), 1, 3) FROM TALVO_VEN.ORDEM O", "a,b"},
        {"SELECT LISTAGG(R) FROM TALVO_VEN.ORDEM WHERE G = 2", "c"},
        {"SELECT LISTAGG(R, ',') WITHIN GROUP (ORDER BY N) FROM TALVO_VEN.ORDEM", "ORA-03001"},
        // ordered by NULL: the rows as they come
        {"SELECT LISTAGG(N, ',') WITHIN GROUP (ORDER BY NULL) FROM TALVO_VEN.ORDEM WHERE G = 1", "30,4,30"},
        {"SELECT LISTAGG(R, ',') FROM TALVO_VEN.ORDEM WHERE G = 3", "-"},
    };
    for (const Case& c : cases)
        testing::Check(session, c);
}

}
}
