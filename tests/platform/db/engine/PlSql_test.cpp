/*
 * Runs PL/SQL blocks on an in-memory session and checks what they leave behind: rows, out
 * parameters, error messages and the state of the transaction. Blocks that return values go
 * through ExecuteInOut, which writes them back into the Binds passed in, and the tests then read
 * those by position. Others use Execute and look at the tables afterwards. Routines written in C++
 * are registered on the session and called from blocks, from expressions and from a FROM clause.
 * The last two tests build their own session and do not use the fixture's table.
 */
#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

namespace platform::db::engine {
namespace {

using text::Variant;

class PlSqlBlocks : public ::testing::Test {
protected:
    PlSqlBlocks()
    {
        // The tests count on this start: one row with code 1, value 10 and no OBS. The primary key
        // is what makes a second insert of code 1 fail in the handler test.
        session.Execute("CREATE TABLE TALVO.SALDO (CODIGO NUMBER(6) PRIMARY KEY, VALOR NUMBER(12,2), OBS VARCHAR2(40))");
        session.Execute("INSERT INTO TALVO.SALDO (CODIGO, VALOR) VALUES (1, 10)");
    }

    double Valor(int codigo)
    {
        const Result r = session.Execute("SELECT VALOR FROM TALVO.SALDO WHERE CODIGO = :C", {{"C", codigo}});
        // -1 stands for a missing row, a value that none of these tests stores.
        return r.rows.empty() ? -1 : r.rows[0][0].AsFloat();
    }

