#include "hostdb/HostDb.h"

#include "platform/db/engine/Script.h"

namespace hostdb {

namespace {

// Writes all that the work writes or nothing.
template <typename Work>
void InOneTransaction(platform::db::Session& session, Work&& work)
{
    session.StartTransaction();
    try {
        work();
        session.Commit();
    } catch (...) {
        session.Rollback();
        throw;
    }
}

}

void CreateSchema(platform::db::Session& session)
{
    InOneTransaction(session, [&] {
        std::vector<std::string> statements;
        for (const SchemaFile& file : SchemaFiles())
            for (std::string& statement : platform::db::engine::SplitScript(file.text))
                statements.push_back(std::move(statement));
        for (const std::string& statement : platform::db::engine::FoldAddedColumns(std::move(statements)))
            session.Execute(statement);
    });
}

void LoadDemo(platform::db::Session& session)
{
    InOneTransaction(session, [&] { session.ExecuteScript(DemoData()); });
}

}
