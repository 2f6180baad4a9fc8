/*
 * Runs Oracle-style SQL and PL/SQL blocks against the host database and checks what the
 * application would get back: package functions, rights, error texts, converted values and
 * committed rows. Most tests build a Fixture for a chosen user, insert the few rows they need and
 * read the outcome with plain selects. The last two open sessions directly, since they need the
 * demo data or two sessions on one file. Results often depend on the session's user and on
 * statements run earlier in the same test, so the order inside a test matters.
 */
#include "hostdb/Fixture.h"
#include "hostdb/HostDb.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hostdb {
namespace {

using platform::db::Binds;
using platform::db::OracleError;
using platform::text::Variant;

// Reads the first column of a query that should give exactly one row. A wrong row count is
// recorded as a failure without stopping the test, and an empty result yields a null Variant so
// that no missing row is indexed.
Variant One(platform::db::Session& session, const std::string& sql, const Binds& binds = {})
{
    const auto result = session.Execute(sql, binds);
    EXPECT_EQ(result.rows.size(), 1u) << sql;
    return result.rows.empty() ? Variant() : result.rows[0][0];
}

TEST(HostPackages, CompanyOfTheSessionIsSetAndRead)
{
    Fixture db;
    EXPECT_TRUE(One(db.Session(), "select TALVO.PKG_TALVO.Get_Empresa EMPRESA from dual").IsNull());
    db->Execute("BEGIN TALVO.SET_NLS_PARAMETERS; END;");
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(:empresa); END;", {{"empresa", 3.0}});
    EXPECT_EQ(One(db.Session(), "select TALVO.PKG_TALVO.Get_Empresa EMPRESA from dual").AsInteger(), 3);
    // The company belongs to the session that set it: a second fixture still reads null although
    // the first one holds 3.
    Fixture other;
    EXPECT_TRUE(One(other.Session(), "select TALVO.PKG_TALVO.GET_EMPRESA from dual").IsNull());
}

TEST(HostPackages, RightsComeFromTheUsersRow)
{
    const char* rights = "SELECT NVL(talvo.pkg_talvo.get_NO_INSERT,0) NO_INSERT, NVL(talvo.pkg_talvo.get_NO_UPDATE,0) "
                         "NO_UPDATE, NVL(talvo.pkg_talvo.get_NO_DELETE,0) NO_DELETE from DUAL";
    Fixture db("CAIXA");
    auto row = db->Execute(rights).rows.at(0);
    // Without a row for CAIXA the NVL calls turn the missing flags into 0, so nothing is denied by
    // default.
    EXPECT_EQ(row[0].AsInteger() + row[1].AsInteger() + row[2].AsInteger(), 0);
    db.Insert("TALVO.USUARIO_DIREITO", {{"USERNAME", "CAIXA"}, {"NO_UPDATE", 1}, {"NO_DELETE", 1}});
    // A row for another user must not count. CAIXA's own row leaves NO_INSERT unset, so the 0
    // expected below would become 1 if the lookup ignored USERNAME.
    db.Insert("TALVO.USUARIO_DIREITO", {{"USERNAME", "OUTRO"}, {"NO_INSERT", 1}});
    row = db->Execute(rights).rows.at(0);
    EXPECT_EQ(row[0].AsInteger(), 0);
    EXPECT_EQ(row[1].AsInteger(), 1);
    EXPECT_EQ(row[2].AsInteger(), 1);
}

// An empty list in USUARIO_EMPRESA means no restriction, so ANA first sees both companies. Her
// first row turns the list into a filter: with only company 2 listed, the count drops from 2 to 1.
TEST(HostPackages, CompanyPermissionFollowsTheUsersList)
{
    Fixture db("ANA");
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Um"}})
        .Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Dois"}});
    const char* visible = "SELECT COUNT(*) FROM TALVO_FIS.EMPRESA WHERE TALVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1";
    EXPECT_EQ(One(db.Session(), visible).AsInteger(), 2);
    // A null company is refused with 0, even while the user has no list and every real company is
    // allowed.
    EXPECT_EQ(One(db.Session(), "SELECT TALVO.PERMISSAO_EMPRESA(NULL) FROM DUAL").AsInteger(), 0);
    db.Insert("TALVO.USUARIO_EMPRESA", {{"USERNAME", "ANA"}, {"CODIGO_EMPRESA", 2}});
    EXPECT_EQ(One(db.Session(), visible).AsInteger(), 1);
    EXPECT_EQ(One(db.Session(), "SELECT CODIGO_EMPRESA FROM TALVO_FIS.EMPRESA WHERE TALVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1")
                  .AsInteger(),
              2);
}

TEST(HostPackages, ErrorMessagesForTheUser)
{
    Fixture db;
    db.Insert("TALVO.MENSAGEM_ERRO", {{"CODIGO", "ORA-00001"}, {"MENSAGEM", "Registro já cadastrado."}});
    struct Case {
        const char* error;
        const char* pkg;     // MENSAGEM_PKG, "<null>" for Null
        const char* erro;    // MENSAGEM_ERRO
    };
    // The first case drops both the ORA-20001 prefix and the ORA-06512 stack line. The second
    // finds its text in MENSAGEM_ERRO by the code ORA-00001. For the last two, which have neither,
    // MENSAGEM_PKG gives null while MENSAGEM_ERRO hands the input back unchanged.
    const Case cases[] = {
        {"ORA-20001: Cliente bloqueado\nORA-06512: at line 3", "Cliente bloqueado", "Cliente bloqueado"},
        {"ORA-00001: unique constraint (X) violated", "Registro já cadastrado.", "Registro já cadastrado."},
        {"ORA-00942: table or view does not exist", "<null>", "ORA-00942: table or view does not exist"},
        {"Access violation", "<null>", "Access violation"},
    };
    for (const Case& c : cases) {
        const Variant pkg =
            One(db.Session(), "select TALVO.pkg_erro.MENSAGEM_PKG(:mensagem) mensagem from dual", {{"mensagem", c.error}});
        EXPECT_EQ(pkg.IsNull() ? "<null>" : pkg.AsString(), c.pkg) << c.error;
        EXPECT_EQ(One(db.Session(), "select TALVO.pkg_erro.mensagem_erro(:1) mensagem from dual", {{"", c.error}})
                      .AsString(),
                  c.erro);
    }
}

TEST(HostSchema, SessionParametersAreReadAndDeleted)
{
    Fixture db;
    // The rows go in against their N_VALUE order, so LANGUAGE with 1 comes first only if the sort
    // works. OTHER lies outside the name pattern and must survive the delete.
    db.Insert("TALVO.TALVO_SESSION", {{"NAME", "*BDE*SERVER NAME"}, {"C_VALUE", "orcl"}, {"N_VALUE", 2}})
        .Insert("TALVO.TALVO_SESSION", {{"NAME", "*BDE*LANGUAGE"}, {"C_VALUE", "3"}, {"N_VALUE", 1}})
        .Insert("TALVO.TALVO_SESSION", {{"NAME", "OTHER"}, {"C_VALUE", "x"}, {"N_VALUE", 0}});
    const auto rows =
        db->Execute("select * from talvo.talvo_session where name like '*BDE*%' order by n_value").rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].AsString(), "*BDE*LANGUAGE");
    db->Execute("delete talvo.talvo_session where name like '*BDE*%'");
    EXPECT_EQ(db->RowsAffected(), 2);
    EXPECT_EQ(One(db.Session(), "select count(*) from talvo.talvo_session").AsInteger(), 1);
}

