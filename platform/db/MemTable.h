#pragma once

#include "platform/db/Dataset.h"

#include <string>

namespace platform::db {

// A dataset held only in memory: its fields are defined with AddField, its rows
// come from Append/Insert or from another dataset. Closing it drops the rows.
class MemTable : public Dataset {
public:
    explicit MemTable(std::string name = {}) : Dataset(std::move(name)) {}
    MemTable(component::Component* AOwner, std::string name) : Dataset(AOwner, std::move(name)) {}
    ~MemTable() override;

    // Opens the table empty with the defined fields.
    void CreateDataSet() { Open(); }
    // Removes every row; the table stays open.
    void EmptyTable();

    // Visible rows kept in the order of these fields ("A;B"); empty for the order of entry.
    void SetIndexFieldNames(const std::string& fieldNames);
    const std::string& IndexFieldNames() const { return indexFieldNames_; }

    // Appends a copy of every visible row of source, from its first row, matching fields
    // by name or by position. A table without fields takes the source's field definitions.
    // The source's current row is kept.
    void CopyFromDataSet(Dataset& source, bool byPosition = false);

protected:
    void OpenCursor() override;
    void WriteRow(UpdateKind, const std::vector<text::Variant>&, const std::vector<text::Variant>&) override {}

private:
    std::string indexFieldNames_;
};

}
