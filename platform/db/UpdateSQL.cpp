/*
 * Writes one changed row of a query by running the statement kept for that kind of change. Apply
 * takes the parameter names from the SQL text, matches them to fields of the dataset, binds the
 * new or old values and executes on the dataset's database. An insert, update or delete must then
 * have written exactly one row.
 */
#include "platform/db/UpdateSQL.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/SameText.h"
#include "platform/db/SqlParams.h"
#include "platform/db/engine/Session.h"
#include "platform/db/engine/Tokenizer.h"

namespace platform::db {

using text::Variant;

namespace {

// Currency is bound as a floating-point number and Boolean as 1 or 0; other types go through
// unchanged.
Variant ForEngine(const Variant& value)
{
    switch (value.Type()) {
    case text::VarType::Currency: return Variant(value.AsFloat());
    case text::VarType::Boolean: return Variant(value.AsBoolean() ? 1 : 0);
    default: return value;
    }
}

const char* KindName(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modify: return "alteração";
    case UpdateKind::Insert: return "inclusão";
    case UpdateKind::Delete: return "exclusão";
    }
    return "";
}

}

StringList& UpdateSQL::SQL(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modify: return ModifySQL;
    case UpdateKind::Insert: return InsertSQL;
    case UpdateKind::Delete: return DeleteSQL;
    }
    return ModifySQL;
}

void UpdateSQL::Apply(Query& dataset, UpdateKind kind, const std::vector<Variant>& values,
                      const std::vector<Variant>& oldValues)
{
    std::string sql = SQL(kind).Text();
    std::vector<engine::Token> tokens = engine::Tokenize(sql);
    if (sql.find_first_not_of(" \t\r\n") == std::string::npos)
        throw DatabaseError((Name().empty() ? "" : Name() + ": ") + "Nenhum comando SQL definido para " + KindName(kind));
    // A blank text has already thrown above, so a single token here means a text of comments only.
    if (tokens.size() == 1) return;

    engine::Binds binds;
    for (const std::string& name : ParseSqlParams(sql)) {
        // "OLD_ID" reads field ID from oldValues. A name of just "OLD_" leaves no field name after
        // the prefix and is looked up whole.
        bool old = name.size() > 4 && SameText(name.substr(0, 4), "OLD_");
        Field& field = dataset.FieldByName(old ? name.substr(4) : name);
        const auto& source = old ? oldValues : values;
        size_t index = static_cast<size_t>(field.Index());
        // The bind keeps the name as the SQL has it, prefix included. A field beyond the end of
        // the source values is bound as null.
        binds.push_back({name, index < source.size() ? ForEngine(source[index]) : Variant::Null()});
    }
    engine::Session& session = dataset.GetDatabase().Session();
    engine::Result result = session.Execute(sql, binds);
    // Other statements, such as a block, are not held to the count of one row.
    bool dml = tokens[0].IsWord("INSERT") || tokens[0].IsWord("UPDATE") || tokens[0].IsWord("DELETE");
    // A row that another user changed or removed must not pass as written.
    if (dml && result.rowsAffected != 1) throw DatabaseError("A gravação não alterou exatamente um registro");
}

}