    Session session{":memory:"};
};

TEST_F(PlSqlBlocks, UpdateElseInsertRunsVerbatim)
{
    // SQL%NOTFOUND tells of the UPDATE just before it, so no statement may come between them. Both
    // parameters appear twice in the block and are given once each.
    const std::string block =
        "BEGIN\n"
        "  UPDATE TALVO.SALDO SET VALOR = VALOR + :VALOR WHERE CODIGO = :CODIGO;\n"
        "  IF SQL%NOTFOUND THEN\n"
        "    INSERT INTO TALVO.SALDO (CODIGO, VALOR) VALUES (:CODIGO, :VALOR);\n"
        "  END IF;\n"
        "END;";
    // Code 1 exists, so the UPDATE gives 10 + 5 = 15. Code 2 does not, so the INSERT stores 7 as
    // it is. The parameters are passed in another order than the block first uses them, so they
    // must be matched by name.
    session.Execute(block, {{"CODIGO", 1}, {"VALOR", 5}});
    session.Execute(block, {{"CODIGO", 2}, {"VALOR", 7}});
    EXPECT_EQ(Valor(1), 15);
    EXPECT_EQ(Valor(2), 7);
}

TEST_F(PlSqlBlocks, VariablesLoopsAndOutBinds)
{
    // TOTAL and TEXTO start as NULL and are filled by the block; N is only read. The checks below
    // use their positions, so the order here matters.
    Binds binds{{"TOTAL", Variant::Null()}, {"TEXTO", Variant::Null()}, {"N", 4}};
    // The REVERSE loop appends 3, 2, 1 to x. The WHILE leaves v_i at 3 and the next loop stops at
    // 10. The stored value is 10, which is not above 100 but is above 5, so the ELSIF appends -10.
    session.ExecuteInOut(
        "DECLARE\n"
        "  v_total NUMBER := 0;\n"
        "  v_i     PLS_INTEGER;\n"
        "  v_texto VARCHAR2(100) DEFAULT 'x';\n"
        "  v_valor TALVO.SALDO.VALOR%TYPE;\n"
        "BEGIN\n"
        "  FOR i IN 1 .. :N LOOP\n"
        "    v_total := v_total + i;\n"
        "  END LOOP;\n"
        "  FOR i IN REVERSE 1 .. 3 LOOP v_texto := v_texto || i; END LOOP;\n"
        "  v_i := 0;\n"
        "  WHILE v_i < 3 LOOP v_i := v_i + 1; END LOOP;\n"
        "  LOOP v_i := v_i + 1; EXIT WHEN v_i >= 10; END LOOP;\n"
        "  FOR r IN (SELECT CODIGO, VALOR FROM TALVO.SALDO ORDER BY CODIGO) LOOP\n"
        "    v_total := v_total + r.VALOR;\n"
        "  END LOOP;\n"
        "  SELECT VALOR INTO v_valor FROM TALVO.SALDO WHERE CODIGO = 1;\n"
        "  IF v_valor > 100 THEN v_texto := 'big';\n"
        "  ELSIF v_valor > 5 THEN v_texto := v_texto || '-' || v_i;\n"
        "  ELSE NULL;\n"
        "  END IF;\n"
        "  :TOTAL := v_total;\n"
        "  :TEXTO := v_texto;\n"
        "END;",
        binds);
    // 1 to 4 come from the counting loop, and the 10 from the single row that the cursor loop
    // reads.
    EXPECT_EQ(binds[0].value.AsFloat(), 1 + 2 + 3 + 4 + 10);
    EXPECT_EQ(binds[1].value.AsString(), "x321-10");
}

TEST_F(PlSqlBlocks, ConcatenationReadsNullAsEmptyInEveryExpression)
{
    // In SQLite, NULL || 'b' is NULL; in Oracle it is b. The cases put the same concatenation in
    // an assignment, CASE, function arguments, IF, WHILE, and the SQL statements of a block. The
    // WHILE case sets v_nulo to x, so its condition becomes xb = b and the loop ends after one
    // pass.
    const std::pair<std::string, std::string> cases[] = {
        {":R := v_nulo || 'b';", "b"},
        {":R := CASE WHEN 1 = 1 THEN v_nulo || 'b' END;", "b"},
        {":R := NVL(v_nulo || 'b', 'x');", "b"},
        {":R := UPPER(CASE WHEN v_nulo || 'b' = 'b' THEN v_nulo || 'sim' END);", "SIM"},
        {"IF v_nulo || 'b' = 'b' THEN :R := 'if'; END IF;", "if"},
        {"WHILE v_nulo || 'b' = 'b' LOOP :R := 'while'; v_nulo := 'x'; END LOOP;", "while"},
        {"SELECT CASE WHEN CODIGO = 1 THEN v_nulo || 'sel' END INTO :R FROM TALVO.SALDO;", "sel"},
        {"UPDATE TALVO.SALDO SET OBS = CASE WHEN CODIGO = 1 THEN v_nulo || 'upd' END; "
         "SELECT OBS INTO :R FROM TALVO.SALDO;",
         "upd"},
    };
    for (const auto& [body, expected] : cases) {
        // New binds for each case, so a block that never assigns :R shows - and not the result of
        // the case before.
        Binds binds{{"R", Variant::Null()}};
        session.ExecuteInOut("DECLARE v_nulo VARCHAR2(10); BEGIN " + body + " END;", binds);
        EXPECT_EQ(binds[0].value.IsNull() ? "-" : binds[0].value.AsString(), expected) << body;
    }
}

TEST_F(PlSqlBlocks, ExceptionHandlers)
{
    Binds binds{{"R", Variant::Null()}};
    // Each inner block handles its own error, so the outer one goes on and :R gathers the marks in
    // order. Code 3 is inserted halfway because the next SELECT INTO needs two rows to raise
    // TOO_MANY_ROWS. The last handler shows that SQLERRM holds both the code and the text.
    session.ExecuteInOut(
        "DECLARE v NUMBER; BEGIN\n"
        "  BEGIN SELECT VALOR INTO v FROM TALVO.SALDO WHERE CODIGO = 99;\n"
        "  EXCEPTION WHEN NO_DATA_FOUND THEN :R := 'none'; END;\n"
        "  BEGIN INSERT INTO TALVO.SALDO (CODIGO) VALUES (1);\n"
        "  EXCEPTION WHEN DUP_VAL_ON_INDEX THEN :R := :R || ',dup'; END;\n"
        "  INSERT INTO TALVO.SALDO (CODIGO, VALOR) VALUES (3, 1);\n"
        "  BEGIN SELECT VALOR INTO v FROM TALVO.SALDO;\n"
        "  EXCEPTION WHEN TOO_MANY_ROWS OR NO_DATA_FOUND THEN :R := :R || ',many'; END;\n"
        "  BEGIN RAISE_APPLICATION_ERROR(-20001, 'falhou');\n"
        "  EXCEPTION WHEN OTHERS THEN :R := :R || ',' || SQLERRM; END;\n"
        "END;",
        binds);
    EXPECT_EQ(binds[0].value.AsString(), "none,dup,many,ORA-20001: falhou");
}

TEST_F(PlSqlBlocks, UnhandledErrorUndoesTheBlockAndReportsItsCode)
{
    try {
        session.Execute("BEGIN UPDATE TALVO.SALDO SET VALOR = 99; RAISE_APPLICATION_ERROR(-20005, 'Sem saldo'); END;");
        // FAIL() leaves the test at once, which is reached only when the block raised nothing.
        FAIL();
    } catch (const OracleError& e) {
        EXPECT_STREQ(e.what(), "ORA-20005: Sem saldo");
    }
    // No transaction was open, so the failed block's own UPDATE to 99 must be gone.
    EXPECT_EQ(Valor(1), 10);

    // With a transaction already open, a failing block is undone only back to its own start: 30
    // returns to 20, the caller's earlier UPDATE stays, and the transaction is still open. The
    // Rollback after that returns the value to 10.
    session.StartTransaction();
    session.Execute("UPDATE TALVO.SALDO SET VALOR = 20");
    EXPECT_THROW(session.Execute("BEGIN UPDATE TALVO.SALDO SET VALOR = 30; SELECT 1 INTO :X FROM TALVO.NOPE; END;",
                                 {{"X", 0}}),
                 OracleError);
    EXPECT_TRUE(session.InTransaction());
    EXPECT_EQ(Valor(1), 20);
    session.Rollback();
    EXPECT_EQ(Valor(1), 10);
}

TEST_F(PlSqlBlocks, CommitAndRollbackEndTheOpenTransaction)
{
    // The COMMIT inside the block ends the transaction that the caller opened and keeps its VALOR
    // = 1. The second transaction sets 2 and the block's ROLLBACK drops it, so 1 remains.
    session.StartTransaction();
    session.Execute("UPDATE TALVO.SALDO SET VALOR = 1");
    session.Execute("BEGIN UPDATE TALVO.SALDO SET OBS = 'a'; COMMIT; END;");
    EXPECT_FALSE(session.InTransaction());
    session.StartTransaction();
    session.Execute("UPDATE TALVO.SALDO SET VALOR = 2");
    session.Execute("BEGIN ROLLBACK; END;");
    EXPECT_FALSE(session.InTransaction());
    EXPECT_EQ(Valor(1), 1);
}

TEST_F(PlSqlBlocks, StoredRoutinesWithOutParameters)
{
    // DOBRO returns a value and is used inside expressions; DIVIDE, registered with false, is
    // called as a statement and answers through its parameters.
    session.Routines().Register(Routine{"TALVO.PKG_TESTE.DOBRO", true, {ParamMode::In}, 1,
                                        [](Session&, std::vector<Variant>& args) {
                                            return Variant(args[0].AsFloat() * 2);
                                        }});
    session.Routines().Register(Routine{"TALVO.PKG_TESTE.DIVIDE", false,
                                        {ParamMode::In, ParamMode::Out, ParamMode::InOut}, 3,
                                        [](Session&, std::vector<Variant>& args) {
                                            // The arguments come by reference: what the body
                                            // writes to the Out and InOut positions goes back to
                                            // the caller's variable and bind.
                                            args[1] = Variant(args[0].AsFloat() / 2);
                                            args[2] = Variant(args[2].AsString() + "!");
                                            return Variant::Null();
                                        }});
    EXPECT_EQ(session.Execute("SELECT TALVO.PKG_TESTE.DOBRO(21) X FROM DUAL").rows[0][0].AsFloat(), 42);
    Binds binds{{"METADE", Variant::Null()}, {"T", "oi"}};
    // DOBRO(5) is evaluated first and gives 10, DIVIDE halves it to 5 in v, and the InOut bind
    // goes in as oi and comes back as oi!.
    session.ExecuteInOut("DECLARE v NUMBER; BEGIN TALVO.PKG_TESTE.DIVIDE(TALVO.PKG_TESTE.DOBRO(5), v, :T); "
                         ":METADE := v; END;",
                         binds);
    EXPECT_EQ(binds[0].value.AsFloat(), 5);
    EXPECT_EQ(binds[1].value.AsString(), "oi!");
    try {
        session.Execute("BEGIN TALVO.PKG_TESTE.NADA(1); END;");
        FAIL();
    } catch (const OracleError& e) {
        // The message must hold the full name of the unknown routine, so that the caller can see
        // which one is missing.
        EXPECT_NE(std::string(e.what()).find("TALVO.PKG_TESTE.NADA"), std::string::npos) << e.what();
    }
    // One argument is given where three are required.
    EXPECT_THROW(session.Execute("BEGIN TALVO.PKG_TESTE.DIVIDE(1); END;"), OracleError);
}

// A name may be both a variable and an alias in one statement. In S.CODIGO >= S the first S is the
// table and the second the variable, 1; the N after SUM is a column alias and the N after INTO the
// variable.
TEST_F(PlSqlBlocks, TableAndColumnAliasesAreNotTheBlocksVariables)
{
    session.Execute("INSERT INTO TALVO.SALDO (CODIGO, VALOR) VALUES (2, 30)");
    Binds binds{{"TOTAL", Variant::Null()}, {"MAIOR", Variant::Null()}};
    session.ExecuteInOut(
        "DECLARE\n"
        "  S NUMBER := 1;\n"
        "  N NUMBER;\n"
        "BEGIN\n"
        "  SELECT SUM(S.VALOR) N INTO N FROM TALVO.SALDO S WHERE S.CODIGO >= S;\n"
        "  :TOTAL := N;\n"
        "  SELECT MAX(X.VALOR) INTO :MAIOR FROM (SELECT VALOR FROM TALVO.SALDO WHERE CODIGO > S) X;\n"
        "END;",
        binds);
    // Both codes are at least 1, so the sum is 10 + 30 = 40. In the second query only code 2 is
    // above S, which gives 30.
    EXPECT_EQ(binds[0].value.AsFloat(), 40);
    EXPECT_EQ(binds[1].value.AsFloat(), 30);
}

TEST_F(PlSqlBlocks, UnsupportedConstructsAreNamed)
{
    try {
        session.Execute("BEGIN EXECUTE IMMEDIATE 'DROP TABLE X'; END;");
        FAIL();
    } catch (const OracleError& e) {
        // Looks for the construct's own word in the message, so a general syntax error without it
        // would not pass.
        EXPECT_NE(std::string(e.what()).find("EXECUTE"), std::string::npos) << e.what();
    }
}

}
}

