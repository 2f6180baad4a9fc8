/*
 * Runs Oracle expressions and statements through a Session over an in-memory database and compares
 * the answers, as text, with fixed ones. Single expressions go through Text(), which wraps them in
 * a SELECT on DUAL. Where a statement must fail, the tests catch OracleError and compare its code
 * or message. Tests that need tables create them on the fixture's own session, and gtest builds a
 * new fixture for each test, so no table or row passes from one test to the next. The expected
 * texts use a comma as decimal mark and Portuguese month and day names.
 */
#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

namespace platform::db::engine {
namespace {

using text::Variant;

class OracleFunctions : public ::testing::Test {
protected:
    // The expression goes into the statement as it stands, so a case can hold any SQL that fits a
    // select list. An OracleError is not caught here: the tests of bad arguments rely on it
    // reaching them.
    std::string Text(const std::string& expression)
    {
        // rows.at(0).at(0) throws on an empty result, so a statement that gives no row fails the
        // test instead of reading past the end.
        const Result r = session.Execute("SELECT " + expression + " FROM DUAL");
        const Variant& v = r.rows.at(0).at(0);
        // A NULL gets a text of its own, which keeps it apart from 0 and from an empty string in
        // the expected values.
        return v.IsNull() ? "<null>" : v.AsString();
    }

