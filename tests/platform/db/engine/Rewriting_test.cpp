/*
 * Runs Oracle-dialect SQL through a Session and checks what comes back: rows, error codes, column
 * headings and, for very long or deeply nested statements, processor time. Most tests use a small
 * in-memory table and reduce a statement to one string, either the first column of its rows run
 * together or the code of the OracleError it raised. The lock tests open one database file from
 * two sessions, and one scale test inspects the token ranges of StatementBlocks directly. Within a
 * test the statements share one database, so later expectations often depend on earlier inserts,
 * updates, sequence draws and rollbacks.
 */
#include "platform/db/engine/QueryBlocks.h"
#include "platform/db/engine/Rewriter.h"
#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

namespace platform::db::engine {
namespace {

using text::Variant;

// GoogleTest builds a new fixture for each test, so each one starts from its own in-memory
// database with the same five rows. Tests may therefore change the table freely without affecting
// one another.
class Rewriting : public ::testing::Test {
protected:
    Rewriting()
    {
        session.Execute("CREATE TABLE TALVO_VEN.ITEM (ID NUMBER(6) PRIMARY KEY, NOME VARCHAR2(20), DATA DATE)");
        // Gives the rows (1, n1) to (5, n5), with DATA left NULL. The binds have empty names and
        // are matched to :1 and :2 by their position.
        for (int i = 1; i <= 5; ++i)
            session.Execute("INSERT INTO TALVO_VEN.ITEM (ID, NOME) VALUES (:1, :2)", {{"", i}, {"", "n" + std::to_string(i)}});
    }

    // Joins the first column of all rows without a separator, so "23" stands for the two rows 2
    // and 3, and an empty string for no rows. A NULL shows as "-". The result depends on row
    // order, and an OracleError passes through to the caller.
    std::string Ids(const std::string& sql, const Binds& binds = {})
    {
        std::string out;
        for (const auto& row : session.Execute(sql, binds).rows)
            out += row[0].IsNull() ? "-" : row[0].AsString();
        return out;
    }

    // A statement that succeeds keeps its effect on the table and yields "none", so a test that
    // expects an error also fails when the statement is wrongly accepted.
    std::string Code(const std::string& sql)
    {
        try {
            session.Execute(sql);
        } catch (const OracleError& e) {
            return e.Code();
        }
        return "none";
    }