namespace platform::db::engine {
namespace {

TEST(TableFunctions, RowsOfARoutineAreReadInFrom)
{
    Session session(":memory:");
    // There is no body for a single value, hence nullptr: this routine answers with the rows
    // function set below. The 1 is the number of arguments a call must give, although two are
    // declared.
    Routine routine{"TALVO_VEN.PKG_TESTE.SERIE", true, {ParamMode::In, ParamMode::In}, 1, nullptr};
    routine.rowColumns = {{"N", "NUMBER(10)"}, {"TEXTO", "VARCHAR2(10)"}};
    // A call with one argument still finds args[1], as NULL, and the prefix is then n. The cells
    // of each row follow the order of rowColumns.
    routine.rows = [](Session&, std::vector<text::Variant>& args) {
        std::vector<std::vector<text::Variant>> rows;
        const std::string prefix = args[1].IsNull() ? "n" : args[1].AsString();
        for (int i = 1; i <= args[0].AsInteger(); ++i)
            rows.push_back({text::Variant(i), text::Variant(prefix + std::to_string(i))});
        return rows;
    };
    session.Routines().Register(routine);
    // Three rows are made, S.N > 1 drops the first, and the descending order puts x3 on top.
    // Filter and sort thus apply to the routine's rows as to those of a table.
    const Result result = session.Execute(
        "SELECT S.N, S.TEXTO FROM TABLE(TALVO_VEN.PKG_TESTE.SERIE(:QTD, 'x')) S WHERE S.N > 1 ORDER BY S.N DESC",
        {{"QTD", 3}});
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[0][1].AsString(), "x3");
    // The type comes from the declared NUMBER(10), which has no decimals.
    EXPECT_EQ(result.columns[0].type, FieldType::Integer);
    EXPECT_EQ(session.Execute("SELECT COUNT(*) FROM TABLE(TALVO_VEN.PKG_TESTE.SERIE(4))").rows[0][0].AsInteger(), 4);
}

}
}