    Session session{":memory:"};
};

// Oracle reads '' as NULL, so NVL('', 'x') gives x and LENGTH('') gives NULL, while || skips a
// NULL operand. DECODE, unlike =, takes two NULLs as equal, and it evaluates just the result it
// picks: DECODE(1, 1, 10 / 4, 1 / 0) answers 2,5 without dividing by zero. LIKE tells upper from
// lower case, which SQLite's own LIKE does not do by default for ASCII letters.
TEST_F(OracleFunctions, AnswerAsOracleDoes)
{
    struct Case {
        const char* expression;
        const char* expected;
    };
    // A negative SUBSTR start counts from the end: -3 in 'abcdef' is d, and two characters give
    // de. ADD_MONTHS keeps a month's last day as the last day, so 28/02/2023 plus one month is
    // 31/03/2023, and two last days are a whole month apart in MONTHS_BETWEEN. A number format
    // without FM keeps a place for the sign, hence the blank in " 005" and four # for 12345 under
    // '999'. MOD takes the sign of its first argument and returns that argument when the divisor
    // is 0.
    const Case cases[] = {
        {"''", "<null>"},
        {"NVL('', 'x')", "x"},
        {"NVL(NULL, 'x')", "x"},
        {"NVL('a', 'x')", "a"},
        {"NVL(NULL, 2.5) * 2", "5"},
        {"NVL(SUBSTR('abc', 2), 'x') || NVL(SUBSTR('abc', 9), 'x')", "bcx"},
        {"NVL(NULL, NVL(NULL, 'y'))", "y"},
        {"NVL2(NULL, 1, 2)", "2"},
        {"DECODE(NULL, NULL, 1, 0)", "1"},
        {"DECODE(2, 1, 'um', 2, 'dois', 'outro')", "dois"},
        {"DECODE(3, 1, 'um')", "<null>"},
        {"DECODE('2', 2, 'dois', 'outro')", "dois"},
        {"DECODE(DECODE(2, 2, 'x', 'y'), 'x', DECODE(NULL, NULL, 'n'), 'z')", "n"},
        {"DECODE(1, 2, 'a', 3, 'b', 'c' || 'd')", "cd"},
        {"DECODE(1, 1, 10 / 4, 1 / 0)", "2,5"},
        {"SUBSTR('abcdef', -3, 2)", "de"},
        {"SUBSTR('abcdef', 0, 2)", "ab"},
        {"SUBSTR('abc', 5)", "<null>"},
        {"INSTR('abcabc', 'b', 1, 2)", "5"},
        {"INSTR('abcabc', 'b', -1)", "5"},
        {"INSTR('abc', 'z')", "0"},
        {"TO_CHAR(ADD_MONTHS(TO_DATE('31/01/2024', 'DD/MM/YYYY'), 1), 'DD/MM/YYYY')", "29/02/2024"},
        {"TO_CHAR(ADD_MONTHS(TO_DATE('29/02/2024'), 12), 'DD/MM/YYYY')", "28/02/2025"},
        {"TO_CHAR(ADD_MONTHS(TO_DATE('28/02/2023'), 1), 'DD/MM/YYYY')", "31/03/2023"},
        {"TO_CHAR(LAST_DAY(TO_DATE('10/02/2023')), 'DD/MM/YYYY')", "28/02/2023"},
        {"MONTHS_BETWEEN(TO_DATE('31/03/2024'), TO_DATE('29/02/2024'))", "1"},
        {"TO_CHAR(1234.5, 'FM999G990D00')", "1.234,50"},
        {"TO_CHAR(0.5, 'FM990D00')", "0,50"},
        {"TO_CHAR(-1234.567, 'FM999G999D99')", "-1.234,57"},
        {"TO_CHAR(5, '000')", " 005"},
        {"TO_CHAR(12345, '999')", "####"},
        {"TO_CHAR(1.5, 'FM999D99')", "1,5"},
        {"TO_CHAR(1234.5)", "1234,5"},
        {"TO_CHAR(0.25)", ",25"},
        {"TO_CHAR(TO_DATE('05/03/2024 14:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'YYYYMMDDHH24MISS')", "20240305140709"},
        {"TO_CHAR(TO_DATE('05/03/2024'), 'FMDD \"de\" Month \"de\" YYYY')", "5 de Março de 2024"},
        {"TO_CHAR(TO_DATE('05/03/2024'), 'DY')", "TER"},
        {"TO_NUMBER('1234,5') * 2", "2469"},
        {"TO_NUMBER('1.234,50', '9G999D99')", "1234,5"},
        {"ROUND(2.675, 2)", "2,68"},
        {"ROUND(-2.5)", "-3"},
        {"ROUND(1234.5678, -2)", "1200"},
        {"TRUNC(2.679, 2)", "2,67"},
        {"TRUNC(-2.7)", "-2"},
        {"TO_CHAR(TRUNC(TO_DATE('15/08/2024 10:00', 'DD/MM/YYYY HH24:MI'), 'MM'), 'DD/MM/YYYY HH24:MI')", "01/08/2024 00:00"},
        {"TO_DATE('15/08/2024') - 3 = TO_DATE('12/08/2024')", "1"},
        {"LPAD('7', 3, '0')", "007"},
        {"LPAD('abcd', 2)", "ab"},
        {"RPAD('a', 3, 'xy')", "axy"},
        {"LTRIM('xxabc', 'x')", "abc"},
        {"RTRIM('abc  ')", "abc"},
        {"TRIM('   ')", "<null>"},
        {"LENGTH('ação')", "4"},
        {"LENGTH('')", "<null>"},
        {"REPLACE('a-b-c', '-')", "abc"},
        {"TRANSLATE('ação', 'çã', 'ca')", "acao"},
        {"INITCAP('joão da silva')", "João Da Silva"},
        {"UPPER('ação')", "AÇÃO"},
        {"LOWER('ÉRICA')", "érica"},
        {"CHR(65) || CHR(66)", "AB"},
        {"ASCII('A')", "65"},
        {"GREATEST(3, 7, 5)", "7"},
        {"LEAST('b', 'a', 'c')", "a"},
        {"GREATEST(1, NULL)", "<null>"},
        {"MOD(-7, 3)", "-1"},
        {"MOD(7, 0)", "7"},
        {"FLOOR(-1.5)", "-2"},
        {"CEIL(1.2)", "2"},
        {"ABS(-3)", "3"},
        {"SIGN(-0.1)", "-1"},
        {"POWER(2, 10)", "1024"},
        {"'a' || NULL || 'b'", "ab"},
        {"NVL(NULL || NULL, 'vazio')", "vazio"},
        {"COALESCE(NULL, '', 'c')", "c"},
        {"REGEXP_REPLACE('12.345.678/0001-90', '[^0-9]', '')", "12345678000190"},
        {"REGEXP_SUBSTR('abc123def456', '[0-9]+', 1, 2)", "456"},
        {"CASE WHEN REGEXP_LIKE('ABC', '^[A-Z]+$') THEN 'sim' ELSE 'nao' END", "sim"},
        {"CASE WHEN 'abc' LIKE 'A%' THEN 'sim' ELSE 'nao' END", "nao"},
    };
    // The expression is the failure message, since all cases share this one assertion and a line
    // number would not tell them apart.
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.expression), c.expected) << c.expression;
}

