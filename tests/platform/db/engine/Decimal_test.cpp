// Money in the engine's NUMBER: each case's answer is Oracle's.

#include "EngineCases.h"
#include "platform/text/DateTime.h"

namespace platform::db::engine {
namespace {

using testing::Case;
using text::Variant;

// Many of these come out differently in binary doubles: there 0.1 + 0.2 is 0.30000000000000004 and
// 2000.00 - 1999.99 falls just below 0.01, so 'cabe' would turn into 'excede'.
TEST(Decimal, ArithmeticIsDecimal)
{
    Session session(":memory:");
    // CEIL and FLOOR magnify a tiny error into a whole unit: in doubles 0.1 * 3 * 10 lands just
    // above 3 and CEIL gives 4, while (0.7 + 0.1) * 10 lands just below 8 and FLOOR gives 7. MOD
    // keeps the sign of its first argument, and a zero divisor returns that argument, so MOD(5, 0)
    // is 5. The last case needs 0.3 - 0.1 - 0.2 to be exactly 0, as any residue would give a huge
    // quotient instead of the error. Nulls show as "-".
    const Case cases[] = {
        {"SELECT CASE WHEN 0.1 + 0.2 = 0.3 THEN 'igual' ELSE 'diferente' END FROM DUAL", "igual"},
        {"SELECT CASE WHEN 1.1 * 3 = 3.3 THEN 'igual' ELSE 'diferente' END FROM DUAL", "igual"},
        {"SELECT CASE WHEN 0.3 - 0.1 = 0.2 THEN 'igual' ELSE 'diferente' END FROM DUAL", "igual"},
        {"SELECT CASE WHEN 2000.00 - 1999.99 >= 0.01 THEN 'cabe' ELSE 'excede' END FROM DUAL", "cabe"},
        {"SELECT CASE WHEN 2000.00 - 1999.99 - 0.01 = 0 THEN 'zero' ELSE 'resto' END FROM DUAL", "zero"},
        {"SELECT 2000.00 - 1999.99, 1.9 * 21.45, 100 * 1.1 - 110 FROM DUAL", "0,01|40,755|0"},
        {"SELECT MOD(10000.22, 0.01), MOD(10000.22, 1), MOD(-7.5, 2), MOD(10, 3), MOD(5, 0) FROM DUAL",
         "0|0,22|-1,5|1|5"},
        {"SELECT FLOOR(10000.22 / 2 * 100) / 100, CEIL(0.1 * 3 * 10), FLOOR((0.7 + 0.1) * 10) FROM DUAL",
         "5000,11|3|8"},
        {"SELECT 2 + 3, 7 - 9, 6 * 7, 7 / 2, -2 * 3 + 10 / 4 - 1 FROM DUAL", "5|-2|42|3,5|-4,5"},
        {"SELECT (1 + 2) * 3, 1 + 2 * 3, 2 * (0.1 + 0.2) - 0.6, 10 - 2 - 3 FROM DUAL", "9|7|0|5"},
        {"SELECT NVL(NULL, 0.1) + 0.2, CASE WHEN 1 = 1 THEN 0.1 ELSE 0 END * 3, -(0.1 + 0.2) FROM DUAL", "0,3|0,3|-0,3"},
        {"SELECT NULL + 1, 2 * NULL FROM DUAL", "-|-"},
        {"SELECT 9999999999999.99 + 0.01, 0.000001 + 1234.567891, 99999999.999999 + 0.000001 FROM DUAL",
         "10000000000000|1234,567892|100000000"},
        {"SELECT -0.05 + 0.04, 1.005 + 2.675, 0.125 + 0.375, 123456.7 - 123456.69 FROM DUAL", "-0,01|3,68|0,5|0,01"},
        {"SELECT 1 / (0.3 - 0.1 - 0.2) FROM DUAL", "ORA-01476"},
    };
    for (const Case& c : cases)
        testing::Check(session, c);
}

TEST(Decimal, RoundingTiesAreDecimalTies)
{
    Session session(":memory:");
    // As a double 2.675 lies slightly below the tie and would round to 2.67; as a decimal it is a
    // tie and goes away from zero, to 2.68, or -2.68 when negative. Computed values must behave
    // like literals: 1.9 * 21.45 is exactly 40.755, so ROUND gives 40.76 and TRUNC 40.75.
    const Case cases[] = {
        {"SELECT ROUND(2.675, 2), ROUND(40.755, 2), ROUND(336.105, 2), ROUND(-2.675, 2) FROM DUAL",
         "2,68|40,76|336,11|-2,68"},
        {"SELECT ROUND(1.9 * 21.45, 2), TRUNC(1.9 * 21.45, 2), ROUND(0.1 * 3 + 0.005, 2) FROM DUAL", "40,76|40,75|0,31"},
        {"SELECT ROUND(4.35 * 100), TRUNC(1.1 * 3, 1), ROUND(10000.22 / 2, 2) FROM DUAL", "435|3,3|5000,11"},
        {"SELECT ROUND(1.9 * 21.45 * 1, 2), ROUND(2.675 * 1 + 0, 2), TRUNC(ROUND(1.005 * 1, 2) * 100) FROM DUAL",
         "40,76|2,68|101"},
    };
    for (const Case& c : cases)
        testing::Check(session, c);
}

// The installments of a total: n - 1 of FLOOR(x / n * 100) / 100 and the remainder in the last.
TEST(Decimal, SplitsAddUpToTheTotal)
{
    Session session(":memory:");
    session.ExecuteScript("CREATE TABLE TALVO_VEN.NOTA (ID NUMBER(6), VALOR_TOTAL NUMBER(12,2), PARCELAS NUMBER(2));\n"
                          "CREATE TABLE TALVO_VEN.TITULO (ID_NOTA NUMBER(6), PARCELA NUMBER(2), VALOR NUMBER(12,2));\n");
    // The total is text so that it enters the statement as a decimal literal without passing
    // through a double. The other two are the amounts as the engine shows them, with a decimal
    // comma and no trailing zeros.
    struct Split {
        const char* total;
        int parts;
        const char* installment;
        const char* last;
    };
    // 10000.22 / 3 is cut to 3333.40, and the last part is 10000.22 - 6666.80 = 3333.42. For 0.03
    // in two parts, 0.015 is cut to 0.01 and 0.02 remains.
    const Split splits[] = {{"10000.22", 2, "5000,11", "5000,11"}, {"10000.22", 3, "3333,4", "3333,42"},
                            {"1.14", 2, "0,57", "0,57"},           {"1.14", 3, "0,38", "0,38"},
                            {"0.03", 2, "0,01", "0,02"},           {"0.03", 3, "0,01", "0,01"}};
    int id = 0;
    for (const Split& s : splits) {
        ++id;
        const Binds note{{"ID", id}, {"N", s.parts}};
        session.Execute("INSERT INTO TALVO_VEN.NOTA VALUES (:ID, " + std::string(s.total) + ", :N)", note);
        session.Execute("INSERT INTO TALVO_VEN.TITULO SELECT ID, 1, FLOOR(VALOR_TOTAL / PARCELAS * 100) / 100 "
                        "FROM TALVO_VEN.NOTA WHERE ID = :ID",
                        {{"ID", id}});
        // Copies the first installment into the middle ones: none for two parts, only number 2 for
        // three.
        for (int p = 2; p < s.parts; ++p)
            session.Execute("INSERT INTO TALVO_VEN.TITULO SELECT ID_NOTA, :P, VALOR FROM TALVO_VEN.TITULO "
                            "WHERE ID_NOTA = :ID AND PARCELA = 1",
                            {{"ID", id}, {"P", p}});
        // Subtracts what has been inserted so far, so it must run after all the other installments
        // are in.
        session.Execute("INSERT INTO TALVO_VEN.TITULO SELECT N.ID, N.PARCELAS, N.VALOR_TOTAL - "
                        "(SELECT SUM(T.VALOR) FROM TALVO_VEN.TITULO T WHERE T.ID_NOTA = N.ID) "
                        "FROM TALVO_VEN.NOTA N WHERE N.ID = :ID",
                        {{"ID", id}});
        const std::string where = " FROM TALVO_VEN.TITULO WHERE ID_NOTA = " + std::to_string(id);
        // FLOOR never rounds up, so the remainder is at least as large as an installment. That is
        // why MIN gives the installment and MAX the last part.
        testing::Check(session, {"SELECT MIN(VALOR), MAX(VALOR)" + where + " AND PARCELA IN (1, " +
                                     std::to_string(s.parts) + ")",
                                 std::string(s.installment) + "|" + s.last});
        testing::Check(session, {"SELECT CASE WHEN N.VALOR_TOTAL = (SELECT SUM(VALOR)" + where +
                                     ") THEN 'igual' ELSE 'diferente' END FROM TALVO_VEN.NOTA N WHERE N.ID = " +
                                     std::to_string(id),
                                 "igual"});
    }
}

TEST(Decimal, ComparisonsAtTheCentAgree)
{
    Session session(":memory:");
    // A + B is 0.3 for rows 1 and 2, 2000 for row 3 and 0.8 for row 4. Rows 1 and 2 reach 0.3 from
    // different operands, so a binary residue in the first would keep them apart.
    session.ExecuteScript("CREATE TABLE TALVO_FIN.LANC (ID NUMBER(6), A NUMBER(12,2), B NUMBER(12,2));\n"
                          "INSERT INTO TALVO_FIN.LANC VALUES (1, 0.1, 0.2);\n"
                          "INSERT INTO TALVO_FIN.LANC VALUES (2, 0, 0.3);\n"
                          "INSERT INTO TALVO_FIN.LANC VALUES (3, 1999.99, 0.01);\n"
                          "INSERT INTO TALVO_FIN.LANC VALUES (4, 0.7, 0.1);\n");
    // Equality, BETWEEN, IN, DECODE, GROUP BY and DISTINCT must agree on which sums are equal,
    // hence three groups and a distinct count of 3. In the comparison with <, row 3 gives 0.01 <
    // 0.02 and is the only match.
    const Case cases[] = {
        {"SELECT DECODE(0.1 + 0.2, 0.3, 'igual', 'diferente') FROM DUAL", "igual"},
        {"SELECT ID FROM TALVO_FIN.LANC WHERE A + B = 0.3 ORDER BY ID", "1;2"},
        {"SELECT ID FROM TALVO_FIN.LANC WHERE A + B BETWEEN 0.3 AND 0.3 ORDER BY ID", "1;2"},
        {"SELECT ID FROM TALVO_FIN.LANC WHERE A + B IN (0.3, 2000, 0.8) ORDER BY ID", "1;2;3;4"},
        {"SELECT ID FROM TALVO_FIN.LANC WHERE 2000.00 - A < B + 0.01 ORDER BY ID", "3"},
        {"SELECT ID FROM TALVO_FIN.LANC WHERE (A + B) * 10 = 8 ORDER BY ID", "4"},
        {"SELECT A + B, COUNT(*) FROM TALVO_FIN.LANC GROUP BY A + B ORDER BY 1", "0,3|2;0,8|1;2000|1"},
        {"SELECT COUNT(DISTINCT A + B) FROM TALVO_FIN.LANC", "3"},
        {"SELECT DECODE(A + B, 0.3, 'igual', 'diferente') FROM TALVO_FIN.LANC WHERE ID = 1", "igual"},
    };
    for (const Case& c : cases)
        testing::Check(session, c);
}

TEST(Decimal, TotalsAreDecimal)
{
    Session session(":memory:");
    session.ExecuteScript("CREATE TABLE TALVO_FIN.PARC (G NUMBER(2), VALOR NUMBER(12,2));\n");
    // Puts five rows of 0.1 into each of groups 0 and 1. Added up as doubles, the ten would give
    // 0.9999999999999999 and not 1.
    for (int i = 0; i < 10; ++i)
        session.Execute("INSERT INTO TALVO_FIN.PARC VALUES (:G, 0.1)", {{"G", i % 2}});
    // Large amounts that nearly cancel: the group's total is 0.01, where a binary error would
    // show.
    session.ExecuteScript("INSERT INTO TALVO_FIN.PARC VALUES (2, 2000.00);\n"
                          "INSERT INTO TALVO_FIN.PARC VALUES (2, -1999.99);\n");
    // In the ROWS window the first frame holds only -1999.99 and the second both rows, giving
    // 0.01. SUM and AVG over no rows are null, not 0.
    const Case cases[] = {
        {"SELECT SUM(VALOR), AVG(VALOR) FROM TALVO_FIN.PARC WHERE G < 2", "1|0,1"},
        {"SELECT CASE WHEN SUM(VALOR) = 1 THEN 'igual' ELSE 'diferente' END FROM TALVO_FIN.PARC WHERE G < 2", "igual"},
        {"SELECT G, SUM(VALOR) FROM TALVO_FIN.PARC GROUP BY G ORDER BY G", "0|0,5;1|0,5;2|0,01"},
        {"SELECT G FROM TALVO_FIN.PARC GROUP BY G HAVING SUM(VALOR) = 0.01", "2"},
        {"SELECT DISTINCT SUM(VALOR) OVER (PARTITION BY G) FROM TALVO_FIN.PARC WHERE G < 2", "0,5"},
        {"SELECT SUM(VALOR) OVER (ORDER BY G, VALOR ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM TALVO_FIN.PARC "
         "WHERE G = 2",
         "-1999,99;0,01"},
        {"SELECT SUM(G), AVG(G), SUM(DISTINCT VALOR) FROM TALVO_FIN.PARC WHERE G < 2", "5|0,5|0,1"},
        {"SELECT SUM(VALOR), AVG(VALOR) FROM TALVO_FIN.PARC WHERE G > 5", "-|-"},
    };
    for (const Case& c : cases)
        testing::Check(session, c);
}

TEST(Decimal, LongSumsAndDatesWithTimes)
{
    Session session(":memory:");
    // Each pass adds a net 0.01, the even ones in two steps, so 249 passes after the first term
    // make 250 * 0.01 = 2.5 through a long chain of operators.
    std::string cents = "0.01";
    for (int i = 1; i < 250; ++i)
        cents += i % 2 ? " + 0.01" : " - 0.01 + 0.02";
    testing::Check(session, {"SELECT " + cents + " FROM DUAL", "2,5"});
    // a date's time is no decimal: date + days keeps it to the double
    session.Execute("CREATE TABLE TALVO_VEN.AGENDA (QUANDO DATE)");
    session.Execute("INSERT INTO TALVO_VEN.AGENDA VALUES (:D)", {{"D", text::EncodeDateTime(2024, 8, 15, 10, 0, 0)}});
    // 10:00 is 10/24 of a day, a fraction without a finite decimal form. Rounding the sum to
    // decimals would shift the time, so the comparison below is exact.
    const Variant later = session.Execute("SELECT QUANDO + 30 - 0.5 + 0.5 FROM TALVO_VEN.AGENDA").rows.at(0).at(0);
    EXPECT_EQ(later.AsFloat(), text::EncodeDateTime(2024, 9, 14, 10, 0, 0).Value());
}

TEST(Decimal, BlocksCompareAndAccumulateInDecimals)
{
    Session session(":memory:");
    // The block writes all four, and they are read back by position, so their order here matters.
    Binds binds{{"R", Variant::Null()}, {"S", Variant::Null()}, {"T", Variant::Null()}, {"P", Variant::Null()}};
    // The same rules inside PL/SQL: variables, IF conditions and a running total. Ten additions of
    // 0.1 must reach exactly 1 for :T to become 'igual'.
    session.ExecuteInOut("DECLARE\n"
                         "  v NUMBER := 0.1; w NUMBER := 0.2; total NUMBER := 0; saldo NUMBER;\n"
                         "BEGIN\n"
                         "  IF v + w = 0.3 THEN :R := 'igual'; ELSE :R := 'diferente'; END IF;\n"
                         "  saldo := 2000.00 - 1999.99;\n"
                         "  IF saldo >= 0.01 THEN :S := 'cabe'; ELSE :S := 'excede'; END IF;\n"
                         "  FOR i IN 1 .. 10 LOOP total := total + v; END LOOP;\n"
                         "  IF total = 1 THEN :T := 'igual'; ELSE :T := 'diferente'; END IF;\n"
                         "  :P := FLOOR(10000.22 / 2 * 100) / 100;\n"
                         "END;",
                         binds);
    EXPECT_EQ(binds[0].value.AsString(), "igual");
    EXPECT_EQ(binds[1].value.AsString(), "cabe");
    EXPECT_EQ(binds[2].value.AsString(), "igual");
    EXPECT_EQ(binds[3].value.AsString(), "5000,11");
}

}
}
