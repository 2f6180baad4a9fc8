/*
 * Feeds the engine statements that are too deep, too long, too wide or out of range and checks the
 * error text, next to input near or at the limits that must still work. The fixture gives each
 * test its own in-memory session and helpers that turn a statement's outcome into a string to
 * compare. Deep statements are built by repeating an opening and a closing fragment equally often
 * around an inner piece. Where a block must hand back a value, the test calls the session directly
 * with a bind and reads that bind afterwards.
 */
#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <span>

namespace platform::db::engine {
namespace {

using text::Variant;

class BadInput : public ::testing::Test {
protected:
    // The error of a statement, "none" when it runs.
    std::string Error(const std::string& sql, Binds binds = {})
    {
        // The binds are this method's own copy, so a value the statement writes to them is lost;
        // tests that need it call ExecuteInOut themselves.
        try {
            session.ExecuteInOut(sql, binds);
        } catch (const OracleError& e) {
            return e.what();
        } catch (const std::exception& e) {
            // The prefix keeps a foreign exception from matching an expected ORA text or "none",
            // so an error that is not an OracleError fails the comparison.
            return std::string("not an Oracle error: ") + e.what();
        }
        return "none";
    }

    static std::string Repeat(const std::string& text, int times)
    {
        // A count of zero or less gives an empty string.
        std::string out;
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    }

    // The first column of each row, "-" for null, separated by blanks; the error's text if it fails.
    std::string Column(const std::string& sql)
    {
        // With the rows of MakeTable, selecting A by ID gives "3 - 0". A query without rows gives
        // an empty string, and an error replaces whatever was collected.
        std::string results;
        try {
            for (const auto& row : session.Execute(sql).rows)
                results += (results.empty() ? "" : " ") + (row.at(0).IsNull() ? "-" : row.at(0).AsString());
        } catch (const std::exception& e) {
            results = e.what();
        }
        return results;
    }

    void MakeTable()
    {
        // A is positive, NULL and zero in turn, so A > 0 comes out true, unknown and false over
        // the three rows. Tests that query TALVO.T must call this first, as the fixture does not.
        session.ExecuteScript("CREATE TABLE TALVO.T (ID NUMBER(2), A NUMBER(10), B VARCHAR2(10));\n"
                              "INSERT INTO TALVO.T VALUES (1, 3, 'x');\n"
                              "INSERT INTO TALVO.T VALUES (2, NULL, 'y');\n"
                              "INSERT INTO TALVO.T VALUES (3, 0, 'x');\n");
    }

