/*
 * Opens a host database and turns rows given by column name into INSERT statements, the values
 * passed as binds and the names joined into the SQL text.
 */
#include "hostdb/Fixture.h"

#include "hostdb/HostDb.h"

namespace hostdb {

Fixture::Fixture(const std::string& user, const std::string& file) : session_(OpenDatabase(file, user)) {}

Fixture& Fixture::Insert(const std::string& table, Row row)
{
    std::string columns;
    std::string values;
    platform::db::Binds binds;
    for (const auto& [column, value] : row) {
        if (!columns.empty()) {
            columns += ", ";
            values += ", ";
        }
        columns += column;
        // The bind takes its column's name: CODIGO_EMPRESA adds ":CODIGO_EMPRESA" to VALUES, so a
        // row must not name a column twice.
        values += ":";
        values += column;
        binds.push_back({column, value});
    }
    session_->Execute("INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")", binds);
    return *this;
}

}
