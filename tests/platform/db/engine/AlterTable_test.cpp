/*
 * Checks changes to existing tables: adding, renaming and retyping columns through a Session, and
 * folding the added columns of a script into its CREATE TABLE statements. The session tests change
 * a table that already holds a row, then write to it again to see that the new types are enforced.
 * The script tests split text into statements with SplitScript, and FoldAddedColumns works on that
 * list; running a folded statement shows that it is still valid SQL.
 */
#include "EngineCases.h"
#include "platform/db/engine/Script.h"
#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

namespace platform::db::engine {
namespace {

class AlterTable : public ::testing::Test {
protected:
    AlterTable()
    {
        session.Execute("CREATE TABLE TALVO_VEN.PEDIDO (ID NUMBER(10) NOT NULL, NOME VARCHAR2(10))");
        session.Execute("INSERT INTO TALVO_VEN.PEDIDO (ID, NOME) VALUES (1, 'UM')");
    }

    // The column name is pasted into the query, so an unknown one makes Execute throw, which the
    // rename test relies on.
    text::Variant Value(const std::string& column)
    {
        return session.Execute("SELECT " + column + " FROM TALVO_VEN.PEDIDO WHERE ID = 1").rows[0][0];
    }

    Session session{":memory:"};
};

TEST_F(AlterTable, AddedColumnsTakeTheirDefaultsAndAreFittedLikeTheFirstOnes)
{
    // The existing row takes the default of a new column, here 0, and null where none is given.
    session.Execute("ALTER TABLE TALVO_VEN.PEDIDO ADD (FECHADO NUMBER(1) DEFAULT 0, VALOR NUMBER(12,2), "
                    "ORIGEM VARCHAR2(1))");
    session.Execute("ALTER TABLE TALVO_VEN.PEDIDO ADD DATA_CRIACAO DATE");
    EXPECT_EQ(Value("FECHADO").AsInteger(), 0);
    EXPECT_EQ(Value("NOME").AsString(), "UM");
    EXPECT_TRUE(Value("DATA_CRIACAO").IsNull());
    session.Execute("UPDATE TALVO_VEN.PEDIDO SET VALOR = 10.125, NOME = 'DOIS' WHERE ID = 1");
    // NUMBER(12,2) rounds the half away from zero: 10.125 is stored as 10.13.
    EXPECT_DOUBLE_EQ(Value("VALOR").AsFloat(), 10.13);
    EXPECT_EQ(Value("NOME").AsString(), "DOIS");
    try {
        session.Execute("UPDATE TALVO_VEN.PEDIDO SET ORIGEM = 'RR' WHERE ID = 1");
        ADD_FAILURE() << "a text longer than the added column was taken";
    } catch (const OracleError& e) {
        EXPECT_EQ(e.Code(), "ORA-12899");
    }
}

TEST_F(AlterTable, ARenamedColumnKeepsItsValuesAndItsType)
{
    session.Execute("ALTER TABLE TALVO_VEN.PEDIDO RENAME COLUMN NOME TO DESCRICAO");
    EXPECT_EQ(Value("DESCRICAO").AsString(), "UM");
    EXPECT_THROW(Value("NOME"), OracleError);
    // Eleven characters: the limit of 10 set for NOME still holds under the new name.
    EXPECT_THROW(session.Execute("UPDATE TALVO_VEN.PEDIDO SET DESCRICAO = 'ONZE LETRAS' WHERE ID = 1"), OracleError);
}

TEST_F(AlterTable, OnlyAddAndRenameColumnAreKnown)
{
    EXPECT_THROW(session.Execute("ALTER TABLE TALVO_VEN.PEDIDO DROP (NOME)"), OracleError);
    EXPECT_THROW(session.Execute("ALTER TABLE TALVO_VEN.PEDIDO RENAME TO PEDIDO2"), OracleError);
    // ADD itself is known; this one fails because NOME already exists.
    EXPECT_THROW(session.Execute("ALTER TABLE TALVO_VEN.PEDIDO ADD (NOME VARCHAR2(5))"), OracleError);
}
TEST(FoldAddedColumns, AddsOfATableCreatedBeforeBecomeItsColumnsInTheirOrder)
{
    const auto folded = FoldAddedColumns(SplitScript(
        "CREATE TABLE TALVO.A (ID NUMBER(4), NOME VARCHAR2(10), -- first\n PRIMARY KEY (ID, NOME));\n"
        "CREATE VIEW TALVO.V AS SELECT ID FROM TALVO.A;\n"
        "ALTER TABLE TALVO.A ADD (VALOR NUMBER(12,2) DEFAULT 0, -- money\n ORIGEM VARCHAR2(1));\n"
        "ALTER TABLE talvo.a ADD DATA DATE;\n"
        "ALTER TABLE TALVO.B ADD X NUMBER;\n"
        "CREATE TABLE TALVO.C (ID NUMBER(4));\n"
        "DROP TABLE TALVO.C;\n"
        "CREATE TABLE TALVO.C (ID NUMBER(4));\n"
        "ALTER TABLE TALVO.C ADD Y NUMBER;\n"
        "DROP TABLE TALVO.C;\n"
        "ALTER TABLE TALVO.C ADD Z NUMBER;\n"));
    // Of eleven statements, the two adds to A and the add of Y are folded away. The add to B stays
    // because the script does not create B, and the add of Z stays because C has been dropped by
    // then.
    ASSERT_EQ(folded.size(), 8u);
    EXPECT_EQ(folded[2], "ALTER TABLE TALVO.B ADD X NUMBER");
    EXPECT_EQ(folded[7], "ALTER TABLE TALVO.C ADD Z NUMBER");
    // Y belongs to the second creation of C, at index 5, and not to the first one at index 3.
    EXPECT_NE(folded[5].find("Y NUMBER"), std::string::npos);

    Session session{":memory:"};
    session.Execute(folded[0]);
    session.Execute("INSERT INTO TALVO.A (ID, NOME) VALUES (1, 'UM')");
    // The repeated key must fail, which shows that PRIMARY KEY, written after the columns,
    // survived the folding. The line comments in the script must not swallow the columns that
    // follow them either.
    EXPECT_THROW(session.Execute("INSERT INTO TALVO.A (ID, NOME) VALUES (1, 'UM')"), OracleError);
    const Result row = session.Execute("SELECT * FROM TALVO.A");
    ASSERT_EQ(row.columns.size(), 5u);
    EXPECT_EQ(row.columns[2].name, "VALOR");
    EXPECT_EQ(row.columns[4].name, "DATA");
    EXPECT_EQ(row.rows[0][2].AsInteger(), 0);
    EXPECT_THROW(session.Execute("UPDATE TALVO.A SET ORIGEM = 'RR'"), OracleError);
}

TEST(SplitScript, CommentsAfterTheLastStatementAreNoStatement)
{
    const auto statements = SplitScript("-- the table\nCREATE TABLE TALVO.A (ID NUMBER(4));\n-- what follows\n/* later */\n");
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_NE(statements[0].find("CREATE TABLE TALVO.A"), std::string::npos);
}

TEST_F(AlterTable, ModifiedTypesHoldWhatTheyNowAllowAndRefuseWhatWouldNotFit)
{
    session.Execute("CREATE TABLE TALVO_VEN.TIPO (CODIGO NUMBER(5) PRIMARY KEY, TIPO VARCHAR2(1) NOT NULL, VALOR NUMBER(8,2), "
                    "VAZIO NUMBER(3))");
    session.Execute("INSERT INTO TALVO_VEN.TIPO VALUES (1, 'A', 10.5, NULL)");
    EXPECT_EQ(testing::Code(session, "INSERT INTO TALVO_VEN.TIPO VALUES (2, 'CD', 1, NULL)"), "ORA-12899");
    session.Execute("ALTER TABLE TALVO_VEN.TIPO MODIFY (TIPO VARCHAR2(2), VALOR NUMBER(12,2))");
    // A change from number to text is accepted because VAZIO is null in the only row; the same
    // kind of change on TIPO, which holds values, is refused below.
    session.Execute("ALTER TABLE TALVO_VEN.TIPO MODIFY VAZIO VARCHAR2(3);");
    // NUMBER(8,2) leaves six digits before the point, so this seven-digit value fits only after
    // the change.
    session.Execute("INSERT INTO TALVO_VEN.TIPO VALUES (2, 'CD', 1234567.891, 'abc')");
    EXPECT_EQ(testing::Rows(session, "SELECT CODIGO, TIPO, VALOR, VAZIO FROM TALVO_VEN.TIPO ORDER BY CODIGO"),
              "1|A|10,5|-;2|CD|1234567,89|abc");
    // NOT NULL and the primary key must outlive the type changes. The narrower types are refused
    // for what is stored: 'CD' needs two characters, 1234567.89 needs two decimals, and
    // NUMBER(5,2) has room for three digits before the point.
    const testing::Case refused[] = {
        {"INSERT INTO TALVO_VEN.TIPO VALUES (3, 'EFG', 1, NULL)", "ORA-12899"},
        {"INSERT INTO TALVO_VEN.TIPO (CODIGO, VALOR) VALUES (3, 1)", "ORA-01400"},
        {"INSERT INTO TALVO_VEN.TIPO VALUES (1, 'B', 1, NULL)", "ORA-00001"},
        {"ALTER TABLE TALVO_VEN.TIPO MODIFY (TIPO VARCHAR2(1))", "ORA-01441"},
        {"ALTER TABLE TALVO_VEN.TIPO MODIFY (VALOR NUMBER(12,1))", "ORA-01440"},
        {"ALTER TABLE TALVO_VEN.TIPO MODIFY (VALOR NUMBER(5,2))", "ORA-01440"},
        {"ALTER TABLE TALVO_VEN.TIPO MODIFY (TIPO DATE)", "ORA-01439"},
        {"ALTER TABLE TALVO_VEN.TIPO MODIFY (NADA VARCHAR2(3))", "ORA-00904"},
        {"ALTER TABLE TALVO_VEN.TIPO MODIFY (TIPO VARCHAR2(3) NULL)", "ORA-03001"},
    };
    for (const testing::Case& c : refused)
        testing::Check(session, c);
    EXPECT_EQ(testing::Rows(session, "SELECT COUNT(*) FROM TALVO_VEN.TIPO"), "2") << "nothing written by the refusals";
}

}
}