    Session session{":memory:"};
};

TEST_F(Rewriting, RownumLimitsOrNumbersRows)
{
    EXPECT_EQ(Ids("SELECT ID FROM TALVO_VEN.ITEM WHERE ROWNUM = 1"), "1");
    // ROWNUM counts rows that have passed the other conditions: ID > 1 leaves 2 to 5, and the
    // first two of them are 2 and 3.
    EXPECT_EQ(Ids("SELECT ID FROM TALVO_VEN.ITEM WHERE ID > 1 AND ROWNUM <= 2"), "23");
    EXPECT_EQ(Ids("SELECT ID FROM TALVO_VEN.ITEM WHERE ROWNUM < :N", {{"N", 3}}), "12");
    // The limit may be computed from binds, with fractions kept until the product is taken: 1.5 *
    // 2 = 3 rows, counted after ID 1 is dropped. Cutting 1.5 to 1 first would give only two rows.
    EXPECT_EQ(Ids("SELECT ID FROM TALVO_VEN.ITEM WHERE ID > 1 AND ROWNUM <= :N * :M", {{"N", 1.5}, {"M", 2}}), "234");
    // The limit is 2 * 2 - 1 = 3. The condition that follows it must not be absorbed into the
    // limit expression.
    EXPECT_EQ(Ids("SELECT ID FROM TALVO_VEN.ITEM WHERE ROWNUM <= :N * 2 - 1 AND ID < 5", {{"N", 2}}), "123");
    EXPECT_EQ(Ids("SELECT ID FROM TALVO_VEN.ITEM WHERE ROWNUM <= :N * :M", {{"N", 0}, {"M", 2}}), "");
    // The inner query sorts before the outer one limits, so this picks the two highest ids.
    // Limiting first would give 21.
    EXPECT_EQ(Ids("SELECT * FROM (SELECT ID FROM TALVO_VEN.ITEM ORDER BY ID DESC) WHERE ROWNUM <= 2"), "54");
    // In the select list ROWNUM numbers the rows, here 1 and 2, and takes part in arithmetic: 0
    // and 1.
    EXPECT_EQ(Ids("SELECT ROWNUM - 1 FROM TALVO_VEN.ITEM WHERE ID <= 2"), "01");
    // No row can satisfy this: the first candidate would be number 1 and is rejected, so the next
    // candidate is number 1 again.
    EXPECT_EQ(Ids("SELECT ID FROM TALVO_VEN.ITEM WHERE ROWNUM = 2"), "");
}

TEST_F(Rewriting, OracleTextRulesHold)
{
    // Oracle treats empty text as NULL, and a comparison with NULL is never true.
    EXPECT_EQ(Ids("SELECT ID FROM TALVO_VEN.ITEM WHERE NOME = :N", {{"N", ""}}), "");
    session.Execute("UPDATE TALVO_VEN.ITEM SET NOME = '' WHERE ID = 1");
    EXPECT_EQ(Ids("SELECT ID FROM TALVO_VEN.ITEM WHERE NOME IS NULL"), "1");
    // The doubled quote belongs to the literal, and the condition after the dashes must stay
    // without effect, or row 3 would be found as well.
    EXPECT_EQ(Ids("SELECT ID FROM TALVO_VEN.ITEM WHERE NOME = 'it''s' OR ID = 2 -- a comment: ID = 3\n"), "2");
    // A colon inside a comment must not create a bind, since no value is supplied for it.
    EXPECT_EQ(Ids("SELECT ID FROM TALVO_VEN.ITEM WHERE ID = 3 /* :NOT_A_BIND */"), "3");
    // The window count does not collapse the rows: both remaining rows carry the total 2.
    EXPECT_EQ(Ids("SELECT COUNT(*) OVER () FROM TALVO_VEN.ITEM WHERE ID < 3"), "22");
    EXPECT_EQ(Ids("SELECT ID FROM TALVO_VEN.ITEM MINUS SELECT ID FROM TALVO_VEN.ITEM WHERE ID > 1"), "1");
    // An unknown name in double quotes has to be an error. SQLite can fall back to reading such a
    // name as a text constant, which would leave the rows silently unsorted.
    EXPECT_EQ(Code("SELECT ID FROM TALVO_VEN.ITEM ORDER BY \"NOPE\""), "ORA-00904");
    EXPECT_EQ(Code("MERGE INTO TALVO_VEN.ITEM USING DUAL ON (1 = 1) WHEN MATCHED THEN UPDATE SET NOME = 'x'"), "ORA-03001");
    EXPECT_EQ(Code("SELECT FROM"), "ORA-00900");
    // Parentheses and a unary minus leave no doubt about grouping, so these operands are accepted,
    // unlike the unparenthesised mixtures below.
    EXPECT_EQ(Ids("SELECT 'n' || (1 + 2) || -ID || 'x' FROM TALVO_VEN.ITEM WHERE ID = 1"), "n3-1x");
    // SQLite binds || more tightly than + and *, while Oracle does not, so the same text could
    // give different values. Such a mixture is refused instead of being run with the other
    // grouping.
    EXPECT_EQ(Code("SELECT 1 + 2 || 'a' FROM DUAL"), "ORA-03001");
    EXPECT_EQ(Code("SELECT 'a' || 2 * 3 FROM DUAL"), "ORA-03001");
    EXPECT_EQ(Code("SELECT 'open FROM DUAL"), "ORA-01756");
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.ITEM (ID) VALUES (1)"), "ORA-00001");
    EXPECT_EQ(Code("SELECT NOPE FROM TALVO_VEN.ITEM"), "ORA-00904");
}

// In Oracle NULL || 'b' is 'b', while SQLite makes the whole concatenation NULL. The Oracle
// reading has to hold wherever an expression may stand, including inside CASE branches, function
// arguments, subqueries, IN lists and sort keys.
TEST_F(Rewriting, ConcatenationReadsNullAsEmptyAtEveryDepth)
{
    struct Case {
        std::string sql;
        std::string expected;  // the first column of each row, "-" for NULL
    };
    const std::string item = " FROM TALVO_VEN.ITEM WHERE ID = 1";
    // In the first ORDER BY case row 2 sorts by 'a' and rows 1 and 3 by 'b', giving 213; a NULL
    // key would break that rule unnoticed in a plain select. The last case guards the other side:
    // two NULLs joined stay NULL, shown as "-", and do not become empty text.
    const Case cases[] = {
        {"SELECT NULL || 'b' FROM DUAL", "b"},
        {"SELECT CASE WHEN 1 = 1 THEN NULL || 'b' END FROM DUAL", "b"},
        {"SELECT CASE WHEN NULL || 'b' = 'b' THEN 'sim' ELSE 'nao' END FROM DUAL", "sim"},
        {"SELECT CASE 1 WHEN 2 THEN 'x' ELSE NOME || NULL END" + item, "n1"},
        {"SELECT CASE 'b' WHEN NULL || 'b' THEN 'sim' END FROM DUAL", "sim"},
        {"SELECT CASE WHEN 1 = 1 THEN CASE WHEN 2 = 2 THEN NULL || 'c' END END FROM DUAL", "c"},
        {"SELECT CASE WHEN 1 = 1 THEN 'a' END || NULL || CASE WHEN 1 = 1 THEN NULL || 'b' END FROM DUAL", "ab"},
        {"SELECT UPPER(CASE WHEN 1 = 1 THEN NULL || 'b' END) FROM DUAL", "B"},
        {"SELECT LENGTH(NULL || 'abc') FROM DUAL", "3"},
        {"SELECT (SELECT NULL || NOME" + item + ") FROM DUAL", "n1"},
        {"SELECT (SELECT CASE WHEN ID = 1 THEN NULL || NOME END" + item + ") FROM DUAL", "n1"},
        {"SELECT DECODE(1, 1, NULL || 'b', 'x') FROM DUAL", "b"},
        {"SELECT DECODE(NULL || 'b', 'b', 'sim', 'nao') FROM DUAL", "sim"},
        {"SELECT NVL(NULL || 'b', 'x') FROM DUAL", "b"},
        {"SELECT NVL(NULL, CASE WHEN 1 = 1 THEN NULL || 'b' END) FROM DUAL", "b"},
        {"SELECT ID FROM TALVO_VEN.ITEM WHERE NULL || NOME = 'n2'", "2"},
        {"SELECT ID FROM TALVO_VEN.ITEM WHERE CASE WHEN ID > 3 THEN NULL || NOME END = 'n4'", "4"},
        {"SELECT ID FROM TALVO_VEN.ITEM WHERE NOME IN (NULL || 'n3', 'n5' || NULL)", "35"},
        {"SELECT ID FROM TALVO_VEN.ITEM WHERE ID < 4 ORDER BY CASE WHEN ID = 2 THEN NULL || 'a' ELSE 'b' || NULL END, ID",
         "213"},
        {"SELECT ID FROM TALVO_VEN.ITEM WHERE ID < 4 ORDER BY NULL || NOME DESC", "321"},
        {"SELECT NULL || NULL FROM DUAL", "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ids(c.sql), c.expected) << c.sql;
}

TEST_F(Rewriting, TextIntoNumberAndDateColumnsIsConverted)
{
    // Both values are bound as text. The number column must store the number 12, which the query
    // below finds by ID = 12, and the date is read as day/month/year.
    session.Execute("INSERT INTO TALVO_VEN.ITEM (ID, DATA) VALUES (:ID, :DATA)", {{"ID", "12"}, {"DATA", "31/01/2024"}});
    const Result r = session.Execute("SELECT ID, DATA, DATA - 1 ONTEM FROM TALVO_VEN.ITEM WHERE ID = 12");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][1].Type(), text::VarType::DateTime);
    EXPECT_EQ(r.rows[0][1].AsDateTime(), text::EncodeDate(2024, 1, 31));
    // Subtracting 1 from a date moves it back one day. The result is compared as a plain number
    // with the value of 30 January.
    EXPECT_EQ(r.rows[0][2].AsFloat(), text::EncodeDate(2024, 1, 30).Value());
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.ITEM (ID) VALUES ('1,5x')"), "ORA-01722");
    // The text has the form of a date but names a day that February lacks, which has its own code,
    // distinct from the one for text that is no date at all.
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.ITEM (ID, DATA) VALUES (13, '31/02/2024')"), "ORA-01839");
}

// When one side of a comparison is a number or date column, text on the other side is converted to
// that type, with a decimal comma accepted in numbers. Comparing as text would give wrong rows:
// '3' sorts after '12,5', although 3 is less than 12.5.
TEST_F(Rewriting, TextComparedWithNumberAndDateColumnsIsConverted)
{
    // The three rows hold 12.5, 3 and 1234.5. Row 3 has no date, so it never satisfies a condition
    // on DATA, negated or not.
    session.Execute("CREATE TABLE TALVO_VEN.PRECO (ID NUMBER(6), VALOR NUMBER(12,2), DATA DATE)");
    session.Execute("INSERT INTO TALVO_VEN.PRECO (ID, VALOR, DATA) VALUES (1, 12.5, '31/01/2024')");
    session.Execute("INSERT INTO TALVO_VEN.PRECO (ID, VALOR, DATA) VALUES (2, 3, '01/02/2024')");
    session.Execute("INSERT INTO TALVO_VEN.PRECO (ID, VALOR) VALUES (3, 1234.5)");
    struct Case {
        std::string sql;
        Binds binds;
        std::string expected;  // the ids found, or the error code
    };
    const std::string from = "SELECT ID FROM TALVO_VEN.PRECO WHERE ";
    // VALOR >= '12,5' must find rows 1 and 3 but not 2, which a text comparison would include.
    // TRUNC(VALOR) keeps its number type, so 12.5 matches '12'. NOME is text, so NOME = '2' stays
    // a text comparison that finds nothing and raises nothing. One unreadable item in a list or
    // range fails the statement, even beside readable ones. A qualifier that names no table in the
    // query, as in P.VALOR without an alias P, gives ORA-00904.
    const Case cases[] = {
        {from + "VALOR = '12,5'", {}, "1"},
        {from + "VALOR = :V", {{"V", "12,5"}}, "1"},
        {from + "VALOR = :V", {{"V", 12.5}}, "1"},
        {from + "'3' = VALOR", {}, "2"},
        {from + "VALOR >= '12,5' ORDER BY ID", {}, "13"},
        {from + "(VALOR < '100' AND ID <> '1')", {}, "2"},
        {from + "DATA = '31/01/2024'", {}, "1"},
        {from + "DATA > :D", {{"D", "31/01/2024"}}, "2"},
        {from + "DATA = :D", {{"D", text::EncodeDate(2024, 2, 1)}}, "2"},
        {from + "TALVO_VEN.PRECO.VALOR = '3'", {}, "2"},
        {"SELECT P.ID FROM TALVO_VEN.PRECO P WHERE p.DATA < '01/02/2024'", {}, "1"},
        {"SELECT P.ID FROM TALVO_VEN.ITEM I JOIN TALVO_VEN.PRECO P ON P.ID = I.ID AND P.VALOR = '12,5'", {}, "1"},
        {"SELECT ID FROM TALVO_VEN.ITEM I WHERE EXISTS (SELECT 1 FROM TALVO_VEN.PRECO P WHERE P.ID = I.ID AND "
         "DATA = '01/02/2024')",
         {},
         "2"},
        {"SELECT CASE WHEN VALOR = '12,5' THEN 'sim' END FROM TALVO_VEN.PRECO WHERE ID = 1", {}, "sim"},
        {"SELECT ID FROM TALVO_VEN.PRECO WHERE ID = 2 UNION SELECT ID FROM TALVO_VEN.PRECO WHERE VALOR = '12,5'", {}, "12"},
        {"SELECT ID FROM TALVO_VEN.ITEM WHERE NOME = '2'", {}, ""},
        {from + "VALOR = 'doze'", {}, "ORA-01722"},
        {from + "VALOR = :V", {{"V", "12.5x"}}, "ORA-01722"},
        {from + "DATA = 'ontem'", {}, "ORA-01858"},
        {from + "VALOR IN ('12,5', '3') ORDER BY ID", {}, "12"},
        {from + "VALOR IN (:A, :B) ORDER BY ID", {{"A", "1234,5"}, {"B", "3"}}, "23"},
        {from + "VALOR NOT IN ('12,5', 3)", {}, "3"},
        {from + "(VALOR IN (NVL(NULL, 3), '1234,5')) ORDER BY ID", {}, "23"},
        {from + "ID = 1 AND NOT VALOR IN ('3')", {}, "1"},
        {from + "DATA IN ('31/01/2024', :D) ORDER BY ID", {{"D", "01/02/2024"}}, "12"},
        {from + "P.VALOR IN ('3')", {}, "ORA-00904"},
        {"SELECT P.ID FROM TALVO_VEN.PRECO P WHERE P.VALOR IN ('3', '12,5') ORDER BY P.ID", {}, "12"},
        {"SELECT P.ID FROM TALVO_VEN.PRECO P WHERE TRUNC(P.VALOR) IN ('3', '12') ORDER BY P.ID", {}, "12"},
        {from + "TRUNC(VALOR) = '1234'", {}, "3"},
        {from + "TRUNC(DATA) = '01/02/2024'", {}, "2"},
        {from + "TRUNC(VALOR) IN ('doze')", {}, "ORA-01722"},
        {"SELECT ID FROM TALVO_VEN.ITEM WHERE ID IN (SELECT ID FROM TALVO_VEN.PRECO WHERE VALOR IN ('3'))", {}, "2"},
        {"SELECT CASE WHEN VALOR IN ('12,5') THEN 'sim' END FROM TALVO_VEN.PRECO WHERE ID = 1", {}, "sim"},
        {from + "VALOR BETWEEN '3' AND '12,5' ORDER BY ID", {}, "12"},
        {from + "VALOR BETWEEN :A AND :B ORDER BY ID", {{"A", "12,5"}, {"B", "1234,5"}}, "13"},
        {from + "VALOR NOT BETWEEN '3' AND '12,5'", {}, "3"},
        {from + "VALOR BETWEEN NVL(NULL, 4) AND '12,5'", {}, "1"},
        {from + "DATA BETWEEN '01/01/2024' AND '31/01/2024'", {}, "1"},
        {from + "DATA BETWEEN :A AND :B AND ID > '1'", {{"A", "01/02/2024"}, {"B", "29/02/2024"}}, "2"},
        {"SELECT ID FROM TALVO_VEN.ITEM WHERE NOME BETWEEN 'n2' AND 'n3' ORDER BY ID", {}, "23"},
        {"SELECT ID FROM TALVO_VEN.ITEM WHERE NOME IN ('n2', 'n4') ORDER BY ID", {}, "24"},
        {from + "VALOR IN ('3', 'tres')", {}, "ORA-01722"},
        {from + "VALOR NOT IN (:V)", {{"V", "12.5x"}}, "ORA-01722"},
        {from + "VALOR BETWEEN 'um' AND '3'", {}, "ORA-01722"},
        {from + "VALOR BETWEEN '1' AND 'tres'", {}, "ORA-01722"},
        {from + "DATA IN ('31/01/2024', 'ontem')", {}, "ORA-01858"},
        {from + "DATA NOT BETWEEN '01/01/2024' AND '31/02/2024'", {}, "ORA-01839"},
        {"SELECT '12,5' * 2 FROM DUAL", {}, "25"},
        {"SELECT :X - 1 FROM DUAL", {{"X", "3"}}, "2"},
        {"SELECT 'n3x1' - 1 FROM DUAL", {}, "ORA-01722"},
        {"SELECT 2 * :X FROM DUAL", {{"X", "dois"}}, "ORA-01722"},
    };
    // Ids and error codes land in the same string, so one expected value covers both outcomes, and
    // an unexpected error is reported as its code without stopping the remaining cases.
    for (const Case& c : cases) {
        std::string got;
        try {
            got = Ids(c.sql, c.binds);
        } catch (const OracleError& e) {
            got = e.Code();
        }
        EXPECT_EQ(got, c.expected) << c.sql;
    }
    // Conversion applies to the assigned value and to the condition of an UPDATE alike: only row 2
    // has this date, and its 3 becomes 4.25.
    session.Execute("UPDATE TALVO_VEN.PRECO SET VALOR = :V WHERE DATA = '01/02/2024'", {{"V", "4,25"}});
    EXPECT_EQ(session.RowsAffected(), 1);
    EXPECT_EQ(Ids(from + "VALOR = 4.25"), "2");
}

// SUBSTR yields text, even from a number column. Against a number that text is read as a number;
// against a quoted literal it remains a text comparison.
TEST_F(Rewriting, TextOfAFunctionComparedWithANumberIsReadAsANumber)
{
    session.Execute("CREATE TABLE TALVO_VEN.CFOP (CODIGO NUMBER(6), NOME VARCHAR2(20))");
    for (const auto& [codigo, nome] : {std::pair{1101, "a01"}, std::pair{2102, "b2"}, std::pair{5102, "c5"}})
        session.Execute("INSERT INTO TALVO_VEN.CFOP (CODIGO, NOME) VALUES (:1, :2)", {{"", codigo}, {"", nome}});
    // The expected strings are whole codes run together: first digits of at least 2 belong to 2102
    // and 5102, hence "21025102".
    const std::pair<std::string, std::string> cases[] = {
        {"SUBSTR(CODIGO, 1, 1) = 1", "1101"},
        {"SUBSTR(CODIGO, 1,1) >= 2", "21025102"},
        {"SUBSTR(NOME, 2) = 1", "1101"},  // '01' is the number 1
        {"SUBSTR(CODIGO, 1, 1) = '5'", "5102"},
        {"CODIGO = 2102", "2102"},
    };
    for (const auto& [condition, expected] : cases)
        EXPECT_EQ(Ids("SELECT CODIGO FROM TALVO_VEN.CFOP WHERE " + condition + " ORDER BY CODIGO"), expected)
            << condition;
}

TEST_F(Rewriting, SequencesNeverHandOutAValueTwice)
{
    session.Execute("CREATE SEQUENCE TALVO_VEN.SQ_ITEM START WITH 10 INCREMENT BY 5");
    // CURRVAL has no value until this session has drawn one with NEXTVAL.
    EXPECT_EQ(Code("SELECT TALVO_VEN.SQ_ITEM.CURRVAL FROM DUAL"), "ORA-08002");
    EXPECT_EQ(Ids("SELECT TALVO_VEN.SQ_ITEM.NEXTVAL SEQUENCIAL FROM DUAL"), "10");
    session.StartTransaction();
    EXPECT_EQ(Ids("SELECT TALVO_VEN.SQ_ITEM.NEXTVAL FROM DUAL"), "15");
    // One value is drawn for each of the five rows: 20, 25, 30, 35 and 40.
    EXPECT_EQ(Ids("SELECT TALVO_VEN.SQ_ITEM.NEXTVAL FROM TALVO_VEN.ITEM"), "2025303540");
    EXPECT_EQ(Code("SELECT TALVO_VEN.SQ_NOPE.NEXTVAL FROM DUAL"), "ORA-02289");
    // The failed lookup of an unknown sequence leaves the current value at 40, the last one drawn.
    EXPECT_EQ(Ids("SELECT TALVO_VEN.SQ_ITEM.CURRVAL FROM DUAL"), "40");
    session.Rollback();
    // The rollback does not give back the values drawn in the transaction, so the sequence goes on
    // from 40 to 45 and does not return to 15.
    EXPECT_EQ(Ids("SELECT TALVO_VEN.SQ_ITEM.NEXTVAL FROM DUAL"), "45");
    EXPECT_EQ(Ids("SELECT TALVO_VEN.SQ_ITEM.CURRVAL FROM DUAL"), "45");
    EXPECT_EQ(Code("SELECT TALVO_VEN.SQ_NOPE.NEXTVAL FROM DUAL"), "ORA-02289");
    // a block draws within its own transaction
    session.Execute("DECLARE V NUMBER; BEGIN SELECT TALVO_VEN.SQ_ITEM.NEXTVAL INTO V FROM DUAL; "
                    "V := TALVO_VEN.SQ_ITEM.NEXTVAL; END;");
    // The block drew 50 in its SELECT and 55 in its assignment, so the next value is 60.
    EXPECT_EQ(Ids("SELECT TALVO_VEN.SQ_ITEM.NEXTVAL FROM DUAL"), "60");
}

TEST_F(Rewriting, FailingStatementLeavesTheTransactionOpenAndUnchanged)
{
    session.StartTransaction();
    session.Execute("UPDATE TALVO_VEN.ITEM SET NOME = 'x' WHERE ID = 1");
    // ID 2 is already taken, so this statement fails on the primary key. Only its own changes may
    // be undone; the earlier update to 'x' has to survive, and the transaction stays open.
    EXPECT_EQ(Code("UPDATE TALVO_VEN.ITEM SET ID = 2 WHERE ID = 1"), "ORA-00001");
    EXPECT_TRUE(session.InTransaction());
    EXPECT_EQ(Ids("SELECT NOME FROM TALVO_VEN.ITEM WHERE ID = 1"), "x");
    session.Rollback();
    EXPECT_EQ(Ids("SELECT NOME FROM TALVO_VEN.ITEM WHERE ID = 1"), "n1");
}

// A write made through ExecuteAutonomous is committed apart from the caller's open transaction:
// the caller's DELETE is rolled back while the log row stays.
TEST_F(Rewriting, AutonomousWritesSurviveTheCallersRollback)
{
    session.Execute("CREATE TABLE TALVO.LOG (TEXTO VARCHAR2(20))");
    session.Execute("CREATE SEQUENCE TALVO.SQ_LOG");
    session.StartTransaction();
    session.Execute("DELETE TALVO_VEN.ITEM");
    // Joins the bind with the first value of the sequence, giving 'a1'.
    session.ExecuteAutonomous("INSERT INTO TALVO.LOG (TEXTO) VALUES (:T || TALVO.SQ_LOG.NEXTVAL)", {{"T", "a"}});
    EXPECT_EQ(Ids("SELECT TEXTO FROM TALVO.LOG"), "a1");
    // A ROLLBACK inside a block ends the transaction that the caller started outside it, which
    // brings the five deleted rows back.
    session.Execute("BEGIN ROLLBACK; END;");
    EXPECT_EQ(Ids("SELECT COUNT(*) FROM TALVO_VEN.ITEM"), "5");
    EXPECT_EQ(Ids("SELECT TEXTO FROM TALVO.LOG"), "a1");
    // The value 1 used by the autonomous insert stays consumed.
    EXPECT_EQ(Ids("SELECT TALVO.SQ_LOG.NEXTVAL FROM DUAL"), "2");
}

// Opens one database file as two users. The first session creates and fills the tables before the
// second one opens, so the second finds the definitions ready.
class TwoSessions : public ::testing::Test {
protected:
    TwoSessions()
    {
        // A database left by an interrupted run would still contain the tables, and creating them
        // again would fail with a name already in use.
        std::filesystem::remove(file);
        first = std::make_unique<Session>(file.string(), "ANA");
        first->Execute("CREATE TABLE TALVO.CONTA (ID NUMBER(4), SALDO NUMBER(10,2))");
        first->Execute("INSERT INTO TALVO.CONTA VALUES (1, 100)");
        first->Execute("CREATE GLOBAL TEMPORARY TABLE TALVO.CHAVES (CHAVE NUMBER(4)) ON COMMIT PRESERVE ROWS");
        second = std::make_unique<Session>(file.string(), "BIA");
        // The tests provoke lock conflicts on purpose, so a short wait makes the blocked statement
        // give up quickly.
        first->SetBusyTimeout(50);
        second->SetBusyTimeout(50);
    }
    ~TwoSessions() override
    {
        // Both sessions must be closed before their files are deleted. SQLite may keep a
        // write-ahead log and a shared-memory file beside the database, with the suffixes -wal and
        // -shm.
        second.reset();
        first.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file.string() + suffix);
    }