TEST(HostSchema, PreferenceBlockInsertsThenUpdates)
{
    Fixture db("ANA");
    // SQL%NOTFOUND is true when the UPDATE before it matched no row, and only then does the INSERT
    // run. FORM and PREFERENCIA each occur twice in the block but are bound once, by name.
    const std::string block = std::string("BEGIN \n") + "  UPDATE TALVO.PREFERENCIA_USUARIO \n" +
                              "     SET PREFERENCIA = :PREFERENCIA \n" + "   WHERE USERNAME = USER \n" +
                              "     AND FORM = :FORM; \n" + " IF SQL%NOTFOUND THEN \n" +
                              "   INSERT INTO TALVO.PREFERENCIA_USUARIO ( \n" + "     ID_PREFERENCIA_USUARIO, \n" +
                              "     USERNAME, \n" + "     FORM, \n" + "     PREFERENCIA) \n" + "   VALUES ( \n" +
                              "     TALVO.SQ_PREFERENCIA_USUARIO.NEXTVAL, \n" + "     USER, \n" + "     :FORM, \n" +
                              "     :PREFERENCIA \n" + "   ); \n" + " END IF; \n" + "END; ";
    db->Execute(block, {{"FORM", "F_Teste"}, {"PREFERENCIA", "[CB1]\nChecked=True\n"}});
    db->Execute(block, {{"FORM", "F_Teste"}, {"PREFERENCIA", "[CB1]\nChecked=False\n"}});
    const auto rows = db->Execute("SELECT P.ID_PREFERENCIA_USUARIO, P.USERNAME, P.PREFERENCIA "
                                  "  FROM TALVO.PREFERENCIA_USUARIO P WHERE P.USERNAME = USER AND P.FORM = :FORM",
                                  {{"FORM", "F_Teste"}})
                          .rows;
    ASSERT_EQ(rows.size(), 1u);
    // The key is still 1 after the second run, which shows that the row was updated in place and
    // not inserted again with a new sequence value.
    EXPECT_EQ(rows[0][0].AsInteger(), 1);
    EXPECT_EQ(rows[0][1].AsString(), "ANA");
    EXPECT_EQ(rows[0][2].AsString(), "[CB1]\nChecked=False\n");
}

