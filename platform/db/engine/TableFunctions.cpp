/*
 * Lets a query read a routine's rows as a table. EnsureRowsModule registers one SQLite module per
 * routine; SQLite then calls Connect to declare the columns, BestIndex to plan which arguments
 * reach Filter, and Filter to run the routine and keep its whole result in the cursor. Next, Eof,
 * ColumnOf and RowId only walk that stored result. Connect and Filter turn standard exceptions
 * into SQLite error codes and messages, since exceptions must not cross SQLite's C code.
 */
#include "platform/db/engine/SessionImpl.h"

#include <cstring>

// Routines that return rows, read in a FROM clause as TABLE(name(args)): each
// one is an SQLite table-valued function whose hidden columns take the arguments.

namespace platform::db::engine {

using text::Variant;

namespace {

// What Connect receives as aux. SQLite frees it through the destructor given at registration; the
// session is only borrowed and has to outlive the registration.
struct Module {
    Session* session;
    std::string routine;
};

struct RowsTable : sqlite3_vtab {
    Session* session = nullptr;
    std::string routine;
    std::size_t columns = 0;
    std::size_t args = 0;
};

struct RowsCursor : sqlite3_vtab_cursor {
    std::vector<std::vector<Variant>> rows;
    std::vector<Variant> args;
    std::size_t at = 0;
};

const Routine& RoutineOf(Session& session, const std::string& name)
{
    const Routine* routine = session.Routines().Find(name);
    if (!routine || !routine->rows)
        throw OracleError(ora::kInvalidIdentifier, "\"" + name + "\": invalid identifier");
    return *routine;
}

int Fail(sqlite3_vtab* table, const std::exception& e)
{
    // SQLite frees this text itself, so it must come from sqlite3_mprintf; the message it replaces
    // is released first.
    sqlite3_free(table->zErrMsg);
    table->zErrMsg = sqlite3_mprintf("%s", e.what());
    return SQLITE_ERROR;
}

int Connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char** error)
{
    const auto* module = static_cast<Module*>(aux);
    try {
        const Routine& routine = RoutineOf(*module->session, module->routine);
        // Two row columns and two parameters give x(c0, c1, ARG$1, ARG$2): BestIndex and ColumnOf
        // rely on the arguments following the row columns.
        std::string schema = "CREATE TABLE x(";
        for (std::size_t c = 0; c < routine.rowColumns.size(); ++c)
            schema += (c ? ", \"" : "\"") + routine.rowColumns[c].name + "\" " + routine.rowColumns[c].declaredType;
        for (std::size_t a = 0; a < routine.params.size(); ++a)
            schema += ", \"ARG$" + std::to_string(a + 1) + "\" HIDDEN";
        schema += ")";
        const int rc = sqlite3_declare_vtab(db, schema.c_str());
        if (rc != SQLITE_OK)
            return rc;
        auto* table = new RowsTable();
        table->session = module->session;
        table->routine = module->routine;
        table->columns = routine.rowColumns.size();
        table->args = routine.params.size();
        *out = table;
        return SQLITE_OK;
    } catch (const std::exception& e) {
        *error = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
}

int Disconnect(sqlite3_vtab* table)
{
    delete static_cast<RowsTable*>(table);
    return SQLITE_OK;
}

// The arguments are equality constraints on the hidden columns; idxNum marks which are given.
int BestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info)
{
    const auto* table = static_cast<RowsTable*>(vtab);
    int mask = 0;
    int next = 1;
    // Looping over arguments on the outside numbers argv in argument order, which Filter counts
    // on. With two row columns and arguments 1 and 3 given, columns 2 and 4 match and mask is 1 |
    // 4 = 5.
    for (std::size_t a = 0; a < table->args; ++a) {
        const int column = static_cast<int>(table->columns + a);
        for (int c = 0; c < info->nConstraint; ++c) {
            const auto& constraint = info->aConstraint[c];
            if (constraint.iColumn != column)
                continue;
            // An argument taken from another table is unusable until that table is read first;
            // refusing the plan makes SQLite look for another join order.
            if (!constraint.usable || constraint.op != SQLITE_INDEX_CONSTRAINT_EQ)
                return SQLITE_CONSTRAINT;
            info->aConstraintUsage[c].argvIndex = next++;
            // Asks SQLite not to compare the hidden column with the argument again: for a NULL
            // argument that equality is not true and would drop the rows.
            info->aConstraintUsage[c].omit = 1;
            mask |= 1 << a;
        }
    }
    info->idxNum = mask;
    info->estimatedCost = 1000;
    return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    *out = new RowsCursor();
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cursor)
{
    delete static_cast<RowsCursor*>(cursor);
    return SQLITE_OK;
}

int Filter(sqlite3_vtab_cursor* base, int mask, const char*, int argc, sqlite3_value** argv)
{
    auto* cursor = static_cast<RowsCursor*>(base);
    auto* table = static_cast<RowsTable*>(base->pVtab);
    try {
        // Arguments not given stay NULL. With mask 5 and three arguments, argv[0] goes to args[0]
        // and argv[1] to args[2].
        cursor->args.assign(table->args, Variant::Null());
        int given = 0;
        for (std::size_t a = 0; a < table->args; ++a)
            if (mask & (1 << a) && given < argc)
                cursor->args[a] = ArgumentValue(argv[given++]);
        const Routine& routine = RoutineOf(*table->session, table->routine);
        // The routine works on a copy, so the hidden columns keep reporting the values that were
        // given.
        std::vector<Variant> args = cursor->args;
        cursor->rows = routine.rows(*table->session, args);
        // The same cursor may be filtered again, as for the next outer row of a join, so the
        // position restarts.
        cursor->at = 0;
        return SQLITE_OK;
    } catch (const std::exception& e) {
        return Fail(base->pVtab, e);
    }
}

int Next(sqlite3_vtab_cursor* base)
{
    ++static_cast<RowsCursor*>(base)->at;
    return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* base)
{
    const auto* cursor = static_cast<RowsCursor*>(base);
    return cursor->at >= cursor->rows.size();
}

int ColumnOf(sqlite3_vtab_cursor* base, sqlite3_context* context, int column)
{
    const auto* cursor = static_cast<RowsCursor*>(base);
    const auto* table = static_cast<RowsTable*>(base->pVtab);
    const std::size_t c = static_cast<std::size_t>(column);
    // Hidden columns echo the arguments; a row shorter than the declared columns reads as NULL in
    // the rest.
    if (c < table->columns) {
        const auto& row = cursor->rows[cursor->at];
        ResultVariant(context, c < row.size() ? row[c] : Variant::Null());
    } else {
        ResultVariant(context, cursor->args[c - table->columns]);
    }
    return SQLITE_OK;
}

int RowId(sqlite3_vtab_cursor* base, sqlite3_int64* id)
{
    *id = static_cast<sqlite3_int64>(static_cast<RowsCursor*>(base)->at + 1);
    return SQLITE_OK;
}

sqlite3_module MakeModule()
{
    sqlite3_module module;
    std::memset(&module, 0, sizeof module);
    module.xConnect = Connect;  // eponymous only: no xCreate
    module.xBestIndex = BestIndex;
    module.xDisconnect = Disconnect;
    module.xOpen = Open;
    module.xClose = Close;
    module.xFilter = Filter;
    module.xNext = Next;
    module.xEof = Eof;
    module.xColumn = ColumnOf;
    module.xRowid = RowId;
    return module;
}

}

void EnsureRowsModule(sqlite3* db, Session& session, const std::string& routine)
{
    // SQLite keeps the pointer rather than a copy, so the module has to live as long as any
    // connection using it.
    static const sqlite3_module module = MakeModule();
    RoutineOf(session, routine);
    const std::string name = RowsModuleName(routine);
    // Registering a name again replaces the module, which would drop the tables in use.
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_module_list WHERE name = ?1", -1, &check, nullptr);
    sqlite3_bind_text(check, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const bool exists = sqlite3_step(check) == SQLITE_ROW;
    sqlite3_finalize(check);
    if (exists)
        return;
    sqlite3_create_module_v2(db, name.c_str(), &module, new Module{&session, routine},
                             [](void* aux) { delete static_cast<Module*>(aux); });
}

}
