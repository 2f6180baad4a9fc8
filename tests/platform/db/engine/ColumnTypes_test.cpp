/*
 * Checks that values written to a table are rounded, converted or refused according to the
 * declared type of their column. The fixture creates one table with a column of each kind and a
 * first row, which the tests then update, copy from or add to. One helper writes a value and reads
 * it back as text, another returns a statement's full error message, and a third counts rows so
 * that the database itself does the comparing. Writes come through plain statements, binds, INSERT
 * from a SELECT and PL/SQL blocks, and a refused one must leave no trace.
 */
#include "platform/db/engine/Format.h"
#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

namespace platform::db::engine {
namespace {

using text::Variant;

class ColumnTypes : public ::testing::Test {
protected:
    ColumnTypes()
    {
        // ID is the one column that refuses NULL. TAXA has no precision or scale, so its values
        // are not rounded to a fixed number of decimals.
        session.Execute("CREATE TABLE TALVO_VEN.ITEM (ID NUMBER(10) NOT NULL, VALOR NUMBER(12,2), QTDE NUMBER(5), "
                        "TAXA NUMBER, NOME VARCHAR2(10), UF CHAR(2), EMISSAO DATE)");
        // Written updates this row, and later tests compute from its VALOR of 1.
        session.Execute("INSERT INTO TALVO_VEN.ITEM (ID, VALOR) VALUES (1, 1)");
    }

    // What a column of row 1 holds after the write, or the error's code.
    std::string Written(const std::string& column, const std::string& value)
    {
        // The value is pasted in as SQL text, so a case can pass an expression such as 0.1 + 0.2
        // or a quoted string. The read below stays outside the try, so an error there fails the
        // test instead of passing for a refused write.
        try {
            session.Execute("UPDATE TALVO_VEN.ITEM SET " + column + " = " + value + " WHERE ID = 1");
        } catch (const OracleError& e) {
            return e.Code();
        }
        const Variant v = session.Execute("SELECT " + column + " FROM TALVO_VEN.ITEM WHERE ID = 1").rows[0][0];
        if (v.IsNull())
            return "<null>";
        // A date is held as a number, so it must be told apart by its type before the numeric
        // branch, which would print the bare number.
        if (v.Type() == text::VarType::DateTime)
            return FormatDate(v.AsFloat(), "DD/MM/YYYY HH24:MI");
        return v.Type() == text::VarType::String ? v.AsString() : NumberToText(v.AsFloat());
    }

    std::string Code(const std::string& sql)
    {
        // Gives the full message, whereas Written gives the code alone. An exception of another
        // type is not caught and fails the test.
        try {
            session.Execute(sql);
        } catch (const OracleError& e) {
            return e.what();
        }
        return "none";
    }

    std::int64_t Count(const std::string& where)
    {
        return session.Execute("SELECT COUNT(*) FROM TALVO_VEN.ITEM WHERE " + where).rows[0][0].AsInteger();
    }

    Session session{":memory:"};
};

TEST_F(ColumnTypes, ValuesAreFittedToTheColumnAsOracleDoes)
{
    struct Case {
        const char* column;
        const char* value;
        const char* held;
    };
    // Halves round away from zero, and the precision is checked after rounding. So 99999.4 becomes
    // 99999 and fits NUMBER(5), while 99999.5 becomes 100000 and is refused. In the same way
    // 9999999999.995 grows to 11 digits before the point, where NUMBER(12,2) has room for 10. Text
    // lengths count characters: 'ação ação!' has 10, though it takes 14 bytes in UTF-8. An empty
    // string is NULL, so ID refuses it.
    const Case cases[] = {
        {"VALOR", "10.555", "10,56"},
        {"VALOR", "10.554", "10,55"},
        {"VALOR", "-10.555", "-10,56"},
        {"VALOR", "'10,555'", "10,56"},
        {"VALOR", "1.005", "1,01"},
        {"VALOR", "0.1 + 0.2", ",3"},
        {"VALOR", "9999999999.99", "9999999999,99"},
        {"VALOR", "9999999999.995", "ORA-01438"},
        {"VALOR", "12345678901", "ORA-01438"},
        {"VALOR", "'abc'", "ORA-01722"},
        {"QTDE", "2.5", "3"},
        {"QTDE", "-2.5", "-3"},
        {"QTDE", "99999.4", "99999"},
        {"QTDE", "99999.5", "ORA-01438"},
        {"QTDE", "100000", "ORA-01438"},
        {"TAXA", "1.0 / 3", ",333333333333333"},
        {"TAXA", "0.1 * 3", ",3"},
        {"NOME", "'abcdefghij'", "abcdefghij"},
        {"NOME", "'ação ação!'", "ação ação!"},
        {"NOME", "'abcdefghijk'", "ORA-12899"},
        {"NOME", "''", "<null>"},
        {"UF", "'SP'", "SP"},
        {"UF", "'SPX'", "ORA-12899"},
        {"EMISSAO", "'29/02/2024'", "29/02/2024 00:00"},
        {"EMISSAO", "'31/02/2024'", "ORA-01839"},
        {"EMISSAO", "'01/13/2024'", "ORA-01843"},
        {"ID", "''", "ORA-01400"},
        {"ID", "NULL", "ORA-01400"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.column, c.value), c.held) << c.column << " = " << c.value;
}

TEST_F(ColumnTypes, RefusalsNameTheColumnAndTheLengths)
{
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.ITEM (ID, NOME) VALUES (2, 'abcdefghijk')"),
              "ORA-12899: value too large for column \"TALVO_VEN\".\"ITEM\".\"NOME\" (actual: 11, maximum: 10)");
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.ITEM (ID, VALOR) VALUES (2, 1e12)"),
              "ORA-01438: value larger than specified precision allowed for this column");
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.ITEM (ID) VALUES (NULL)"),
              "ORA-01400: cannot insert NULL into (\"TALVO_VEN\".\"ITEM\".\"ID\")");
}

