#include "hostdb/Fixture.h"
#include "hostdb/HostDb.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace hostdb {
namespace {

using platform::db::OracleError;
using platform::db::Session;

// Every row of a catalogue query as one line of text, read below the Oracle layer.
std::vector<std::string> Lines(Session& session, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(session.Handle(), sql, -1, &statement, nullptr), SQLITE_OK) << sql;
    std::vector<std::string> lines;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::string line;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const auto* text = sqlite3_column_text(statement, c);
            line += (text ? reinterpret_cast<const char*>(text) : "<null>") + std::string("|");
        }
        lines.push_back(std::move(line));
    }
    sqlite3_finalize(statement);
    return lines;
}

// What a database is made of: its objects and the temporary ones of the session, with their
// text, the engine's own tables of sequences, temporary tables and typed view columns, and rows.
std::vector<std::string> Catalogue(Session& session)
{
    std::vector<std::string> all;
    for (const char* sql : {"SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name",
                            "SELECT type, name, tbl_name, sql FROM sqlite_temp_schema ORDER BY type, name",
                            "SELECT * FROM \"ENGINE$SEQUENCE\" ORDER BY NAME",
                            "SELECT * FROM \"ENGINE$TEMPORARY\" ORDER BY NAME",
                            "SELECT * FROM \"ENGINE$VIEW_COLUMN\" ORDER BY VIEW_NAME, COLUMN_NAME",
                            "SELECT * FROM \"ENGINE$LOCK\""}) {
        all.push_back(sql);
        for (std::string& line : Lines(session, sql))
            all.push_back(std::move(line));
    }
    // The rows the schema files write, with what their columns' defaults gave them.
    for (const std::string& table : Lines(session, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name")) {
        const std::string sql = "SELECT * FROM \"" + table.substr(0, table.size() - 1) + "\" ORDER BY rowid";
        all.push_back(sql);
        for (std::string& line : Lines(session, sql.c_str()))
            all.push_back(std::move(line));
    }
    return all;
}

std::int64_t Count(Session& session, const std::string& sql)
{
    return session.Execute(sql).rows.at(0).at(0).AsInt64();
}

TEST(HostSchemaImage, ACopyOfTheImageIsTheDatabaseItsDdlBuildsForEveryUser)
{
    for (const char* user : {"TALVO", "OPERADOR"}) {
        Session built(":memory:", user);
        RegisterPackages(built);
        CreateSchema(built);
        const auto copied = OpenDatabase(":memory:", user);
        const auto expected = Catalogue(built);
        const auto actual = Catalogue(*copied);
        ASSERT_GT(expected.size(), 1000u);
        ASSERT_EQ(actual.size(), expected.size()) << user;
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(actual[i], expected[i]) << user << ", line " << i;
    }
}

// A copy's temporary tables are the session's own, fitted to their types and empty at the start,
// as on a database built by its DDL.
TEST(HostSchemaImage, TemporaryTablesOfACopyAreTheSessionsOwnAndTyped)
{
    Fixture first;
    Fixture second;
    first->Execute("INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, '12,5')");
    EXPECT_EQ(first->Execute("SELECT NUMERO FROM TALVO.CLAUSULA_IN").rows.at(0).at(0).AsFloat(), 12.5);
    EXPECT_EQ(Count(second.Session(), "SELECT COUNT(*) FROM TALVO.CLAUSULA_IN"), 0);
    EXPECT_EQ(Count(first.Session(), "SELECT COUNT(*) FROM ALL_TABLES WHERE TEMPORARY = 'Y' AND TABLE_NAME = 'CLAUSULA_IN'"),
              1);
}

// Loading an image replaces every row and sequence value, the temporary tables' rows too, and
// leaves what the session holds: its user, package values and routines.
TEST(HostSchemaImage, LoadingTheImageStartsTheDatabaseAgainAndKeepsTheSession)
{
    Fixture db("ANA");
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Um"}})
        .Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 7}, {"NUMERO", 1}});
    const auto drawn = Count(db.Session(), "SELECT TALVO.SQ_NOTIFICACAO.NEXTVAL FROM DUAL");
    db->SetCompany(3);
    db->LoadImage(SchemaImage());
    EXPECT_EQ(Count(db.Session(), "SELECT COUNT(*) FROM TALVO_FIS.EMPRESA"), 0);
    EXPECT_EQ(Count(db.Session(), "SELECT COUNT(*) FROM TALVO.CLAUSULA_IN"), 0);
    EXPECT_EQ(Count(db.Session(), "SELECT TALVO.SQ_NOTIFICACAO.NEXTVAL FROM DUAL"), drawn);
    EXPECT_EQ(db->User(), "ANA");
    EXPECT_EQ(db->Company().AsInteger(), 3);
    EXPECT_EQ(Count(db.Session(), "SELECT TALVO.PKG_TALVO.GET_EMPRESA FROM DUAL"), 3);
}

TEST(HostSchemaImage, NoImageIsLoadedInsideATransactionNorFromBytesThatAreNoDatabase)
{
    Fixture db;
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Um"}});
    db->StartTransaction();
    EXPECT_THROW(db->LoadImage(SchemaImage()), OracleError);
    db->Rollback();
    EXPECT_THROW(db->LoadImage("not a database file, though long enough to be read as one's first page"),
                 OracleError);
    EXPECT_EQ(Count(db.Session(), "SELECT COUNT(*) FROM TALVO_FIS.EMPRESA"), 1);
    db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 1}});
    EXPECT_EQ(Count(db.Session(), "SELECT COUNT(*) FROM TALVO.CLAUSULA_IN"), 1);
}

// A new database file starts as the image, in the file's own journal mode, and is the same
// database to a second session.
TEST(HostSchemaImage, ANewDatabaseFileStartsAsTheImage)
{
    const auto file = std::filesystem::temp_directory_path() / ("hostdb_image_" + std::to_string(::getpid()) + ".db");
    const auto remove = [&] {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file.string() + suffix);
    };
    remove();
    {
        auto first = OpenDatabase(file.string());
        EXPECT_EQ(Lines(*first, "PRAGMA journal_mode"), std::vector<std::string>{"wal|"});
        first->Execute("INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)");
        first->Execute("INSERT INTO TALVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Um')");
        auto second = OpenDatabase(file.string());
        EXPECT_EQ(Count(*second, "SELECT COUNT(*) FROM TALVO_FIS.EMPRESA"), 1);
        EXPECT_EQ(Count(*second, "SELECT COUNT(*) FROM TALVO.CLAUSULA_IN"), 0);
        Session built(":memory:");
        RegisterPackages(built);
        CreateSchema(built);
        const char* objects = "SELECT type, name, sql FROM sqlite_schema ORDER BY type, name";
        EXPECT_EQ(Lines(*second, objects), Lines(built, objects));
    }
    remove();
}

}
}
