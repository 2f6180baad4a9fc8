/*
 * Runs SQL in an in-memory session and checks the type that a result column reports together with
 * its value, for dates and for numbers. The fixture builds a one-row table and a view over it anew
 * for each test, so a test can change the clock or the data without touching the next one. Tests
 * walk tables that pair a statement with its expected text, error code or type, and stream the
 * statement into the failure message so that a broken case can be found.
 */
#include "platform/db/engine/Format.h"
#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

namespace platform::db::engine {
namespace {

using text::Variant;

class DateTypes : public ::testing::Test {
protected:
    DateTypes()
    {
        session.Execute("CREATE TABLE TALVO_VEN.NOTA (ID NUMBER(10), EMISSAO DATE, SAIDA DATE, VALOR NUMBER(12,2))");
        // The expected values below hang on this instant: 18:30 is past noon, so ROUND to the day
        // goes up to the 16th; the 15th is before the 16th, so ROUND to the month goes down;
        // August is in the second half of the year, so ROUND to the year gives 2025. SAIDA stays
        // null to feed the NVL cases and the null date.
        session.Execute("INSERT INTO TALVO_VEN.NOTA VALUES (1, TO_DATE('15/08/2024 18:30', 'DD/MM/YYYY HH24:MI'), "
                        "NULL, 10)");
        // DIA and VENCIMENTO are computed, so no column declaration gives their type; it has to
        // come from the expressions. 15/08 plus 30 days is 14/09.
        session.Execute("CREATE OR REPLACE VIEW TALVO_VEN.V_NOTA AS SELECT N.ID, TRUNC(N.EMISSAO) DIA, "
                        "N.EMISSAO + 30 VENCIMENTO, N.VALOR FROM TALVO_VEN.NOTA N");
    }

    // The first column of the query: its type and its value as Oracle's default format shows it.
    std::string Shown(const std::string& sql)
    {
        // at() throws on an empty result, which fails the test instead of reading past the end.
        const Result r = session.Execute(sql);
        const Variant& v = r.rows.at(0).at(0);
        // The prefix puts the type into the compared text: a date column reported as a number
        // cannot match a plain date, and the last two cases require the prefix.
        if (r.columns.at(0).type != FieldType::Date)
            return "not a date: " + (v.IsNull() ? std::string("<null>") : v.AsString());
        return v.IsNull() ? "<null>" : FormatDate(v.AsFloat(), "DD/MM/YYYY HH24:MI");
    }