TEST_F(ColumnTypes, EveryWayOfWritingFitsTheValues)
{
    // The binds have empty names and are taken by position. The text "7,6" is read with a decimal
    // comma and then rounded to 8.
    session.Execute("INSERT INTO TALVO_VEN.ITEM (ID, VALOR, QTDE) VALUES (:1, :2, :3)", {{"", 2}, {"", 2.345}, {"", "7,6"}});
    // Copies rows 1 and 2 to 11 and 12: 1 * 1.005 is stored as 1.01, and 2.35 * 1.005 = 2.36175 as
    // 2.36.
    session.Execute("INSERT INTO TALVO_VEN.ITEM (ID, VALOR) SELECT ID + 10, VALOR * 1.005 FROM TALVO_VEN.ITEM");
    session.Execute("BEGIN INSERT INTO TALVO_VEN.ITEM (ID, VALOR) VALUES (20, 0.125); "
                    "UPDATE TALVO_VEN.ITEM SET QTDE = 1.5 WHERE ID = 20; END;");
    EXPECT_EQ(Count("ID = 2 AND VALOR = 2.35 AND QTDE = 8"), 1);
    EXPECT_EQ(Count("ID = 11 AND VALOR = 1.01"), 1);
    EXPECT_EQ(Count("ID = 12 AND VALOR = 2.36"), 1);
    EXPECT_EQ(Count("ID = 20 AND VALOR = 0.13 AND QTDE = 2"), 1);

    Binds binds{{"R", Variant::Null()}};
    // The 11 characters are one too many for NOME. The block's handler catches the refusal, so the
    // call succeeds and the row must still be absent.
    session.ExecuteInOut("BEGIN INSERT INTO TALVO_VEN.ITEM (ID, NOME) VALUES (21, RPAD('x', 11, 'x')); "
                         "EXCEPTION WHEN OTHERS THEN :R := SQLCODE; END;",
                         binds);
    EXPECT_EQ(binds[0].value.AsInteger(), -12899);
    EXPECT_EQ(Count("ID = 21"), 0);
}

// A table wider than one fitting call: the columns of every slice are fitted and checked.
TEST_F(ColumnTypes, AWideTableFitsItsLastColumnsToo)
{
    std::string colunas;
    for (int i = 1; i <= 230; ++i)
        colunas += (i > 1 ? ", C" : "C") + std::to_string(i) + " NUMBER(5,1)";
    session.Execute("CREATE TABLE TALVO_VEN.LARGA (" + colunas + ")");
    // The values go to the first column, one in the middle and the last, and each needs rounding
    // to one decimal, so a column left unfitted would show.
    session.Execute("INSERT INTO TALVO_VEN.LARGA (C1, C150, C230) VALUES (1.26, 2.34, 3.45)");
    const auto linha = session.Execute("SELECT C1, C150, C230 FROM TALVO_VEN.LARGA").rows.at(0);
    EXPECT_DOUBLE_EQ(linha[0].AsFloat(), 1.3);
    EXPECT_DOUBLE_EQ(linha[1].AsFloat(), 2.3);
    EXPECT_DOUBLE_EQ(linha[2].AsFloat(), 3.5);
    session.Execute("UPDATE TALVO_VEN.LARGA SET C230 = 7.77");
    EXPECT_DOUBLE_EQ(session.Execute("SELECT C230 FROM TALVO_VEN.LARGA").rows.at(0)[0].AsFloat(), 7.8);
    // NUMBER(5,1) has room for four digits before the point, and 123456 has six.
    EXPECT_EQ(Code("UPDATE TALVO_VEN.LARGA SET C230 = 123456"),
              "ORA-01438: value larger than specified precision allowed for this column");
}

TEST_F(ColumnTypes, ARefusedWriteChangesNothing)
{
    // Row 1 times 10 would fit as 10, but row 2 would need 11 digits before the point, so the
    // statement fails on one row and not on the other.
    session.Execute("INSERT INTO TALVO_VEN.ITEM (ID, VALOR) VALUES (2, 9999999999)");
    EXPECT_EQ(Code("UPDATE TALVO_VEN.ITEM SET VALOR = VALOR * 10"),
              "ORA-01438: value larger than specified precision allowed for this column");
    // Neither the new value of row 1 nor that of row 2 may remain.
    EXPECT_EQ(Count("VALOR = 10 OR VALOR = 99999999990"), 0);

    session.StartTransaction();
    session.Execute("UPDATE TALVO_VEN.ITEM SET NOME = 'antes' WHERE ID = 1");
    // Row 1 would give 'antes e depois', 14 characters for a column of 10, while row 2 has a NULL
    // name and would fit. The refusal must undo the INSERT alone and keep the transaction with its
    // earlier UPDATE.
    EXPECT_NE(Code("INSERT INTO TALVO_VEN.ITEM (ID, NOME) SELECT ID + 10, NOME || ' e depois' FROM TALVO_VEN.ITEM"),
              "none");
    EXPECT_TRUE(session.InTransaction());
    EXPECT_EQ(Count("NOME = 'antes'"), 1);
    EXPECT_EQ(Count("ID > 10"), 0);
    session.Rollback();
    // The rollback also takes back 'antes', so both rows have a NULL name again.
    EXPECT_EQ(Count("NOME IS NULL"), 2);
}

}
}