    Session session{":memory:"};
};

TEST_F(BadInput, DeepNestingIsAClearError)
{
    const std::string tooDeep =
        "ORA-06550: PLS-00123: programa grande demais: blocos, IF, LOOP, CASE e parênteses aninhados em mais de 255 "
        "níveis";
    // The loop's closing part carries an EXIT, so each level runs once and leaves; without it the
    // accepted 200-level program would not end.
    for (const auto& [open, close] : {std::pair<std::string, std::string>{"BEGIN ", "END; "},
                                      {"IF 1 = 1 THEN ", "END IF; "},
                                      {"LOOP ", "EXIT; END LOOP; "}}) {
        // The inner statement and the closing parts are complete, so the depth is the one reason
        // to refuse the program.
        const std::string deep = "BEGIN " + Repeat(open, 6000) + "NULL; " + Repeat(close, 6000) + "END;";
        EXPECT_EQ(Error(deep), tooDeep) << open;
        const std::string fine = "BEGIN " + Repeat(open, 200) + "NULL; " + Repeat(close, 200) + "END;";
        EXPECT_EQ(Error(fine), "none") << open;
    }
    // Blocks and the expressions inside them count together.
    const std::string blocks = "BEGIN " + Repeat("BEGIN ", 200);
    const std::string ends = Repeat("END; ", 200) + "END;";
    Binds binds{{"R", Variant::Null()}};
    // The outer block, 200 inner blocks and 50 parentheses make 251 levels, still within 255.
    session.ExecuteInOut(blocks + ":R := " + Repeat("(", 50) + "1" + Repeat(")", 50) + "; " + ends, binds);
    EXPECT_EQ(binds[0].value.AsInteger(), 1);
    // Ten more parentheses make 261 levels, although neither the blocks nor the parentheses pass
    // 255 by themselves. R is not bound here, so the depth has to be reported before the missing
    // bind matters.
    EXPECT_EQ(Error(blocks + ":R := " + Repeat("(", 60) + "1" + Repeat(")", 60) + "; " + ends), tooDeep);
}

// Every construct that nests counts towards one bound; the statements of the fuzzing that found
// CASE taking quadratic time are refused by it (8,000 levels), as are one level past it.
TEST_F(BadInput, StatementsNestedPastTheBoundAreRefusedWhateverNests)
{
    const std::string tooDeep =
        "ORA-03001: instrução aninhada em mais de 255 níveis (parênteses, subconsultas, chamadas de função e CASE "
        "somados)";
    struct Case {
        const char* open;
        const char* close;
    };
    // The order matters: the acceptance loop below takes the first five entries, which add one
    // level per repeat. A new construct of that kind belongs before the last one.
    const Case constructs[] = {
        {"CASE WHEN 1 = 1 THEN ", " END"},
        {"CASE WHEN 1 = 0 THEN 0 ELSE ", " END"},
        {"(", ")"},
        {"NVL(", ", 0)"},
        {"(SELECT ", " FROM DUAL)"},
        {"CASE WHEN 1 = 1 THEN NVL(", ", 0) END"},
    };
    // 256 is the first depth refused for the entries that add one level per repeat.
    for (const Case& c : constructs)
        for (int levels : {256, 8000}) {
            const std::string sql = "SELECT " + Repeat(c.open, levels) + "1" + Repeat(c.close, levels) + " FROM DUAL";
            EXPECT_EQ(Error(sql), tooDeep) << c.open << levels;
        }
    // The last construct is left out because each repeat adds a CASE and a call, so 255 repeats
    // would make 510 levels.
    for (const Case& c : std::span(constructs, 5)) {
        const std::string sql = "SELECT " + Repeat(c.open, 255) + "1" + Repeat(c.close, 255) + " FROM DUAL";
        EXPECT_EQ(Error(sql), "none") << c.open;
    }
    EXPECT_EQ(Error("SELECT * FROM " + Repeat("(SELECT * FROM ", 300) + "DUAL" + Repeat(")", 300)), tooDeep);
    // TALVO.NADA is not created here, so the nesting has to be refused before the table is looked
    // up.
    EXPECT_EQ(Error("UPDATE TALVO.NADA SET A = " + Repeat("(", 300) + "1" + Repeat(")", 300)), tooDeep);
}

// Nested CASE reads as written up to the bound, whichever branch nests and whatever the form.
TEST_F(BadInput, CaseNestedUpToTheBoundGivesOraclesResult)
{
    MakeTable();
    struct Case {
        const char* open;
        const char* inner;
        const char* close;
        const char* results;  // of rows 1, 2, 3
    };
    // A row meets the same condition at every level, so its result does not depend on the depth.
    // In the fifth case row 1 (A = 3, B = 'x') goes down through A > 1 to TO_CHAR(A) and gives 3,
    // row 2 stops at 'Y' and row 3 at 'zero'. For row 2 the test A > 0 is unknown, so it takes the
    // ELSE, or gives null where there is none.
    const Case cases[] = {
        {"CASE WHEN A > 0 THEN ", "A", " END", "3 - -"},
        {"CASE WHEN A > 0 THEN ", "A", " ELSE -1 END", "3 -1 -1"},
        {"CASE WHEN A IS NULL THEN 0 ELSE ", "A + 1", " END", "4 0 1"},
        {"CASE A WHEN 3 THEN ", "'t'", " ELSE 'e' END", "t e e"},
        {"CASE WHEN B = 'y' THEN 'Y' WHEN A > 1 THEN ", "TO_CHAR(A)", " WHEN A = 0 THEN 'zero' END", "3 Y zero"},
        {"CASE WHEN A >= 0 THEN ", "CASE WHEN A > 0 THEN NVL(A, 0) ELSE 7 END", " END", "3 - 7"},
    };
    // 250 leaves room for what the inner expression adds: in the last case that is one CASE and
    // one call, 252 levels in all.
    for (const Case& c : cases)
        for (int levels : {1, 9, 30, 250}) {
            EXPECT_EQ(Column("SELECT " + Repeat(c.open, levels) + c.inner + Repeat(c.close, levels) +
                             " FROM TALVO.T ORDER BY ID"),
                      c.results)
                << c.open << levels;
        }
}

// Parentheses, calls and subqueries of every kind nest up to the bound, and the deep statement
// gives the rows of its shallow equivalent.
TEST_F(BadInput, EveryNestingUpToTheBoundGivesTheShallowResult)
{
    MakeTable();
    struct Case {
        const char* head;     // before the nesting
        const char* open;
        const char* inner;
        const char* close;
        const char* tail;     // after it
        const char* shallow;  // the same query unnested, %d the levels
    };
    // In the first four cases each level adds 1, so row 1 (A = 3) gives 43 at 40 levels, while a
    // NULL stays null except under NVL. The last two repeat one filter at each level, so depth
    // must not change the rows; their shallow form has "%d > 0", which holds for every count used,
    // just to take up the number. In the EXISTS case the innermost query still refers to O, the
    // outermost table.
    const Case cases[] = {
        {"SELECT ", "(", "A", " + 1)", " FROM TALVO.T ORDER BY ID", "SELECT A + %d FROM TALVO.T ORDER BY ID"},
        {"SELECT ", "NVL(", "A", ", 0) + 1", " FROM TALVO.T ORDER BY ID",
         "SELECT NVL(A, 0) + %d FROM TALVO.T ORDER BY ID"},
        {"SELECT ", "(SELECT ", "A", " + 1 FROM DUAL)", " FROM TALVO.T ORDER BY ID",
         "SELECT A + %d FROM TALVO.T ORDER BY ID"},
        {"SELECT X FROM ", "(SELECT ID, X + 1 X FROM ", "(SELECT ID, A X FROM TALVO.T)", ")", " ORDER BY ID",
         "SELECT A + %d FROM TALVO.T ORDER BY ID"},
        {"SELECT ID FROM TALVO.T WHERE ID IN ", "(SELECT ID FROM TALVO.T WHERE B = 'x' AND ID IN ",
         "(SELECT ID FROM TALVO.T WHERE A >= 0)", ")", " ORDER BY ID",
         "SELECT ID FROM TALVO.T WHERE A >= 0 AND B = 'x' AND %d > 0 ORDER BY ID"},
        {"SELECT ID FROM TALVO.T O WHERE EXISTS ", "(SELECT 1 FROM TALVO.T I WHERE I.ID = O.ID AND EXISTS ",
         "(SELECT 1 FROM DUAL WHERE O.A > 0)", ")", " ORDER BY ID",
         "SELECT ID FROM TALVO.T WHERE A > 0 AND %d > 0 ORDER BY ID"},
    };
    for (const Case& c : cases)
        for (int levels : {1, 40, 120, 250}) {
            // A longer template would be cut at 127 characters by snprintf without an error, so
            // the buffer must grow with the longest shallow query.
            char shallow[128];
            // The template is used as the format string, so each shallow query needs exactly one
            // %d and no other percent sign.
            std::snprintf(shallow, sizeof shallow, c.shallow, levels);
            const std::string deep =
                c.head + Repeat(c.open, levels) + c.inner + Repeat(c.close, levels) + c.tail;
            const std::string expected = Column(shallow);
            // Two queries failing with the same message would compare equal, so the shallow one
            // must first be seen to return rows.
            EXPECT_FALSE(expected.empty() || expected.starts_with("ORA-")) << shallow;
            EXPECT_EQ(Column(deep), expected) << c.open << levels;
        }
}

// Operators chained in one expression deepen its tree as nesting does: up to the bound the chain
// gives its value, past it a message, whatever operator chains and however deep it sits.
TEST_F(BadInput, ChainedOperatorsAreBoundedByTheTreesHeight)
{
    const std::string tooHigh =
        "ORA-03001: instrução com uma expressão de mais de 2000 operadores e níveis encadeados (AND, OR, comparações, "
        "+, ||, parênteses): divida-a";
    // The chain of 1990 additions stays just under the bound of 2000, and its sum shows that no
    // operand was lost.
    EXPECT_EQ(Column("SELECT 0" + Repeat(" + 1", 1990) + " FROM DUAL"), "1990");
    // Just the last comparison is true, so a count of 1 shows that the chain was evaluated to its
    // end.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM DUAL WHERE 1 = 0" + Repeat(" OR 1 = 0", 900) + " OR 2 = 2"), "1");
    EXPECT_EQ(Error("SELECT 0" + Repeat(" + 1", 2001) + " FROM DUAL"), tooHigh);
    EXPECT_EQ(Error("SELECT 'a'" + Repeat(" || 'a'", 60000) + " FROM DUAL"), tooHigh);
    EXPECT_EQ(Error("SELECT " + Repeat("(SELECT 0" + Repeat(" + 1", 100), 25) + Repeat(" FROM DUAL)", 25) +
                    " FROM DUAL"),
              tooHigh);
    // siblings are not a chain: many columns and many WHEN branches each start again
    EXPECT_EQ(Column("SELECT 0" + Repeat(", 1 + 1 + 1", 900) + " FROM DUAL"), "0");
    // The branches hold 3000 additions together, more than the bound, but each WHEN has a single
    // one. None of them equals 5, so the ELSE gives 7.
    EXPECT_EQ(Column("SELECT CASE 5" + Repeat(" WHEN 1 + 1 THEN 0", 3000) + " ELSE 7 END FROM DUAL"), "7");
    // PL/SQL has the same bound of 2000 but reports it under its own code and wording.
    EXPECT_EQ(Error("DECLARE X NUMBER; BEGIN X := 0" + Repeat(" + 1", 2001) + "; END;"),
              "ORA-06550: PLS-00123: programa grande demais: uma expressão de mais de 2000 operadores e níveis "
              "encadeados (AND, OR, comparações, +, ||, parênteses): divida-a");
}

// Past what the local database joins in one query the statement is refused with what to do,
// not as an internal error; up to it the query gives its rows.
TEST_F(BadInput, QueriesPastTheLocalDatabasesSizesSaySo)
{
    // The first SELECT and 499 more make 500, the largest number accepted.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM (SELECT 1 X FROM DUAL" + Repeat(" UNION ALL SELECT 1 FROM DUAL", 499) + ")"),
              "500");
    EXPECT_EQ(Error("SELECT 1 FROM DUAL" + Repeat(" UNION ALL SELECT 1 FROM DUAL", 500)),
              "ORA-03001: consulta com mais de 500 SELECT unidos por UNION, INTERSECT ou MINUS, o máximo do banco de "
              "dados local: divida-a");
    // D0 to D63 are 64 tables, exactly the maximum. DUAL has one row, so joining them all still
    // counts 1.
    std::string tables = "DUAL D0";
    for (int i = 1; i < 64; ++i)
        tables += ", DUAL D" + std::to_string(i);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM " + tables), "1");
    const std::string tooMany =
        "ORA-03001: consulta que junta mais de 64 tabelas, visões ou subconsultas, o máximo do banco de dados local: "
        "divida-a";
    EXPECT_EQ(Error("SELECT COUNT(*) FROM " + tables + ", DUAL D64"), tooMany);
    // The numbering goes on at 65 because D64 was added to the previous statement alone. The list
    // grows to 209 tables, which must give the same message as 65 do.
    for (int i = 65; i < 210; ++i)
        tables += ", DUAL D" + std::to_string(i);
    EXPECT_EQ(Error("SELECT COUNT(*) FROM " + tables), tooMany);
    // The select list has 2001 columns, about twice the maximum.
    EXPECT_EQ(Error("SELECT 0" + Repeat(", 1", 2000) + " FROM DUAL"),
              "ORA-01792: maximum number of columns in a table or view is 1000");
}

TEST_F(BadInput, StringLiteralsOfSqlHoldAtMost4000Bytes)
{
    EXPECT_EQ(session.Execute("SELECT LENGTH('" + std::string(4000, 'x') + "') FROM DUAL").rows.at(0).at(0).AsInteger(),
              4000);
    EXPECT_EQ(Error("SELECT LENGTH('" + std::string(4001, 'x') + "') FROM DUAL"),
              "ORA-01704: literal de texto longo demais: 4001 bytes, o máximo numa instrução SQL é 4000 (passe o texto "
              "como parâmetro)");
    // bytes, not characters: 2,001 ç are 4,002 bytes
    EXPECT_EQ(Error("INSERT INTO TALVO.NADA VALUES ('" + Repeat("ç", 2001) + "')").substr(0, 47),
              "ORA-01704: literal de texto longo demais: 4002 ");
    // a PL/SQL literal holds up to 32,767 bytes, and so does a bound value
    Binds binds{{"N", Variant::Null()}};
    // 5000 bytes would be refused as a literal in a plain SQL statement, but this one belongs to a
    // PL/SQL declaration.
    session.ExecuteInOut("DECLARE v VARCHAR2(32767) := '" + std::string(5000, 'x') + "'; BEGIN :N := LENGTH(v); END;",
                         binds);
    EXPECT_EQ(binds[0].value.AsInteger(), 5000);
    EXPECT_EQ(Error("SELECT LENGTH(:T) FROM DUAL", {{"T", std::string(4001, 'x')}}), "none");
}

TEST_F(BadInput, TextResultsObeyOraclesLimits)
{
    // Padding is cut at 4000 bytes instead of failing. As ç and ã take two bytes each in UTF-8,
    // that leaves 2000 characters. The 20-digit length does not fit a 64-bit integer and must be
    // cut the same way, and a negative length gives null.
    const std::pair<std::string, std::string> lengths[] = {
        {"SELECT LENGTH(RPAD('x', 1000000000, 'y')) FROM DUAL", "4000"},
        {"SELECT LENGTH(LPAD('x', 99999999999999999999)) FROM DUAL", "4000"},
        {"SELECT LENGTH(RPAD('ç', 5000, 'ã')) FROM DUAL", "2000"},
        {"SELECT LENGTH(RPAD('x', -5)) FROM DUAL", "<null>"},
    };
    for (const auto& [sql, length] : lengths) {
        const Variant v = session.Execute(sql).rows.at(0).at(0);
        EXPECT_EQ(v.IsNull() ? "<null>" : v.AsString(), length) << sql;
    }
    // Unlike padding, concatenation is not cut: 4000 bytes and one more raise an error.
    EXPECT_EQ(Error("SELECT RPAD('x', 4000, 'x') || 'y' FROM DUAL"),
              "ORA-01489: result of string concatenation is too long");

    Binds binds{{"N", Variant::Null()}};
    // Inside PL/SQL the padding limit is 32767 instead of 4000, so the 40000 asked for are cut to
    // that.
    session.ExecuteInOut("DECLARE v VARCHAR2(32767); BEGIN v := RPAD('x', 40000, 'x'); :N := LENGTH(v); END;", binds);
    EXPECT_EQ(binds[0].value.AsInteger(), 32767);
    EXPECT_EQ(Error("DECLARE v VARCHAR2(32767); BEGIN v := RPAD('x', 32767, 'x') || 'y'; END;"),
              "ORA-06502: PL/SQL: numeric or value error: character string buffer too small");
    EXPECT_EQ(Error("DECLARE v VARCHAR2(3); BEGIN v := 'abcd'; END;"),
              "ORA-06502: PL/SQL: numeric or value error: character string buffer too small");
    // 99.95 rounds to 100.0 at one decimal, and NUMBER(3,1) has room for two digits before the
    // point.
    EXPECT_EQ(Error("DECLARE v NUMBER(3,1) := 99.95; BEGIN NULL; END;"),
              "ORA-06502: PL/SQL: numeric or value error: number precision too large");
    binds = {{"N", Variant::Null()}};
    // 'ação' has four characters but six bytes in UTF-8 and still fits VARCHAR2(4). The double
    // nearest to 1.005 lies slightly below it, so rounding the binary value alone would give 1.00
    // instead of 1.01.
    session.ExecuteInOut("DECLARE v NUMBER(5,2); t VARCHAR2(4) := 'ação'; BEGIN v := 1.005; :N := v; END;", binds);
    EXPECT_EQ(binds[0].value.AsFloat(), 1.01);
}

TEST_F(BadInput, EveryErrorIsAnOracleErrorAndHandlersCatchIt)
{
    // A NULL error number enters the message as empty text, which is why "of  is" has two blanks.
    // The date cases reach the year error by different ways: a literal text, month arithmetic, day
    // arithmetic and a plain number.
    const std::pair<const char*, const char*> cases[] = {
        {"CREATE SEQUENCE TALVO.SQ_X START WITH 99999999999999999999999", "ORA-01426: numeric overflow"},
        {"CREATE SEQUENCE TALVO.SQ_Y INCREMENT BY 1.5", "ORA-01722: invalid number"},
        {"BEGIN RAISE_APPLICATION_ERROR(NULL, 'x'); END;",
         "ORA-21000: error number argument to raise_application_error of  is out of range"},
        {"BEGIN RAISE_APPLICATION_ERROR(-1, 'x'); END;",
         "ORA-21000: error number argument to raise_application_error of -1 is out of range"},
        {"SELECT * FROM TALVO.NADA", "ORA-00942: table or view \"TALVO\".\"NADA\" does not exist"},
        {"SELECT TO_CHAR(1e300) FROM DUAL", "ORA-01426: numeric overflow"},
        {"SELECT POWER(10, 400) FROM DUAL", "ORA-01426: numeric overflow"},
        {"SELECT 1e308 * 10 FROM DUAL", "ORA-01426: numeric overflow"},
        {"SELECT TO_NUMBER('1e999') FROM DUAL", "ORA-01426: numeric overflow"},
        {"SELECT TO_DATE('01/01/0000') FROM DUAL", "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"SELECT ADD_MONTHS(SYSDATE, 1e9) FROM DUAL",
         "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"SELECT SYSDATE + 1e9 FROM DUAL", "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"SELECT LAST_DAY(1e12) FROM DUAL", "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"SELECT CHR(-1) FROM DUAL", "ORA-01428: argument '-1' is out of range"},
    };
    for (const auto& [sql, error] : cases)
        EXPECT_EQ(Error(sql), error) << sql;

    Binds binds{{"R", Variant::Null()}};
    // The refused call raises an error of its own, ORA-21000, which the handler sees as SQLCODE
    // -21000.
    session.ExecuteInOut("BEGIN RAISE_APPLICATION_ERROR(NULL, 'x'); EXCEPTION WHEN OTHERS THEN :R := SQLCODE; END;",
                         binds);
    EXPECT_EQ(binds[0].value.AsInteger(), -21000);
    // The joined text would be 32768 bytes long, which raises ORA-06502; PL/SQL names that error
    // VALUE_ERROR. R still holds the number of the previous block and is overwritten with text.
    session.ExecuteInOut("BEGIN :R := RPAD('x', 32767, 'x') || 'y'; EXCEPTION WHEN VALUE_ERROR THEN :R := 'value'; END;",
                         binds);
    EXPECT_EQ(binds[0].value.AsString(), "value");
}

}
}