    std::filesystem::path file = std::filesystem::temp_directory_path() / "engine_two_sessions.db";
    std::unique_ptr<Session> first;
    std::unique_ptr<Session> second;
};

TEST_F(TwoSessions, LocksAndTemporaryTablesBelongToOneSession)
{
    first->Execute("INSERT INTO TALVO.CHAVES VALUES (7)");
    // The definition of a global temporary table is shared, but its rows are private: the row that
    // the first session just inserted does not count here.
    EXPECT_EQ(second->Execute("SELECT COUNT(*) FROM TALVO.CHAVES").rows[0][0].AsInteger(), 0);
    EXPECT_EQ(second->Execute("SELECT USER FROM DUAL").rows[0][0].AsString(), "BIA");

    first->StartTransaction();
    first->Execute("LOCK TABLE TALVO.CONTA IN EXCLUSIVE MODE");
    // The exclusive lock keeps other writers out but lets readers through, and they see the last
    // committed value.
    EXPECT_EQ(second->Execute("SELECT SALDO FROM TALVO.CONTA").rows[0][0].AsFloat(), 100);
    try {
        second->Execute("UPDATE TALVO.CONTA SET SALDO = 0");
        // Reached only if the update got past the lock; it ends the test at once.
        FAIL();
    } catch (const OracleError& e) {
        EXPECT_EQ(e.Code(), "ORA-00054");
    }
    first->Commit();
    second->StartTransaction();
    // The row lock lasts as long as the transaction, so the second session has to start one first.
    // Until its commit the first session cannot update the table.
    second->Execute("SELECT SALDO FROM TALVO.CONTA WHERE ID = 1 FOR UPDATE NOWAIT");
    EXPECT_THROW(first->Execute("UPDATE TALVO.CONTA SET SALDO = 1"), OracleError);
    second->Commit();
    first->Execute("UPDATE TALVO.CONTA SET SALDO = 1");
    EXPECT_EQ(second->Execute("SELECT SALDO FROM TALVO.CONTA").rows[0][0].AsFloat(), 1);

    // A lock taken inside a block lasts until the caller's transaction ends.
    first->StartTransaction();
    // Mixed case, line breaks and a trailing space must not keep the LOCK TABLE statement from
    // being recognised inside the block.
    first->Execute("Begin \nlock table talvo.conta in exclusive mode; \nEnd; ");
    EXPECT_THROW(second->Execute("UPDATE TALVO.CONTA SET SALDO = 2"), OracleError);
    first->Rollback();
    second->Execute("UPDATE TALVO.CONTA SET SALDO = 2");
}

}
}

