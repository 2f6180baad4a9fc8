/*
 * Runs one session against two databases, its own in memory and a master file reached as MASTER
 * through a database link, and checks that statements, routines, sequences and transactions act on
 * the site they name. The fixture registers the routines, fills the local site and hands the
 * session callbacks that locate the master's file and fill it. The sites start with different box
 * ids, weights and sequence values, so an answer shows which site it came from.
 */
#include "EngineCases.h"

#include <filesystem>

#include <unistd.h>

namespace platform::db::engine {
namespace {

using text::Variant;

// The box table, its sequence, the replication flag of a site and a session's marks there.
const char* const kSite = "CREATE TABLE TALVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE NUMBER(10), "
                          "SEQUENCIAL_ITEM_PEDIDO NUMBER(10), PESO NUMBER(10,3));\n"
                          "CREATE TABLE TALVO.RPL_MODO (ATIVO NUMBER(1), VEZES NUMBER(4));\n"
                          "INSERT INTO TALVO.RPL_MODO VALUES (0, 0);\n"
                          "CREATE GLOBAL TEMPORARY TABLE TALVO.RPL_MARCA (VALOR NUMBER(4,1)) ON COMMIT PRESERVE ROWS;\n";

// Registered on the local session, yet a call with @MASTER runs the same function against the
// master's tables. The handlers must therefore use the Session they are given and not capture one.
void RegisterSiteRoutines(Session& session)
{
    auto mode = [](int active) {
        return [active](Session& s, std::vector<Variant>&) {
            // VEZES counts the calls, so a switch made twice or on the wrong site shows even when
            // ATIVO ends up right.
            s.Execute("UPDATE TALVO.RPL_MODO SET ATIVO = :1, VEZES = VEZES + 1", {{"", active}});
            return Variant::Null();
        };
    };
    session.Routines().Register(Routine{"TALVO.PKG_RPL.ENABLE_REPLICATION_MODE", false, {}, 0, mode(1)});
    session.Routines().Register(Routine{"TALVO.PKG_RPL.DISABLE_REPLICATION_MODE", false, {}, 0, mode(0)});
    session.Routines().Register(Routine{"TALVO.PKG_RPL.MARCA", false, {ParamMode::In}, 1,
                                        [](Session& s, std::vector<Variant>& args) {
                                            s.Execute("INSERT INTO TALVO.RPL_MARCA (VALOR) VALUES (:1)", {{"", args[0]}});
                                            return Variant::Null();
                                        }});
    // Returns a value, unlike the other routines, so it can stand in a SELECT list; it counts the
    // boxes of the site it runs on.
    session.Routines().Register(Routine{"TALVO.PKG_RPL.CAIXAS", true, {}, 0, [](Session& s, std::vector<Variant>&) {
                                            return s.Execute("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE")
                                                .rows.at(0)
                                                .at(0);
                                        }});
}

// A local site and a master site of its own, linked as MASTER.
class DbLink : public ::testing::Test {
protected:
    DbLink()
    {
        // Tests of one process share this path, so whatever an earlier one left behind must go
        // before the master is filled again.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        RegisterSiteRoutines(local);
        local.ExecuteScript(kSite);
        local.Execute("CREATE SEQUENCE TALVO_VEN.SQ_ITEM_PEDIDO_LOTE START WITH 10");
        local.Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE VALUES (1, 7, 12.5)");
        // Gives the file behind a link name. Returning nullopt makes the name unknown, which the
        // statement reports as ORA-02019.
        local.SetDatabaseLinks({[this](const std::string& link) -> std::optional<std::string> {
                                    if (link == "MASTER")
                                        return (folder / "master.db").string();
                                    return std::nullopt;
                                },
                                [](Session& site) {
                                    // Fills the master with the same tables, but with box 50 and a
                                    // sequence from 100, against box 1 and a sequence from 10 on
                                    // the local site.
                                    site.ExecuteScript(kSite);
                                    site.Execute("CREATE SEQUENCE TALVO_VEN.SQ_ITEM_PEDIDO_LOTE START WITH 100");
                                    site.Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE VALUES (50, 8, 3)");
                                },
                                [] { return std::vector<std::string>{"master"}; }});
    }
    ~DbLink() override { std::filesystem::remove_all(folder); }

    std::string Rows(const std::string& sql) { return testing::Rows(local, sql); }

