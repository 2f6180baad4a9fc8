#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Params.h"
#include "platform/db/StringList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::db {

class Database;
class DataSource;
class UpdateSQL;

// An SQL statement on a named database: a select read whole into the dataset, or a
// statement run by ExecSQL. Changing the SQL closes the query and re-reads its parameters.
class Query : public Dataset {
public:
    explicit Query(std::string name = {}, std::string databaseName = {});
    Query(component::Component* AOwner, std::string name, std::string databaseName = {});
    ~Query() override;

    std::string DatabaseName;
    // The named database, found again on every use.
    Database& GetDatabase() const;

    StringList& SQL() { return sql_; }
    const StringList& SQL() const { return sql_; }
    ParamList& Params() { return params_; }
    const ParamList& Params() const { return params_; }
    Param& ParamByName(const std::string& name) const { return params_.ParamByName(name); }
    int ParamCount() const { return params_.Count(); }

    // Runs a statement that returns no rows; OUT parameters of a block are written back.
    void ExecSQL();
    // Rows written by the last ExecSQL.
    std::int64_t RowsAffected() const { return rowsAffected_; }
    // Connects the database so that a fault of the connection shows before the first run.
    void Prepare();
    void UnPrepare() { prepared_ = false; }
    bool Prepared() const { return prepared_; }

    // Writes the changes of the rows, cached or not; a freed update object leaves the query without one.
    component::ComponentRef<UpdateSQL> UpdateObject;

    // Master-detail: parameters not set by hand take the master's field of the same name;
    // the query re-opens when the master opens or moves to another row.
    // A freed master source leaves the detail without a master.
    void SetDataSource(DataSource* master);
    DataSource* GetDataSource() const { return master_.Source(); }

protected:
    void OpenCursor() override;
    void CloseCursor() override;
    void WriteRow(UpdateKind kind, const std::vector<text::Variant>& values,
                  const std::vector<text::Variant>& oldValues) override;
    void CheckCanModify() const override;

private:
    void SqlChanged();
    void BindFromMaster();
    void MasterChanged(DataEvent event);
    std::vector<std::pair<std::string, text::Variant>> Binds() const;

    StringList sql_;
    ParamList params_;
    std::int64_t rowsAffected_ = 0;
    bool prepared_ = false;
    Database* attached_ = nullptr;
    DataLink master_;
};

// Creates a query on the database, lets body fill and read it, and frees it, error or not.
void WithQuery(const std::string& databaseName, const std::function<void(Query&)>& body);

}