namespace platform::db::engine {
namespace {

// GRAVA runs a block of its own while the caller's block is still going. If the end of that inner
// block committed, its rows would outlive an error raised later by the caller.
TEST(NestedBlocks, ABlockRunByARoutineKeepsTheCallersUnitOfWork)
{
    Session session(":memory:");
    session.Execute("CREATE TABLE TALVO.T (N NUMBER)");
    session.Routines().Register(Routine{"TALVO.GRAVA", false, {ParamMode::In}, 1,
                                        [](Session& s, std::vector<text::Variant>& args) {
                                            s.Execute("BEGIN INSERT INTO TALVO.T VALUES (:N); END;", {{"N", args[0]}});
                                            return text::Variant::Null();
                                        }});
    EXPECT_THROW(session.Execute("BEGIN TALVO.GRAVA(1); TALVO.GRAVA(2); RAISE_APPLICATION_ERROR(-20000, 'x'); END;"),
                 OracleError);
    // Both inserts had finished before the error, and both must be undone with the outer block.
    EXPECT_EQ(session.Execute("SELECT COUNT(*) FROM TALVO.T").rows[0][0].AsInteger(), 0);
    // The COMMIT keeps row 1 and leaves the block running; row 2 is written after it and kept when
    // the block ends normally.
    session.Execute("BEGIN TALVO.GRAVA(1); COMMIT; TALVO.GRAVA(2); END;");
    EXPECT_FALSE(session.InTransaction());
    // Nothing is open any more, so this must not remove a row: both are still counted below.
    session.Rollback();
    EXPECT_EQ(session.Execute("SELECT COUNT(*) FROM TALVO.T").rows[0][0].AsInteger(), 2);
}

}
}
