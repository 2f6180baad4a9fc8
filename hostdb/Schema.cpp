/*
 * Builds the schema and the demo rows from their scripts, each in one transaction, and computes
 * the stamp that ties a demo image to the day, user and scripts it was made from.
 */
#include "hostdb/HostDb.h"

#include "platform/db/engine/Script.h"
#include "platform/text/DateTime.h"

#include <cstdint>
#include <cstdio>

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
        // Undoes the partial work, then passes the same error on to the caller.
        session.Rollback();
        throw;
    }
}

}

void CreateSchema(platform::db::Session& session)
{
    InOneTransaction(session, [&] {
        // Gathered from all files before the first one runs, because FoldAddedColumns takes the
        // whole list at once.
        std::vector<std::string> statements;
        for (const SchemaFile& file : SchemaFiles())
            for (std::string& statement : platform::db::engine::SplitScript(file.text))
                statements.push_back(std::move(statement));
        for (const std::string& statement : platform::db::engine::FoldAddedColumns(std::move(statements)))
            session.Execute(statement);
    });
}

void RunDemoScripts(platform::db::Session& session)
{
    InOneTransaction(session, [&] { session.ExecuteScript(DemoData()); });
}

std::string DemoStamp(const platform::db::Session& session)
{
    // FNV-1a: a change of the scripts changes the stamp.
    std::uint64_t hash = 14695981039346656037ull;
    // The cast keeps bytes above 127 from being sign-extended, which would alter the hash where
    // char is signed.
    for (const char* c = DemoData(); *c; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    const platform::text::DateTime now = session.ServerNow();
    char day[16];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", platform::text::YearOf(now), platform::text::MonthOf(now),
                  platform::text::DayOf(now));
    // Sixteen zero-padded hex digits and the terminator.
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(day) + "|" + session.User() + "|" + digest;
}

}
