/*
 * Checks DATE and TIMESTAMP literals and EXTRACT in queries: the values they give, the result type
 * and the error codes for malformed input. The fixture fills a small table with dates, and the
 * shared check runs each case and compares its rows or error code with one string. In that string
 * a bar separates columns, a semicolon separates rows and a hyphen stands for null. The tests just
 * read the table, so cases can be added in any order.
 */
#include "EngineCases.h"

#include "platform/db/engine/Format.h"

namespace platform::db::engine {
namespace {

using testing::Case;
using testing::Check;

class DateLiterals : public ::testing::Test {
protected:
    DateLiterals()
    {
        // The rows hold a date at midnight, one with a time of day and a NULL, so comparisons that
        // mishandle the time or the null pick other rows.
        session.Execute("CREATE TABLE TALVO_FIN.TITULO (ID NUMBER(10), VENCIMENTO DATE)");
        session.Execute("INSERT INTO TALVO_FIN.TITULO VALUES (1, DATE '2024-08-15')");
        session.Execute("INSERT INTO TALVO_FIN.TITULO VALUES (2, TIMESTAMP '2025-01-31 18:30:15')");
        session.Execute("INSERT INTO TALVO_FIN.TITULO VALUES (3, NULL)");
    }

    Session session{":memory:"};
};

TEST_F(DateLiterals, LiteralsAreDatesInComparisonsArithmeticAndTheResultType)
{
    // Row 2 falls on 31/01/2025 at 18:30:15, so it is not before DATE '2025-01-31' and equals it
    // only after TRUNC. The difference of 29 days comes from February of a leap year. Fractions of
    // a second are dropped, not rounded: 23:59:59.999 stays on the same day.
    const Case cases[] = {
        {"SELECT TO_CHAR(DATE '2024-02-29', 'DD/MM/YYYY HH24:MI:SS') FROM DUAL", "29/02/2024 00:00:00"},
        {"SELECT TO_CHAR(date '2024-2-9', 'DD/MM/YYYY') FROM DUAL", "09/02/2024"},
        {"SELECT TO_CHAR(DATE '2024-01-31' + 1, 'DD/MM/YYYY') FROM DUAL", "01/02/2024"},
        {"SELECT DATE '2024-03-01' - DATE '2024-02-01' FROM DUAL", "29"},
        {"SELECT TO_CHAR(TIMESTAMP '2024-08-15 07:05:09', 'DD/MM/YYYY HH24:MI:SS') FROM DUAL", "15/08/2024 07:05:09"},
        {"SELECT TO_CHAR(TIMESTAMP '2024-08-15 07:05', 'HH24:MI:SS') FROM DUAL", "07:05:00"},
        {"SELECT TO_CHAR(TIMESTAMP '2024-08-15', 'HH24:MI:SS') FROM DUAL", "00:00:00"},
        {"SELECT TO_CHAR(TIMESTAMP '2024-08-15 23:59:59.999', 'DD/MM HH24:MI:SS') FROM DUAL", "15/08 23:59:59"},
        {"SELECT ID FROM TALVO_FIN.TITULO WHERE VENCIMENTO < DATE '2025-01-31' ORDER BY ID", "1"},
        {"SELECT ID FROM TALVO_FIN.TITULO WHERE VENCIMENTO BETWEEN DATE '2024-08-15' AND DATE '2025-02-01' ORDER BY ID",
         "1;2"},
        {"SELECT ID FROM TALVO_FIN.TITULO WHERE TRUNC(VENCIMENTO) = DATE '2025-01-31'", "2"},
    };
    for (const Case& c : cases)
        Check(session, c);
    // The checks above compare text, so the column's type is looked at separately: a literal must
    // come back as a date, not as a string or a plain number.
    const Result r = session.Execute("SELECT DATE '2024-08-15' D FROM DUAL");
    EXPECT_EQ(r.columns.at(0).type, FieldType::Date);
    EXPECT_EQ(FormatDate(r.rows.at(0).at(0).AsFloat(), "DD/MM/YYYY"), "15/08/2024");
}

TEST_F(DateLiterals, ExtractReadsTheFieldsOfADate)
{
    // A NULL date gives NULL for each field. Three months after 30/11/2024 is the last day of
    // February, so the month is 2 and does not run over into March.
    const Case cases[] = {
        {"SELECT EXTRACT(YEAR FROM VENCIMENTO), EXTRACT(MONTH FROM VENCIMENTO), EXTRACT(DAY FROM VENCIMENTO) "
         "FROM TALVO_FIN.TITULO ORDER BY ID",
         "2024|8|15;2025|1|31;-|-|-"},
        {"SELECT extract(year from DATE '1999-12-31') + 1 FROM DUAL", "2000"},
        {"SELECT EXTRACT(MONTH FROM ADD_MONTHS(DATE '2024-11-30', 3)) FROM DUAL", "2"},
        {"SELECT ID FROM TALVO_FIN.TITULO WHERE EXTRACT(YEAR FROM VENCIMENTO) = :ANO", "2"},
        {"SELECT COUNT(*) FROM TALVO_FIN.TITULO T WHERE EXTRACT(DAY FROM T.VENCIMENTO) IN (SELECT 15 FROM DUAL)", "1"},
        {"SELECT EXTRACT(MONTH FROM VENCIMENTO) M, COUNT(*) FROM TALVO_FIN.TITULO "
         "WHERE VENCIMENTO IS NOT NULL GROUP BY EXTRACT(MONTH FROM VENCIMENTO) ORDER BY 1",
         "1|1;8|1"},
    };
    // ANO is passed to every case though one query uses it, so the session has to accept a bind
    // that the statement does not name.
    for (const Case& c : cases)
        Check(session, c, {{"ANO", text::Variant(2025)}});
}

TEST_F(DateLiterals, BadLiteralsAndFieldsRaiseOraclesCodes)
{
    // A literal of the wrong shape gives ORA-01861: another order of the parts, a time after DATE,
    // a leading blank, a T between date and time, or a fraction without seconds. When the shape is
    // right, the code tells which part is out of range: month 13 gives ORA-01843, day 32
    // ORA-01847, and 29 February of 2023, a day that month lacks, ORA-01839. EXTRACT refuses WEEK
    // and HOUR as unsupported, and reports a missing field, a missing FROM or a statement cut
    // short as a syntax error.
    const Case cases[] = {
        {"SELECT DATE '15/08/2024' FROM DUAL", "ORA-01861"},
        {"SELECT DATE '2024-08-15 10:00:00' FROM DUAL", "ORA-01861"},
        {"SELECT DATE '' FROM DUAL", "ORA-01861"},
        {"SELECT DATE ' 2024-08-15' FROM DUAL", "ORA-01861"},
        {"SELECT TIMESTAMP '2024-08-15T10:00:00' FROM DUAL", "ORA-01861"},
        {"SELECT DATE '2024-13-01' FROM DUAL", "ORA-01843"},
        {"SELECT DATE '2024-01-32' FROM DUAL", "ORA-01847"},
        {"SELECT DATE '2023-02-29' FROM DUAL", "ORA-01839"},
        {"SELECT DATE '0000-01-01' FROM DUAL", "ORA-01841"},
        {"SELECT TIMESTAMP '2024-08-15 24:00:00' FROM DUAL", "ORA-01850"},
        {"SELECT TIMESTAMP '2024-08-15 10:60' FROM DUAL", "ORA-01851"},
        {"SELECT TIMESTAMP '2024-08-15 10:00.5' FROM DUAL", "ORA-01861"},
        {"SELECT EXTRACT(WEEK FROM SYSDATE) FROM DUAL", "ORA-03001"},
        {"SELECT EXTRACT(HOUR FROM SYSDATE) FROM DUAL", "ORA-03001"},
        {"SELECT EXTRACT(YEAR SYSDATE) FROM DUAL", "ORA-00907"},
        {"SELECT EXTRACT(FROM SYSDATE) FROM DUAL", "ORA-00907"},
        {"SELECT EXTRACT(", "ORA-00907"},
        {"SELECT EXTRACT(YEAR FROM 'abc') FROM DUAL", "ORA-01858"},
    };
    for (const Case& c : cases)
        Check(session, c);
}

}
}
