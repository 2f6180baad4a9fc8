/*
 * Runs SQL through the @MASTER suffix and shows that it reaches a separate database file instead
 * of the local in-memory one. The settings go in before the session opens, because they tell the
 * link where its file is; default ones replace them at the end so that later tests in the process
 * do not inherit the scratch path.
 */
#include "hostdb/HostDb.h"
#include "platform/os/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// [dblink] MASTER names the master site's file; it is created from the schema when absent.
TEST(HostDatabaseLinks, MasterSiteIsCreatedFromTheSchemaAndReadInsideTransactions)
{
    const auto folder = std::filesystem::temp_directory_path() / ("hostdb_dblink_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto master = folder / "master.db";
    std::ofstream(folder / "talvo.ini") << "[dblink]\nMASTER=" << master.string() << "\n";
    platform::os::Settings::SetCurrent(platform::os::Settings({folder / "talvo.ini"}));
    {
        // This scope ends the session before the folder with its linked file is deleted.
        auto local = hostdb::OpenDatabase(":memory:");
        local->StartTransaction();
        local->Execute("INSERT INTO TALVO_FIS.EMPRESA@MASTER (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (6, 'Matriz')");
        local->Commit();
        EXPECT_TRUE(std::filesystem::exists(master));
        EXPECT_EQ(local->Execute("SELECT RAZAO_SOCIAL FROM TALVO_FIS.EMPRESA@MASTER").rows.at(0).at(0).AsString(),
                  "Matriz");
        // The local table of the same name stays empty, so the insert reached only the master.
        EXPECT_TRUE(local->Execute("SELECT RAZAO_SOCIAL FROM TALVO_FIS.EMPRESA").rows.empty());
        EXPECT_GT(local->Execute("SELECT TALVO.SQ_NOTIFICACAO.NEXTVAL@MASTER FROM DUAL").rows.at(0).at(0).AsInt64(), 0);
        try {
            local->Execute("SELECT 1 FROM TALVO_FIS.EMPRESA@FILIAL");
            ADD_FAILURE() << "an unknown link was read";
        } catch (const platform::db::OracleError& e) {
            EXPECT_EQ(e.Code(), "ORA-02019");
        }
    }
    platform::os::Settings::SetCurrent(platform::os::Settings());
    std::filesystem::remove_all(folder);
}

}