    Session session{":memory:"};
};

TEST_F(DateTypes, DateExpressionsKeepTheDateType)
{
    const std::string from = " FROM TALVO_VEN.NOTA";
    // EMISSAO - 15.5 goes back 15 days to 31/07 18:30 and another 12 hours to 06:30. ROUND(EMISSAO
    // + 1, 'MM') starts from the 16th and so moves on to September. Date minus date is a number,
    // as in the case that gives 3, but adding a date to that number makes a date again.
    const std::pair<std::string, const char*> cases[] = {
        {"SELECT EMISSAO" + from, "15/08/2024 18:30"},
        {"SELECT TRUNC(EMISSAO)" + from, "15/08/2024 00:00"},
        {"SELECT TRUNC(NOTA.EMISSAO, 'MM') D" + from, "01/08/2024 00:00"},
        {"SELECT ROUND(EMISSAO) D" + from, "16/08/2024 00:00"},
        {"SELECT ROUND(EMISSAO, 'MM') D" + from, "01/08/2024 00:00"},
        {"SELECT ROUND(EMISSAO + 1, 'MM') D" + from, "01/09/2024 00:00"},
        {"SELECT ROUND(EMISSAO, 'YYYY') D" + from, "01/01/2025 00:00"},
        {"SELECT EMISSAO + 1 D" + from, "16/08/2024 18:30"},
        {"SELECT EMISSAO - 15.5 D" + from, "31/07/2024 06:30"},
        {"SELECT 1 + TRUNC(EMISSAO) D" + from, "16/08/2024 00:00"},
        {"SELECT GREATEST(EMISSAO, TO_DATE('01/01/2024')) D" + from, "15/08/2024 18:30"},
        {"SELECT LEAST(EMISSAO, TO_DATE('01/01/2024')) D" + from, "01/01/2024 00:00"},
        {"SELECT NVL(SAIDA, EMISSAO) D" + from, "15/08/2024 18:30"},
        {"SELECT NVL(SAIDA, SYSDATE - SYSDATE + EMISSAO) D" + from, "15/08/2024 18:30"},
        {"SELECT NVL(SAIDA, CURRENT_TIMESTAMP - CURRENT_TIMESTAMP + EMISSAO) D" + from, "15/08/2024 18:30"},
        {"SELECT NVL(SAIDA, CURRENT_DATE - CURRENT_DATE + EMISSAO) D" + from, "15/08/2024 18:30"},
        {"SELECT DECODE(ID, 1, EMISSAO, SAIDA) D" + from, "15/08/2024 18:30"},
        {"SELECT CASE WHEN ID = 1 THEN EMISSAO END D" + from, "15/08/2024 18:30"},
        {"SELECT MAX(TRUNC(EMISSAO)) D" + from, "15/08/2024 00:00"},
        {"SELECT X.D FROM (SELECT TRUNC(EMISSAO) + 2 D" + from + ") X", "17/08/2024 00:00"},
        {"SELECT * FROM (SELECT TRUNC(EMISSAO) D" + from + ")", "15/08/2024 00:00"},
        {"SELECT (SELECT MIN(EMISSAO)" + from + ") D FROM DUAL", "15/08/2024 18:30"},
        {"SELECT DIA FROM TALVO_VEN.V_NOTA", "15/08/2024 00:00"},
        {"SELECT V.VENCIMENTO FROM TALVO_VEN.V_NOTA V", "14/09/2024 18:30"},
        {"SELECT SAIDA" + from, "<null>"},
        {"SELECT TRUNC(EMISSAO) - TRUNC(EMISSAO - 3) D" + from, "not a date: 3"},
        {"SELECT ID" + from, "not a date: 1"},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(Shown(sql), expected) << sql;
}

// A clock that moves a second each time it is read: SYSDATE is read once per statement, so every
// SYSDATE of one statement is the same instant, and the next statement reads a later one.
TEST_F(DateTypes, SysdateIsOneInstantPerStatement)
{
    struct TickingClock : text::Clock {
        mutable text::DateTime now = text::EncodeDateTime(2024, 8, 15, 18, 30, 0);
        text::DateTime Now() const override
        {
            // Dates count in days, so 1.0 / 86400 is one second. The first read returns 18:30:01.
            now += 1.0 / 86400;
            return now;
        }
    } clock;
    session.SetServerClock(&clock);
    // Two reads within a statement would differ by at least a second, so the difference must be
    // exactly 0. The last query spreads SYSDATE over aggregates and a subquery.
    const std::string same[] = {
        "SELECT SYSDATE - SYSDATE FROM DUAL",
        "SELECT CURRENT_TIMESTAMP - SYSTIMESTAMP FROM DUAL",
        "SELECT MAX(SYSDATE) - MIN(SYSDATE) FROM TALVO_VEN.NOTA, (SELECT SYSDATE D FROM DUAL)",
    };
    for (const std::string& sql : same)
        EXPECT_EQ(session.Execute(sql).rows.at(0).at(0).AsFloat(), 0.0) << sql;
    const double first = session.Execute("SELECT SYSDATE FROM DUAL").rows.at(0).at(0).AsFloat();
    const double second = session.Execute("SELECT SYSDATE FROM DUAL").rows.at(0).at(0).AsFloat();
    EXPECT_GT(second, first);
}

TEST_F(DateTypes, ImpossibleDatesRaiseOraclesCodes)
{
    // Dates without a format are read day first, so '10/13/2024' fails on month 13. The INSERT has
    // no TO_DATE: the text is converted on its way into the DATE column, and must fail with the
    // same code.
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT TO_DATE('31/02/2024') FROM DUAL", "ORA-01839"},
        {"SELECT TO_DATE('29/02/2023') FROM DUAL", "ORA-01839"},
        {"SELECT TO_DATE('00/01/2024') FROM DUAL", "ORA-01847"},
        {"SELECT TO_DATE('10/13/2024') FROM DUAL", "ORA-01843"},
        {"SELECT TO_DATE('10/10/2024 25:00', 'DD/MM/YYYY HH24:MI') FROM DUAL", "ORA-01850"},
        {"INSERT INTO TALVO_VEN.NOTA (ID, EMISSAO) VALUES (2, '31/04/2024')", "ORA-01839"},
    };
    for (const auto& [sql, code] : cases) {
        try {
            session.Execute(sql);
            // Reached only when the statement succeeds. ADD_FAILURE does not stop the test, so the
            // other cases still run.
            ADD_FAILURE() << sql << " did not fail";
        } catch (const OracleError& e) {
            EXPECT_EQ(e.Code(), code) << sql << ": " << e.what();
        }
    }
}


// A number expression is a NUMBER with decimals even when the first row holds a whole value: a
// later row's cents are not cut.
TEST_F(DateTypes, RoundedToDecimalsIsAFloatColumnWhateverTheFirstValue)
{
    const std::string from = " FROM TALVO_VEN.NOTA";
    struct Case {
        std::string sql;
        FieldType type;
        double value;
    };
    const Case cases[] = {
        {"SELECT ROUND(VALOR * 3, 2) V" + from, FieldType::Float, 30},
        {"SELECT SUM(ROUND(VALOR * 3, 2)) V" + from, FieldType::Float, 30},
        {"SELECT SUM(ROUND(VALOR * 3, 2)) OVER (PARTITION BY ID) V" + from, FieldType::Float, 30},
        {"SELECT SUM(ROUND(VALOR * 3, 2)) OVER () V" + from, FieldType::Float, 30},
        {"SELECT ROUND(VALOR * 3) V" + from, FieldType::Float, 30},
        {"SELECT SUM(ID * 3) OVER () V" + from, FieldType::Float, 3},
        {"SELECT ROUND(12, 2) V FROM DUAL", FieldType::Float, 12},
        {"SELECT COUNT(*) V" + from, FieldType::Float, 1},
    };
    for (const auto& c : cases) {
        const Result r = session.Execute(c.sql);
        // The type needs its own check, because a value of 30 looks the same from a whole-number
        // column.
        EXPECT_EQ(r.columns.at(0).type, c.type) << c.sql;
        EXPECT_DOUBLE_EQ(r.rows.at(0).at(0).AsFloat(), c.value) << c.sql;
    }
}

// A result without rows gives no value to type by: the text types its numbers.
TEST_F(DateTypes, NumberExpressionsAreNumbersAlsoWithoutRows)
{
    // WHERE 1 = 0 drops the only row, and GROUP BY is what keeps the result empty: without it the
    // aggregates would still return one row, with a COUNT of 0.
    const Result r = session.Execute("SELECT 0 TOTAL, -1 MENOS, COUNT(*) N, SUM(ID) S, AVG(VALOR) M, VALOR * 2 P, "
                                     "VALOR / 3 Q, (SYSDATE - EMISSAO) * 24 HORAS, ID || 'x' T, EMISSAO + 1 D "
                                     "FROM TALVO_VEN.NOTA WHERE 1 = 0 GROUP BY ID, VALOR, EMISSAO");
    ASSERT_TRUE(r.rows.empty());
    const FieldType expected[] = {FieldType::Float, FieldType::Float, FieldType::Float, FieldType::Float,
                                  FieldType::Float, FieldType::Float, FieldType::Float, FieldType::Float,
                                  FieldType::Text,  FieldType::Date};
    // Must stop the test on a mismatch, since the loop indexes expected by the result's column
    // number.
    ASSERT_EQ(r.columns.size(), std::size(expected));
    for (std::size_t c = 0; c < r.columns.size(); ++c)
        EXPECT_EQ(r.columns[c].type, expected[c]) << r.columns[c].name;
}

}
}