namespace platform::db::engine {
namespace {

// Checks that Oracle definitions are not merely accepted but take effect: defaults, column scale,
// constraints, and the replacement of a view.
TEST(Ddl, OracleTablesViewsAndIndexesAreAccepted)
{
    Session session(":memory:", "ana");
    // A clock set by the test makes the SYSDATE default predictable, so the stored date can be
    // compared exactly.
    text::SettableClock clock(text::EncodeDateTime(2024, 5, 2, 8, 0, 0));
    session.SetServerClock(&clock);
    session.ExecuteScript(
        "CREATE TABLE TALVO_MAT.PRODUTO (\n"
        "  CODIGO    NUMBER(10) NOT NULL,\n"
        "  DESCRICAO VARCHAR2(60) NOT NULL,\n"
        "  PRECO     NUMBER(12,4) DEFAULT 0,\n"
        "  UNIDADE   CHAR(2) DEFAULT 'KG',\n"
        "  CADASTRO  DATE DEFAULT SYSDATE,\n"
        "  USUARIO   VARCHAR2(30) DEFAULT USER,\n"
        "  FOTO      BLOB,\n"
        "  NOTAS     CLOB,\n"
        "  CONSTRAINT PK_PRODUTO PRIMARY KEY (CODIGO),\n"
        "  CONSTRAINT CK_PRODUTO_PRECO CHECK (PRECO >= 0)\n"
        ");\n"
        "CREATE UNIQUE INDEX TALVO_MAT.UK_PRODUTO_DESCRICAO ON TALVO_MAT.PRODUTO (DESCRICAO);\n"
        "CREATE OR REPLACE VIEW TALVO_MAT.V_PRODUTO AS SELECT PRODUTO.CODIGO, NVL(PRODUTO.PRECO, 0) PRECO FROM TALVO_MAT.PRODUTO;\n"
        "CREATE OR REPLACE VIEW TALVO_MAT.V_PRODUTO AS SELECT P.CODIGO, P.DESCRICAO FROM TALVO_MAT.PRODUTO P;\n");
    // Names only the two columns without a default, so the query below sees the defaults applied
    // by the insert. The user given as "ana" is stored in upper case.
    session.Execute("INSERT INTO TALVO_MAT.PRODUTO (CODIGO, DESCRICAO) VALUES (1, 'Picanha')");
    const Result r = session.Execute("SELECT PRECO, UNIDADE, CADASTRO, USUARIO FROM TALVO_MAT.PRODUTO");
    EXPECT_EQ(r.rows[0][0].AsFloat(), 0);
    EXPECT_EQ(r.rows[0][1].AsString(), "KG");
    EXPECT_EQ(r.rows[0][2].AsDateTime(), clock.Now());
    EXPECT_EQ(r.rows[0][3].AsString(), "ANA");
    EXPECT_EQ(r.columns[0].scale, 4);
    // Only the second definition of the view has DESCRICAO, so this query proves that CREATE OR
    // REPLACE replaced the first.
    EXPECT_EQ(session.Execute("SELECT DESCRICAO FROM TALVO_MAT.V_PRODUTO").rows[0][0].AsString(), "Picanha");
    auto code = [&](const std::string& sql) {
        try {
            session.Execute(sql);
        } catch (const OracleError& e) {
            return e.Code();
        }
        return std::string("none");
    };
    // Each rule gives its own code: a price of -1 breaks the check, a second 'Picanha' the unique
    // index, and a missing description the NOT NULL. Tables and sequences refuse a name that is
    // already taken.
    EXPECT_EQ(code("INSERT INTO TALVO_MAT.PRODUTO (CODIGO, DESCRICAO, PRECO) VALUES (2, 'Alcatra', -1)"), "ORA-02290");
    EXPECT_EQ(code("INSERT INTO TALVO_MAT.PRODUTO (CODIGO, DESCRICAO) VALUES (3, 'Picanha')"), "ORA-00001");
    EXPECT_EQ(code("INSERT INTO TALVO_MAT.PRODUTO (CODIGO) VALUES (4)"), "ORA-01400");
    EXPECT_EQ(code("CREATE TABLE TALVO_MAT.PRODUTO (X NUMBER)"), "ORA-00955");
    EXPECT_EQ(code("CREATE SEQUENCE TALVO_MAT.SQ_X"), "none");
    EXPECT_EQ(code("CREATE SEQUENCE TALVO_MAT.SQ_X"), "ORA-00955");
}

}
}