    // The process id keeps test programs running at the same time apart. Declared before the
    // session, so the path exists before the session and outlives it, as the link callback reads
    // it.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("dblink_" + std::to_string(::getpid()));
    Session local{":memory:"};
};

TEST_F(DbLink, BoxMovesToTheMasterSiteAndBack)
{
    // The order is looked up through the link first, as the transfer form does.
    EXPECT_EQ(Rows("SELECT ID_ITEM_PEDIDO_LOTE FROM TALVO_VEN.ITEM_PEDIDO_LOTE@MASTER"), "50");
    // The INSERT takes its key from the master's sequence and its weight from the local row, so
    // the DELETE has to come after it. CAIXA appears twice but is bound once, by name.
    const std::string move =
        "BEGIN\n"
        "  TALVO.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
        "  TALVO.PKG_RPL.ENABLE_REPLICATION_MODE@MASTER;\n"
        "  INSERT INTO talvo_ven.item_pedido_lote@MASTER (id_item_pedido_lote, sequencial_item_pedido, peso)\n"
        "    SELECT talvo_ven.sq_item_pedido_lote.nextval@MASTER, :DESTINO, l.peso\n"
        "      FROM talvo_ven.item_pedido_lote l WHERE l.id_item_pedido_lote = :CAIXA;\n"
        "  DELETE FROM talvo_ven.item_pedido_lote WHERE id_item_pedido_lote = :CAIXA;\n"
        "  TALVO.PKG_RPL.DISABLE_REPLICATION_MODE@MASTER;\n"
        "END;";
    // Box 1 with weight 12.5 leaves the local table and becomes 100|9|12,5 on the master.
    local.Execute(move, {{"DESTINO", 9}, {"CAIXA", 1}});
    EXPECT_EQ(Rows("SELECT ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, PESO FROM TALVO_VEN.ITEM_PEDIDO_LOTE@MASTER M "
                   "ORDER BY 1"),
              "50|8|3;100|9|12,5");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE"), "0");
    // each site's replication mode was switched by its own call
    EXPECT_EQ(Rows("SELECT ATIVO, VEZES FROM TALVO.RPL_MODO"), "1|1");
    // The block switches the master on and off, giving 0 after two calls, while the local site is
    // only switched on, giving 1 after one.
    EXPECT_EQ(Rows("SELECT ATIVO, VEZES FROM TALVO.RPL_MODO@MASTER"), "0|2");
    EXPECT_EQ(Rows("SELECT TALVO.PKG_RPL.CAIXAS@MASTER, TALVO.PKG_RPL.CAIXAS FROM DUAL"), "2|0");

    // and back: the master's box into the local table with the local sequence
    local.StartTransaction();
    // Box 100 comes back under the first value of the local sequence, 10. The copy again precedes
    // the delete, here in a transaction that spans both sites.
    local.Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE SELECT TALVO_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL, 7, PESO "
                  "FROM TALVO_VEN.ITEM_PEDIDO_LOTE@MASTER WHERE ID_ITEM_PEDIDO_LOTE = 100");
    local.Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO_LOTE@MASTER WHERE ID_ITEM_PEDIDO_LOTE = 100");
    local.Commit();
    EXPECT_EQ(Rows("SELECT ID_ITEM_PEDIDO_LOTE, PESO FROM TALVO_VEN.ITEM_PEDIDO_LOTE"), "10|12,5");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE@MASTER"), "1");
}

TEST_F(DbLink, RollbackUndoesBothSites)
{
    // the first use of the link inside a transaction: the links named are attached before it starts
    local.StartTransaction();
    // No WHERE is needed, as the master holds one box; its old value 8 must be back after the
    // rollback.
    local.Execute("UPDATE TALVO_VEN.ITEM_PEDIDO_LOTE@MASTER SET SEQUENCIAL_ITEM_PEDIDO = 99");
    local.Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO_LOTE");
    EXPECT_EQ(Rows("SELECT TALVO_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL@MASTER FROM DUAL"), "100");
    local.Rollback();
    EXPECT_EQ(Rows("SELECT SEQUENCIAL_ITEM_PEDIDO FROM TALVO_VEN.ITEM_PEDIDO_LOTE@MASTER"), "8");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE"), "1");
    // a sequence value is never handed out twice, on either site
    EXPECT_EQ(Rows("SELECT TALVO_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL@MASTER FROM DUAL"), "101");
}

// A temporary table of the master site read through the link, or by a routine run there, holds
// this session's rows on that site: apart from its local namesake, fitted to its columns, undone
// by a rollback, and never seen by another session of the master's file.
TEST_F(DbLink, TemporaryTablesOfTheMasterSiteAreTheSessionsOwnThere)
{
    // The marks differ so that the sites can be told apart, and 12.34 is stored as 12.3 because
    // the column is NUMBER(4,1). The rows outlast the block because the table preserves them on
    // commit.
    local.Execute("BEGIN TALVO.PKG_RPL.MARCA(1); TALVO.PKG_RPL.MARCA@MASTER(12.34); END;");
    EXPECT_EQ(Rows("SELECT VALOR FROM TALVO.RPL_MARCA"), "1");
    EXPECT_EQ(Rows("SELECT VALOR FROM TALVO.RPL_MARCA@MASTER"), "12,3");
    local.StartTransaction();
    local.Execute("INSERT INTO TALVO.RPL_MARCA@MASTER (VALOR) VALUES (3)");
    local.Execute("DELETE FROM TALVO.RPL_MARCA");
    local.Rollback();
    EXPECT_EQ(Rows("SELECT M.VALOR FROM TALVO.RPL_MARCA@MASTER M ORDER BY 1"), "12,3");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TALVO.RPL_MARCA"), "1");
    // Opens the master's file directly as a second session, to which the first one's temporary
    // rows must not show.
    Session master((folder / "master.db").string());
    EXPECT_EQ(testing::Rows(master, "SELECT COUNT(*) FROM TALVO.RPL_MARCA"), "0");
    // This site's dictionary lists its own table only.
    EXPECT_EQ(Rows("SELECT OWNER || '.' || TABLE_NAME || ':' || TEMPORARY FROM ALL_TABLES WHERE TABLE_NAME LIKE '%MARCA'"),
              "TALVO.RPL_MARCA:Y");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ALL_USERS WHERE USERNAME LIKE 'LINK%'"), "0");
}

TEST_F(DbLink, LinkNamesReadAtRunTimeAndUnknownLinks)
{
    local.ExecuteScript("CREATE TABLE TALVO.UNIDADE (CODIGO_EMPRESA NUMBER(4), DBLINK VARCHAR2(30));\n"
                        "INSERT INTO TALVO.UNIDADE VALUES (6, 'MASTER');\n"
                        "INSERT INTO TALVO.UNIDADE VALUES (7, 'FILIAL');\n");
    // Company 6 leads to the master and its one box; company 7 leads to FILIAL, which the callback
    // does not know.
    for (const auto& [company, answer] : {std::pair{6, "1"}, std::pair{7, "ORA-02019"}}) {
        const std::string link =
            local.Execute("SELECT DBLINK FROM TALVO.UNIDADE WHERE CODIGO_EMPRESA = :1", {{"", company}})
                .rows.at(0)
                .at(0)
                .AsString();
        // The link name is joined into the text because it is part of the table's name, and a bind
        // can only stand for a value. The answer is either the rows or an error code.
        testing::Check(local, {"SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE@" + link, answer});
    }
    testing::Check(local, {"BEGIN TALVO.PKG_RPL.ENABLE_REPLICATION_MODE@NENHUM; END;", "ORA-02019"});
    // Through a link the table needs its owner; without one the statement is refused with a
    // different code than an unknown link gets.
    testing::Check(local, {"SELECT COUNT(*) FROM ITEM_PEDIDO_LOTE@MASTER", "ORA-03001"});
}

// The linked site's columns fit what is written through the link, its temporary tables too.
TEST_F(DbLink, WritesThroughTheLinkAreFittedToTheSitesColumns)
{
    // 3 + 0.12345 is 3.12345, which NUMBER(10,3) stores as 3.123.
    local.Execute("UPDATE TALVO_VEN.ITEM_PEDIDO_LOTE@MASTER SET PESO = PESO + 0.12345 WHERE ID_ITEM_PEDIDO_LOTE = 50");
    // Text with a decimal comma is converted to a number first; 2.0005 is then a tie at the third
    // decimal and becomes 2.001.
    local.Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE@MASTER (ID_ITEM_PEDIDO_LOTE, PESO) VALUES (51, :1)",
                  {{"", "2,0005"}});
    EXPECT_EQ(Rows("SELECT PESO FROM TALVO_VEN.ITEM_PEDIDO_LOTE@MASTER ORDER BY 1"), "2,001;3,123");
    // NUMBER(10,3) leaves seven digits before the decimal point and 1e7 needs eight, so this is an
    // error and not a rounding. NUMBER(4,1) leaves three in the same way, too few for 1000.
    testing::Check(local, {"UPDATE TALVO_VEN.ITEM_PEDIDO_LOTE@MASTER SET PESO = 1e7", "ORA-01438"});
    testing::Check(local, {"INSERT INTO TALVO.RPL_MARCA@MASTER (VALOR) VALUES (1000)", "ORA-01438"});
}

}
}
