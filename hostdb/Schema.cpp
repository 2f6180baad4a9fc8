#include "hostdb/HostDb.h"

#include "platform/db/engine/Script.h"

namespace hostdb {

namespace {

// Runs the statements in one transaction: all of them or none.
template <typename Statements>
void RunAll(platform::db::Session& session, Statements&& statements)
{
    session.StartTransaction();
    try {
        statements();
        session.Commit();
    } catch (...) {
        session.Rollback();
        throw;
    }
}

}

void CreateSchema(platform::db::Session& session)
{
    RunAll(session, [&] {
        std::vector<std::string> statements;
        for (const SchemaFile& file : SchemaFiles())
            for (std::string& statement : platform::db::engine::SplitScript(file.text))
                statements.push_back(std::move(statement));
        for (const std::string& statement : platform::db::engine::FoldAddedColumns(std::move(statements)))
            session.Execute(statement);
    });
}

void RunDemoScript(platform::db::Session& session)
{
    RunAll(session, [&] { session.ExecuteScript(DemoData()); });
}

}