namespace platform::db::engine {
namespace {

// Counts processor time used by the calling thread, so time spent waiting is left out. Only the
// difference between two readings is meaningful.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The processor time of this thread for a statement rewritten and run for the first time (a
// comment makes each text new): other processes of the machine do not count in it.
double FirstRunSeconds(Session& session, const std::string& sql)
{
    // The counter is shared by all calls and sessions, so no two timed statements have the same
    // text and none can profit from work kept for an earlier one.
    static int run = 0;
    const double start = ThreadSeconds();
    session.Execute(sql + " -- " + std::to_string(++run));
    return ThreadSeconds() - start;
}

// For a count of 3 the list is ('0', '1', '2'). The quoted items force a conversion for each one,
// as the column is a number.
std::string TextInList(int count)
{
    std::string sql = "SELECT COUNT(*) FROM TALVO_VEN.Q WHERE A IN (";
    for (int i = 0; i < count; ++i)
        sql += (i ? ", '" : "'") + std::to_string(i) + "'";
    return sql + ")";
}

TEST(RewritingScale, LongInListsRewriteInTimeLinearInTheirLength)
{
    Session session(":memory:");
    session.ExecuteScript("CREATE TABLE TALVO_VEN.Q (A NUMBER(6));\nINSERT INTO TALVO_VEN.Q VALUES (39999);\n");
    // The stored 39999 is the last item of the list, so a count of 1 shows that the list was
    // processed to its end.
    EXPECT_EQ(session.Execute(TextInList(40000)).rows.at(0).at(0).AsInt64(), 1);
    // The best of three runs of each size; a quadratic rewrite takes sixteen times as long for four times the list
    double small = 1e9;
    double large = 1e9;
    // The smallest time is the one least disturbed by chance. Four times the items should cost
    // about 4 times as much if linear and 16 times if quadratic; the limit of 8 lies between them
    // and leaves room for noise.
    for (int k = 0; k < 3; ++k) {
        small = std::min(small, FirstRunSeconds(session, TextInList(10000)));
        large = std::min(large, FirstRunSeconds(session, TextInList(40000)));
    }
    // (a quadratic rewrite took 0.4 s and 7 s here, a linear one about four times as long)
    EXPECT_LT(large, 8 * small) << small << " s for 10,000 items, " << large << " s for 40,000";
}

// A block ends where the next top-level SELECT begins: read on to the end of the text, thousands
// of queries without a separator took quadratic time (4,000 of them 9 s) to reach their syntax error.
TEST(RewritingScale, QueriesWithoutASeparatorAreEachReadOnce)
{
    struct Case {
        const char* sql;
        std::vector<std::size_t> ends;  // of the blocks, in the order of their SELECT
    };
    // An end is the index just past the block's last token, counted from 0. In the second case the
    // outer SELECT runs through all nine tokens, while the inner one stops at its closing
    // parenthesis, token 6. In the third, UNION is token 4 and ends the first block.
    const Case cases[] = {
        {"SELECT 1 FROM DUAL SELECT 2 FROM DUAL SELECT 3 FROM DUAL", {4, 8, 12}},
        {"SELECT (SELECT 1 FROM DUAL) FROM DUAL", {9, 6}},
        {"SELECT 1 FROM DUAL UNION SELECT 2 FROM DUAL", {4, 9}},
    };
    for (const auto& c : cases) {
        const StatementBlocks blocks(Tokenize(c.sql));
        std::vector<std::size_t> ends;
        for (const auto& block : blocks.Blocks())
            ends.push_back(block.end);
        EXPECT_EQ(ends, c.ends) << c.sql;
    }
    Session session(":memory:");
    try {
        // Finding separate blocks must not make two queries without a separator valid: the text is
        // still a syntax error.
        session.Execute("SELECT 1 FROM DUAL SELECT 2 FROM DUAL");
        ADD_FAILURE() << "two queries ran as one";
    } catch (const OracleError& e) {
        EXPECT_EQ(e.Code(), "ORA-00900") << e.what();
    }
}

TEST(RewritingScale, DeeplyNestedConcatenationsStayLinearOrAreRefused)
{
    Session session(":memory:");
    // A depth of 2 gives SELECT ((NULL || 'x' || 'y') || 'y') FROM DUAL. Each level adds one 'y',
    // so the value is 'x' followed by as many 'y' as there are levels.
    auto nested = [](int depth) {
        return "SELECT " + std::string(depth, '(') + "NULL || 'x'" + [&] {
            std::string tail;
            for (int i = 0; i < depth; ++i)
                tail += " || 'y')";
            return tail;
        }() + " FROM DUAL";
    };
    for (int depth : {40, 255})
        EXPECT_EQ(session.Execute(nested(depth)).rows.at(0).at(0).AsString(), "x" + std::string(depth, 'y'));
    // Refused before any work that grows with the depth: ten times the levels, about ten times the time.
    const auto refusal = [&](int depth) {
        // The measured span includes building the text, which also grows in proportion to the
        // depth.
        const double start = ThreadSeconds();
        try {
            session.Execute(nested(depth));
            ADD_FAILURE() << depth << " levels ran";
        } catch (const OracleError& e) {
            EXPECT_EQ(e.Code(), "ORA-03001") << e.what();
        }
        return ThreadSeconds() - start;
    };
    double shallow = 1e9;
    double deep = 1e9;
    for (int k = 0; k < 3; ++k) {
        shallow = std::min(shallow, refusal(5000));
        deep = std::min(deep, refusal(50000));
    }
    // Ten times the levels should take about 10 times as long, while quadratic work would take
    // about 100 times; 30 separates the two.
    EXPECT_LT(deep, 30 * shallow) << shallow << " s for 5,000 levels, " << deep << " s for 50,000";
}

}
}