TEST_F(OracleFunctions, BadArgumentsRaiseOracleErrors)
{
    struct Case {
        const char* expression;
        const char* code;
    };
    // Each date breaks a different rule: 32 is no day of any month, 31 is a day but not in
    // February, and 13 is no month. TO_NUMBER('12.5') fails because the decimal mark is the comma.
    // DECODE(1, 1, 1 / 0) fails where the same division in an unpicked result would not, because
    // here it is the result picked.
    const Case cases[] = {
        {"TO_NUMBER('12.5')", "ORA-01722"},
        {"TO_NUMBER('abc')", "ORA-01722"},
        {"TO_DATE('31/02/2024')", "ORA-01839"},
        {"TO_DATE('32/01/2024')", "ORA-01847"},
        {"TO_DATE('01/13/2024')", "ORA-01843"},
        {"TO_DATE('01/01/2024 xx', 'DD/MM/YYYY')", "ORA-01830"},
        {"NO_SUCH_FUNCTION(1)", "ORA-00904"},
        {"NVL(1)", "ORA-00909"},
        // NVL evaluates both of its arguments
        {"NVL(1, 1 / 0)", "ORA-01476"},
        {"NVL('a', TO_NUMBER('abc'))", "ORA-01722"},
        {"DECODE(1, 2)", "ORA-00938"},
        {"DECODE(1, 1, 1 / 0)", "ORA-01476"},
        {"DECODE(1, , 2)", "ORA-00936"},
    };
    for (const Case& c : cases) {
        try {
            // The value is dropped; a normal return means that the error did not come. ADD_FAILURE
            // records that and lets the loop go on to the remaining cases.
            Text(c.expression);
            ADD_FAILURE() << c.expression << " did not fail";
        } catch (const OracleError& e) {
            // Compares the code alone and leaves the wording free; the full message is shown when
            // the codes differ.
            EXPECT_EQ(e.Code(), c.code) << c.expression << ": " << e.what();
        }
    }
}

// A stored date column read by TO_CHAR alone gives its date text, in every place of a statement,
// named or qualified; a number column keeps its number.
TEST_F(OracleFunctions, ToCharOfADateColumnIsItsDateText)
{
    // The second row has no date, so the query also shows that TO_CHAR of a NULL date stays NULL.
    session.ExecuteScript("CREATE TABLE TALVO_FIN.VENC (ID NUMBER(4), VENCIMENTO DATE);\n"
                          "INSERT INTO TALVO_FIN.VENC VALUES (1, TO_DATE('15/01/2027', 'DD/MM/YYYY'));\n"
                          "INSERT INTO TALVO_FIN.VENC VALUES (2, NULL);\n");
    // The comparison in WHERE lets in row 1 only if TO_CHAR gives the date text there too; row 2
    // comes in by IS NULL. The subquery reads the column under another alias and is tied to the
    // outer row by V.ID.
    const Result r = session.Execute(
        "SELECT TO_CHAR(VENCIMENTO), TO_CHAR(V.VENCIMENTO), TO_CHAR(ID), "
        "(SELECT TO_CHAR(W.VENCIMENTO) FROM TALVO_FIN.VENC W WHERE W.ID = V.ID) "
        "FROM TALVO_FIN.VENC V WHERE TO_CHAR(VENCIMENTO) = '15/01/2027' OR VENCIMENTO IS NULL ORDER BY ID");
    std::string shown;
    for (const auto& row : r.rows)
        for (const Variant& v : row)
            shown += (v.IsNull() ? "<null>" : v.AsString()) + "|";
    // Four cells to a row: the plain name, the qualified name, the number, then the subquery.
    EXPECT_EQ(shown, "15/01/2027|15/01/2027|1|15/01/2027|<null>|<null>|2|<null>|");
}

