/*
 * Runs SQL through the session of a named database and loads the result into the dataset. A change
 * of the SQL text rebuilds the parameter list; opening fills the unbound parameters from the
 * master row, collects the binds and streams the rows in. ExecSQL runs a statement without loading
 * rows and can bring output parameters back. Events from the master data source close and reopen
 * the query, which makes it follow the master's current row.
 */
#include "platform/db/Query.h"

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/SqlParams.h"
#include "platform/db/UpdateSQL.h"
#include "platform/db/engine/Session.h"

namespace platform::db {

using text::Variant;

namespace {

db::DataType ColumnType(const engine::Column& column)
{
    switch (column.type) {
    case engine::FieldType::Integer: return db::DataType::Integer;
    case engine::FieldType::Float: return db::DataType::Float;
    case engine::FieldType::Date: return db::DataType::DateTime;
    case engine::FieldType::Blob: return db::DataType::Blob;
    // Text and unknown engine types share the String fallback below.
    case engine::FieldType::Text:
    case engine::FieldType::Unknown: break;
    }
    return db::DataType::String;
}

}

Query::Query(std::string name, std::string databaseName) : Query(nullptr, std::move(name), std::move(databaseName)) {}

// The name is copied to both the base and params_, which puts it in front of its error messages.
// The two callbacks capture this, so they are tied to this object's address.
Query::Query(component::Component* AOwner, std::string name, std::string databaseName)
    : Dataset(AOwner, name), DatabaseName(std::move(databaseName)), params_(name),
      master_([this](DataEvent event, Field*) { MasterChanged(event); })
{
    sql_.OnChange = [this] { SqlChanged(); };
}

Query::~Query()
{
    // Closing comes first, while CloseCursor of this class can still detach from the database;
    // then the master link is cut.
    CloseOnDestroy();
    SetDataSource(nullptr);
}

Database& Query::GetDatabase() const
{
    Database* database = Database::Find(DatabaseName);
    if (!database) Fail("Banco de dados '" + DatabaseName + "' não encontrado");
    return *database;
}

void Query::SqlChanged()
{
    // The loaded rows belong to the old text, so the query closes before its parameters are
    // rebuilt. Parameters whose names remain keep their values.
    Close();
    prepared_ = false;
    params_.Rebuild(ParseSqlParams(sql_.Text()));
}

std::vector<std::pair<std::string, Variant>> Query::Binds() const
{
    std::vector<std::pair<std::string, Variant>> binds;
    for (int i = 0; i < params_.Count(); ++i) {
        const Param& param = params_[i];
        // Refuses an input parameter that nobody set. The test is for an unassigned value, not for
        // Null, so a null taken from the master row passes; output parameters are exempt because
        // the statement fills them.
        if (!param.Bound() && param.Value().IsEmpty() && param.Direction() == ParamDirection::Input)
            Fail("Sem valor para o parâmetro '" + param.Name() + "'");
        binds.emplace_back(param.Name(), param.BindValue());
    }
    return binds;
}

// Obtains the session and sets the flag; the SQL text is not handed over here.
void Query::Prepare()
{
    GetDatabase().Session();
    prepared_ = true;
}

void Query::OpenCursor()
{
    if (sql_.Count() == 0) Fail("Nenhum comando SQL definido");
    // Must run before Binds, which would otherwise refuse the parameters the master is meant to
    // supply.
    BindFromMaster();
    Database& database = GetDatabase();
    engine::Binds binds;
    for (auto& [name, value] : Binds()) binds.push_back({name, std::move(value)});
    // The rows are read once: each goes into the dataset as it is read.
    bool described = false;
    rowsAffected_ = database.Session().ForEachRow(
        sql_.Text(), binds, [&](const std::vector<engine::Column>& result, std::vector<Variant>& row) {
            // The first call brings the column descriptions, and SetColumns has to run before any
            // row is added.
            if (!described) {
                std::vector<Column> columns;
                columns.reserve(result.size());
                for (const auto& column : result) columns.push_back({column.name, ColumnType(column), column.size});
                SetColumns(columns);
                described = true;
            }
            // An empty row carries only the columns, so the query can open with fields and no
            // records.
            if (!row.empty()) AddRow(std::move(row));
        });
    if (!described) Fail("O comando não devolve registros");
    // Attached only after a successful read; if reading fails, attached_ stays as it was and no
    // new link has to be undone.
    attached_ = &database;
    attached_->Attach(this);
}

void Query::CloseCursor()
{
    if (attached_) attached_->Detach(this);
    attached_ = nullptr;
}

// Does not consult the master: input parameters must have been given a value beforehand.
void Query::ExecSQL()
{
    if (sql_.Count() == 0) Fail("Nenhum comando SQL definido");
    Database& database = GetDatabase();
    engine::Binds binds;
    for (auto& [name, value] : Binds()) binds.push_back({name, std::move(value)});
    // This path returns only the row count; output parameters are written back on the other path
    // alone.
    if (database.AutonomousWrites()) {
        rowsAffected_ = database.Session().ExecuteAutonomous(sql_.Text(), binds).rowsAffected;
        return;
    }
    engine::Result result = database.Session().ExecuteInOut(sql_.Text(), binds);
    // ExecuteInOut gets the binds as a changeable list, and the non-input ones are read back by
    // name. SetValue converts each to its parameter's type when one is set.
    for (const auto& bind : binds) {
        Param& param = params_.ParamByName(bind.name);
        if (param.Direction() != ParamDirection::Input) param.SetValue(bind.value);
    }
    rowsAffected_ = result.rowsAffected;
}

// With cached updates, rows may be edited without an UpdateObject, but WriteRow still needs one to
// write them.
void Query::CheckCanModify() const
{
    if (!CachedUpdates() && !UpdateObject) Fail("A consulta é somente leitura");
}

void Query::WriteRow(UpdateKind kind, const std::vector<Variant>& values, const std::vector<Variant>& oldValues)
{
    if (!UpdateObject) Fail("A consulta é somente leitura");
    UpdateObject->Apply(*this, kind, values, oldValues);
}

void Query::SetDataSource(DataSource* master)
{
    master_.SetSource(master);
}

// A master that becomes active opens this query even if it was closed; a move or refresh of the
// master reopens it only when already open. An inactive master leaves it untouched.
void Query::MasterChanged(DataEvent event)
{
    Dataset* master = master_.DataSet();
    if (!master || !master->Active()) return;
    bool reopen = event == DataEvent::ActiveChanged ||
                  (Active() && (event == DataEvent::RecordChanged || event == DataEvent::DataSetChanged));
    if (!reopen) return;
    // Bound controls stay quiet between Close and Open, and are enabled again also when opening
    // fails.
    DisableControls();
    try {
        Close();
        Open();
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

void Query::BindFromMaster()
{
    Dataset* master = master_.DataSet();
    if (!master || !master->Active()) return;
    for (int i = 0; i < params_.Count(); ++i) {
        Param& param = params_[i];
        // Values set by the caller take precedence. TakeFromMaster leaves the parameter unbound,
        // so if the master's ID goes from 7 to 8, the next opening replaces 7 by 8.
        if (param.Bound()) continue;
        param.TakeFromMaster(master->FieldByName(param.Name()).AsVariant());
    }
}

// The query lives only during body and is destroyed also when body throws, so the reference must
// not be kept.
void WithQuery(const std::string& databaseName, const std::function<void(Query&)>& body)
{
    auto query = std::make_unique<Query>(std::string(), databaseName);
    body(*query);
}

}