namespace platform::db::engine {
namespace {

TEST(Headings, ResultColumnsAreHeadedByTheStatementsOwnText)
{
    Session session(":memory:");
    session.ExecuteScript("CREATE TABLE TALVO_VEN.H (ID NUMBER(4), NOME VARCHAR2(20));\n"
                          "INSERT INTO TALVO_VEN.H VALUES (1, 'a');\n"
                          "CREATE SEQUENCE TALVO_VEN.SQ_H;\n");
    // Without an alias the heading is the expression's own text in upper case without spaces,
    // including text inside quotes, so 'x' || Nome becomes 'X'||NOME. A qualified column or
    // sequence keeps only its last part, an alias in double quotes keeps its case, and H.* expands
    // to the table's columns.
    const Result r = session.Execute(
        "SELECT ID, h.nome, nvl(NOME, '-'), 'x' || Nome, Id / 2, COUNT(*) OVER (), ROWNUM, SYSDATE, "
        "TALVO_VEN.SQ_H.NEXTVAL, ID + 1 SEGUINTE, NOME AS \"Nome\", H.* FROM TALVO_VEN.H H");
    std::vector<std::string> names;
    for (const Column& c : r.columns)
        names.push_back(c.name);
    const std::vector<std::string> expected = {"ID",      "NOME",    "NVL(NOME,'-')", "'X'||NOME", "ID/2",
                                               "COUNT(*)OVER()", "ROWNUM", "SYSDATE", "NEXTVAL", "SEGUINTE",
                                               "Nome",    "ID",      "NOME"};
    EXPECT_EQ(names, expected);
}

TEST_F(Rewriting, AnUpdatedTableMayHaveAnAliasThatQualifiesItsColumns)
{
    struct Case {
        const char* sql;
        const char* nomes;
    };
    // The cases build on one another in this order. The first changes rows 1 and 2, the second
    // appends 'y' to n5 through the alias, and the third, without an alias, changes row 4, so each
    // expected string includes the earlier changes.
    const Case cases[] = {
        {"UPDATE talvo_ven.item t SET t.nome = 'x' WHERE t.id in (SELECT i.id FROM talvo_ven.item i WHERE i.id < 3)",
         "xxn3n4n5"},
        {"UPDATE TALVO_VEN.ITEM T SET T.NOME = T.NOME || 'y', DATA = NULL WHERE T.ID = 5", "xxn3n4n5y"},
        {"UPDATE TALVO_VEN.ITEM SET NOME = 'z' WHERE ID = 4", "xxn3zn5y"}};
    for (const auto& c : cases) {
        session.Execute(c.sql);
        EXPECT_EQ(Ids("SELECT NOME FROM TALVO_VEN.ITEM ORDER BY ID"), c.nomes) << c.sql;
    }
}

}
}