// The fallback of NVL taken from a literal, another column or a parameter, row by row.
TEST_F(OracleFunctions, NvlTakesItsFallbackOnlyForNullValues)
{
    // The three rows cover a name alone, a second name alone, and neither.
    session.ExecuteScript("CREATE TABLE TALVO_VEN.CLI (ID NUMBER(4), NOME VARCHAR2(20), APELIDO VARCHAR2(20));\n"
                          "INSERT INTO TALVO_VEN.CLI VALUES (1, 'Ana', NULL);\n"
                          "INSERT INTO TALVO_VEN.CLI VALUES (2, NULL, 'Beto');\n"
                          "INSERT INTO TALVO_VEN.CLI VALUES (3, NULL, NULL);\n");
    const Result r = session.Execute("SELECT NVL(NOME, '-'), NVL(NOME, APELIDO), NVL(APELIDO, :P), NVL(ID, 0) + 1 "
                                     "FROM TALVO_VEN.CLI ORDER BY ID",
                                     {{"P", "?"}});
    std::string shown;
    for (const auto& row : r.rows)
        for (const Variant& v : row)
            shown += (v.IsNull() ? "<null>" : v.AsString()) + "|";
    // Row 1 keeps Ana twice, takes ? from the parameter and gives 1 + 1 = 2. Row 2 falls back to -
    // and to Beto, then keeps its own Beto. In row 3 the fallback column is NULL as well, so the
    // second cell stays NULL.
    EXPECT_EQ(shown, "Ana|Ana|?|2|-|Beto|Beto|3|-|<null>|?|4|");
}

TEST_F(OracleFunctions, HexToRawGivesTheBytesItSpells)
{
    session.Execute("CREATE TABLE TALVO_VEN.FOTO (IMAGEM BLOB)");
    // Mixes lower and upper case digits, both of which are valid hexadecimal.
    session.Execute("INSERT INTO TALVO_VEN.FOTO (IMAGEM) VALUES (HEXTORAW('89504e470A'))");
    session.Execute("INSERT INTO TALVO_VEN.FOTO (IMAGEM) VALUES (HEXTORAW('f00'))");
    // The order by ROWID ties the two checks below to the order of the inserts.
    const Result r = session.Execute("SELECT IMAGEM FROM TALVO_VEN.FOTO ORDER BY ROWID");
    EXPECT_EQ(r.rows.at(0).at(0).AsString(), std::string("\x89PNG\n"));
    // The length 2 is given because a std::string built from the literal alone would stop at its
    // zero byte. The digits f00 are read as 0f 00.
    EXPECT_EQ(r.rows.at(1).at(0).AsString(), std::string("\x0f\x00", 2)) << "an odd count reads with a leading zero";
    EXPECT_EQ(Text("HEXTORAW(NULL)"), "<null>");
    try {
        Text("HEXTORAW('4G')");
        ADD_FAILURE() << "a letter past F was taken";
    } catch (const OracleError& e) {
        // Compares the whole message, so both the code and its wording are fixed here.
        EXPECT_EQ(std::string(e.what()), "ORA-01465: invalid hex number");
    }
}

