/*
 * Calls a routine through the session of a database that is looked up by name on each call. The
 * parameters are split into positional arguments and a function result, and after the call the
 * written values are copied back by position.
 */
#include "platform/db/StoredProc.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/engine/Session.h"

namespace platform::db {

using text::Variant;

StoredProc::StoredProc(std::string name, std::string databaseName)
    : StoredProc(nullptr, std::move(name), std::move(databaseName))
{
}

StoredProc::StoredProc(component::Component* AOwner, std::string name, std::string databaseName)
    : Component(AOwner, name), DatabaseName(std::move(databaseName)), params_(name)
{
}

void StoredProc::ExecProc()
{
    Database* database = Database::Find(DatabaseName);
    if (!database) throw DatabaseError((Name().empty() ? "" : Name() + ": ") + "Banco de dados '" + DatabaseName + "' não encontrado");
    engine::Session& session = database->Session();
    std::vector<Param*> arguments;
    Param* result = nullptr;
    // values grows in step with arguments, so equal indexes belong together. Parameters Result,
    // Input, Output give two values, and the output is values[1].
    std::vector<Variant> values;
    for (int i = 0; i < params_.Count(); ++i) {
        Param& param = params_[i];
        if (param.Direction() == ParamDirection::Result) {
            result = &param;
            continue;
        }
        arguments.push_back(&param);
        // An output parameter goes in as null, whatever value it still holds from an earlier call.
        values.push_back(param.Direction() == ParamDirection::Output ? Variant::Null() : param.BindValue());
    }
    Variant returned = session.Call(StoredProcName, values);
    for (size_t i = 0; i < arguments.size(); ++i)
        if (arguments[i]->Direction() != ParamDirection::Input && i < values.size()) arguments[i]->SetValue(values[i]);
    if (result) result->SetValue(returned);
}

}