TEST(HostSchema, AuditBlockCommitsAndSwallowsItsErrors)
{
    Fixture db("ANA");
    const std::string block = "begin\n begin\n  insert into TALVO.LOG_TALVO (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
                              "    values (USER, sysdate, :form, :action, :log ); \n  commit;\n"
                              " EXCEPTION WHEN others THEN\n   null;\n end;\nend;";
    db->StartTransaction();
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Um"}});
    db->Execute(block, {{"form", "F_Nota_Faturada"}, {"action", "update"}, {"log", "campo alterado"}});
    // The commit inside the block also ends the transaction opened by the caller. The company
    // inserted before it is therefore permanent, and the rollback below has nothing left to undo.
    EXPECT_FALSE(db->InTransaction());
    db->Rollback();
    EXPECT_EQ(One(db.Session(), "SELECT COUNT(*) FROM TALVO_FIS.EMPRESA").AsInteger(), 1);
    const auto row = db->Execute("SELECT USUARIO, FORM, ACTION, OBSERVACAO FROM TALVO.LOG_TALVO").rows.at(0);
    EXPECT_EQ(row[0].AsString(), "ANA");
    EXPECT_EQ(row[1].AsString(), "F_Nota_Faturada");
    // The text bound to DATA cannot become a date, so the insert raises an error and control jumps
    // past the commit to the handler, which discards it. The log keeps its single earlier row.
    const std::string failing = "begin\n begin\n  insert into TALVO.LOG_TALVO (USUARIO, DATA) values (USER, :d);\n"
                                "  commit;\n EXCEPTION WHEN others THEN\n   null;\n end;\nend;";
    EXPECT_NO_THROW(db->Execute(failing, {{"d", "not a date"}}));
    EXPECT_EQ(One(db.Session(), "SELECT COUNT(*) FROM TALVO.LOG_TALVO").AsInteger(), 1);
}

TEST(HostSchema, KeyListValuesAreConvertedToTheColumnType)
{
    Fixture db;
    const std::string insert = "INSERT INTO TALVO.CLAUSULA_IN ( CHAVE , \n";
    // Both values arrive as text and take the type of their target column: "12,5" with a decimal
    // comma is stored as 12.5, and the date is read day first.
    db->Execute(insert + "NUMERO ) \nVALUES ( :CHAVE , :DADOS )", {{"CHAVE", 0}, {"DADOS", "12,5"}});
    db->Execute(insert + "DATA )\nVALUES ( :CHAVE , :DADOS )", {{"CHAVE", 0}, {"DADOS", "31/01/2024 10:30:00"}});
    // Ascending order puts nulls last, as in Oracle, so the row with 12.5 is first and the date
    // row, whose NUMERO is null, second.
    const auto rows = db->Execute("SELECT NUMERO, DATA FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0 ORDER BY NUMERO").rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].AsFloat(), 12.5);
    EXPECT_EQ(rows[1][1].AsDateTime(), platform::text::EncodeDateTime(2024, 1, 31, 10, 30, 0));
    db->Execute("DELETE TALVO.CLAUSULA_IN WHERE CHAVE = :Chave", {{"Chave", 0}});
    EXPECT_EQ(db->RowsAffected(), 2);
}

// The host's statements show a company as TO_CHAR(CODIGO_EMPRESA, 'FM09'): a longer code
// prints as "###" and sorts ahead of every other company in its lists.
TEST(HostDemo, EveryCompanyCodeHasAtMostTwoDigits)
{
    auto session = OpenDatabase(":memory:");
    LoadDemo(*session);
    const auto longer = session->Execute("SELECT CODIGO_EMPRESA FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA > 99 "
                                         "OR INSTR(TO_CHAR(CODIGO_EMPRESA, 'FM09'), '#') > 0");
    for (const auto& row : longer.rows)
        ADD_FAILURE() << "company " << row[0].AsString();
    // Without this check an empty company table would pass, because the loop above would have
    // nothing to report.
    EXPECT_GT(One(*session, "SELECT COUNT(*) FROM TALVO_FIS.EMPRESA").AsInteger(), 1);
}

TEST(HostSchema, ADatabaseFileIsCreatedOnceAndKeyListsArePrivate)
{
    // The file name is fixed, so leftovers of an interrupted run are removed first, together with
    // SQLite's write-ahead log and shared-memory files, which belong to the old database.
    const auto file = std::filesystem::temp_directory_path() / "hostdb_open_test.db";
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(file.string() + suffix);
    {
        auto first = OpenDatabase(file.string(), "ANA");
        LoadDemo(*first);
        // Opening the same file again must keep its contents: the second session finds the company
        // name loaded by the first. The row put in CLAUSULA_IN stays invisible to it, since each
        // session has its own key lists.
        auto second = OpenDatabase(file.string(), "BIA");
        first->Execute("INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 1)");
        EXPECT_EQ(One(*second, "SELECT COUNT(*) FROM TALVO.CLAUSULA_IN").AsInteger(), 0);
        EXPECT_EQ(One(*second, "select UPPER(min(name)) NAME from TALVO.parameters").AsString(),
                  "FRIGORÍFICO DEMONSTRAÇÃO");
    }
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(file.string() + suffix);
}

}
}