// STANDARD_HASH's digests as RAW, and UTL_RAW's casts and UTL_ENCODE's Base64 over the bytes of the values.
TEST_F(OracleFunctions, HashesCastsAndBase64WorkOnTheValuesBytes)
{
    // Writes each byte as two lower-case digits, the high half first: the byte 0xC3 becomes c3.
    // The loop variable is unsigned because a plain char may be negative for bytes above 127, and
    // the shifted value would then index before the digits.
    const auto hex = [this](const std::string& expression) {
        static const char* const kDigits = "0123456789abcdef";
        std::string out;
        for (const unsigned char c : Text(expression))
            out += std::string{kDigits[c >> 4], kDigits[c & 15]};
        return out;
    };
    // Without a second argument the digest is SHA1, so the first two cases agree. A NULL is hashed
    // too and gives a digest rather than NULL. Names of packaged functions are accepted in lower
    // case.
    const std::pair<const char*, const char*> digests[] = {
        {"STANDARD_HASH('abc')", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"STANDARD_HASH('abc', 'SHA1')", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"STANDARD_HASH('abc', 'SHA256')", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"STANDARD_HASH('abc', 'MD5')", "900150983cd24fb0d6963f7d28e17f72"},
        {"STANDARD_HASH(NULL)", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        // A RAW is hashed as its bytes, a text as its UTF-8 bytes.
        {"STANDARD_HASH(HEXTORAW('616263'))", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"STANDARD_HASH('ç')", "fe1fc9532144e4348375b2f4f70a835c42980164"},
        {"UTL_RAW.CAST_TO_RAW('Ação')", "41c3a7c3a36f"},
        {"utl_raw.cast_to_raw('a' || 'b')", "6162"},
    };
    for (const auto& [expression, expected] : digests)
        EXPECT_EQ(hex(expression), expected) << expression;

    // Base64 turns 3 bytes into 4 characters, so 48 bytes fill exactly one line of 64 and get no
    // break, while the 49th byte starts a second line, eA==. Ação has four characters but six
    // bytes in UTF-8, since ç and ã take two each, hence 6/4: LENGTH counts bytes for a RAW and
    // characters for a text.
    const std::pair<const char*, std::string> texts[] = {
        {"UTL_RAW.CAST_TO_VARCHAR2(UTL_ENCODE.BASE64_ENCODE(STANDARD_HASH('abc', 'SHA1')))", "qZk+NkcGgWq6PiVxeFDCbJzQ2J0="},
        {"UTL_RAW.CAST_TO_VARCHAR2(UTL_RAW.CAST_TO_RAW('Ação'))", "Ação"},
        {"LENGTH(UTL_RAW.CAST_TO_RAW('Ação')) || '/' || LENGTH('Ação')", "6/4"},
        // A text given for a RAW is read as the hexadecimal it spells.
        {"UTL_RAW.CAST_TO_VARCHAR2('414243')", "ABC"},
        {"UTL_RAW.CAST_TO_VARCHAR2(UTL_ENCODE.BASE64_ENCODE('FF'))", "/w=="},
        // Lines of 64 characters, CR LF between them and none after the last.
        {"UTL_RAW.CAST_TO_VARCHAR2(UTL_ENCODE.BASE64_ENCODE(UTL_RAW.CAST_TO_RAW(RPAD('x', 48, 'x'))))",
         "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4"},
        {"UTL_RAW.CAST_TO_VARCHAR2(UTL_ENCODE.BASE64_ENCODE(UTL_RAW.CAST_TO_RAW(RPAD('x', 49, 'x'))))",
         "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4\r\neA=="},
        {"UTL_RAW.CAST_TO_RAW(NULL)", "<null>"},
        {"UTL_RAW.CAST_TO_VARCHAR2(NULL)", "<null>"},
        {"UTL_ENCODE.BASE64_ENCODE(NULL)", "<null>"},
    };
    for (const auto& [expression, expected] : texts)
        EXPECT_EQ(Text(expression), expected) << expression;

    // An algorithm name that is not accepted and a text that is not hexadecimal fail with
    // different codes.
    const std::pair<const char*, const char*> errors[] = {
        {"STANDARD_HASH('abc', 'SHA3')", "ORA-01428"},
        {"UTL_RAW.CAST_TO_VARCHAR2('4G')", "ORA-01465"},
    };
    for (const auto& [expression, code] : errors) {
        try {
            Text(expression);
            ADD_FAILURE() << expression << " did not fail";
        } catch (const OracleError& e) {
            EXPECT_EQ(e.Code(), code) << expression << ": " << e.what();
        }
    }
}

TEST_F(OracleFunctions, NullsSortLastAscendingAndFirstDescending)
{
    session.Execute("CREATE TABLE TALVO.T (N NUMBER)");
    // Inserted neither in ascending nor in descending order, so a query that ignored its ORDER BY
    // would not pass by chance.
    for (const char* v : {"2", "NULL", "1"})
        session.Execute(std::string("INSERT INTO TALVO.T VALUES (") + v + ")");
    // Joins the first column of the rows without a separator, which stays readable because each
    // value is a single digit.
    auto order = [&](const std::string& sql) {
        std::string out;
        for (const auto& row : session.Execute(sql).rows)
            out += row[0].IsNull() ? "-" : row[0].AsString();
        return out;
    };
    EXPECT_EQ(order("SELECT N FROM TALVO.T ORDER BY N"), "12-");
    EXPECT_EQ(order("SELECT N FROM TALVO.T ORDER BY N DESC"), "-21");
    EXPECT_EQ(order("SELECT N FROM TALVO.T ORDER BY N NULLS FIRST"), "-12");
    // The 1 is the position of a select column, not a constant; sorting by a constant would leave
    // the rows in no set order.
    EXPECT_EQ(order("SELECT N FROM TALVO.T ORDER BY 1 ASC"), "12-");
}

}
}
